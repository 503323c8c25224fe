#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds for Windows the part of Qt that Quarnel needs, from Debian's own
# qt6-base source, and Google Test and Google Benchmark beside it, into a cache
# folder outside the clone that later builds reuse. Prints that folder.
# Usage: scripts/windows-qt.sh
set -euo pipefail
here=$(realpath "$(dirname "$0")/..")
toolchain=$here/cmake/mingw-w64.cmake

# The same Qt as the machine's own: Debian 12 has 6.4, Debian 13 has 6.8,
# whose Windows platform no longer builds without DirectWrite.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
no_direct_write=(-DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF)
if dpkg --compare-versions "$qt_version" ge 6.8; then no_direct_write=(); fi
# Only what Quarnel uses: Core, Gui, Widgets and Test, the windows and offscreen
# platforms and the Windows style, with Qt's own copies of the libraries.
qt_settings=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
    -DINPUT_opengl=no "${no_direct_write[@]}"
    -DFEATURE_tabletevent=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_freetype=ON
)
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
# Qt built anywhere gives the same DLLs: no path of the folder it is built in
# goes into them, and every time stamp is that of Debian's source.
reproducible="file-prefix-map, SOURCE_DATE_EPOCH of the source"
hash=$( (echo "$qt_version $compiler $reproducible"; printf '%s\n' "${qt_settings[@]}") |
    sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/quarnel
prefix=$cache/windows-qt-${qt_version%%+*}-$hash
if [[ -f $prefix/.complete ]]; then
    echo "$prefix"
    exit 0
fi

work=$cache/windows-qt-work-$hash
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
cd "$work"

# The sources come through an apt configuration of this script's own, which
# adds Debian's source archive at the address the system's Debian entry uses;
# the machine's own apt sources are left as they are.
uri=$("$here/scripts/debian-archive.sh")
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
cat >apt/sources.list.d/quarnel-src.sources <<SOURCES
Types: deb-src
URIs: $uri
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_private=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$work/apt/sources.list.d"
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
apt-get "${apt_private[@]}" update >/dev/null
apt-get "${apt_private[@]}" source --only-source "qt6-base=$qt_version" benchmark >/dev/null 2>apt-source.log ||
    { cat apt-source.log >&2; exit 1; }
qtsrc=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
benchsrc=$(find . -maxdepth 1 -type d -name 'benchmark-*' | head -n 1)

jobs=$(nproc)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$qtsrc/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
cmake -S "$qtsrc" -B qt-build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=." -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$work=." \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${qt_settings[@]}" >qt-configure.log ||
    { tail -n 40 qt-configure.log >&2; exit 1; }
echo "Building Qt for Windows into $prefix (about 40 CPU-minutes)..." >&2
cmake --build qt-build --parallel "$jobs" >qt-build.log || { tail -n 40 qt-build.log >&2; exit 1; }
cmake --install qt-build >/dev/null

for lib in "/usr/src/googletest" "$benchsrc"; do
    name=$(basename "$lib")
    cmake -S "$lib" -B "build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
        -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DGIT_VERSION="${benchsrc#./benchmark-}" \
        >/dev/null
    cmake --build "build-$name" --parallel "$jobs" >/dev/null
    cmake --install "build-$name" >/dev/null
done

# What the LGPL asks to go with the DLLs: which source, with which settings.
{
    echo "Qt $qt_version for Windows, built from Debian's qt6-base source package"
    echo "($(basename "$qtsrc"), $(ls ./*.dsc | grep qt6-base)) with MinGW-w64 $compiler,"
    echo "configured with:"
    printf '  %s\n' "${qt_settings[@]}"
} >"$prefix/QT-SOURCE.txt"
cp "$qtsrc/LICENSES/LGPL-3.0-only.txt" "$prefix/QT-LICENSE-LGPL-3.0.txt"
touch "$prefix/.complete"
cd / && rm -rf "$work"
echo "$prefix"
