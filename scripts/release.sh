#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a release of the commit checked out: every download in dist/, each
# named with the version, and SHA256SUMS over them all.
#   quarnel_VERSION_amd64.deb            the Debian package, for Debian 12 and 13
#   quarnel_VERSION_arm64.deb            the same for 64-bit ARM, built in a
#                                        Debian 12 arm64 chroot under emulation
#   quarnel-VERSION-windows-x64.zip      the portable Windows folder
#   quarnel-VERSION-windows-x64.exe      the Windows installer
#   quarnel-VERSION-web.tar.gz           the site, to unpack onto any static host
#   quarnel-VERSION.html                 the page as one file that works from disk
#   quarnel-VERSION-source.tar.gz        the source, as git archive gives it
# The same commit gives the same bytes whoever builds it, wherever and
# whenever: everything is built from the tree in the source archive, every
# file made carries the commit's time (SOURCE_DATE_EPOCH) and no path of this
# machine, and the umask, locale and time zone are fixed here. Run in a tree
# unpacked from a source archive, with no git, it makes every download but the
# source archive, with the time its files were unpacked with.
# Installs what is missing; runs no tests. Builds in build-release/, and in
# the arm64 chroot that scripts/chroot-test.sh keeps, which needs root (or
# sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

umask 022
export LC_ALL=C.UTF-8 TZ=UTC
unset LANGUAGE
in_git=false
git rev-parse --is-inside-work-tree >/dev/null 2>&1 && in_git=true
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    if $in_git; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
    fi
fi
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(Quarnel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ -n $version ]] || { echo "$0: no version in CMakeLists.txt's project()" >&2; exit 1; }
name=quarnel-$version

scripts/deps.sh release
# Runs a step with its output in a log of its own, shown if the step fails.
quietly() {
    local log=$work/$1.log
    shift
    "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "$0: failed; the whole log is $log" >&2; exit 1; }
}
qt=$(scripts/windows-qt.sh | tail -n 1)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$top/build-release
dist=$top/dist
rm -rf "$work" "$dist"
mkdir -p "$work" "$dist"
if $in_git; then
    [[ -z $(git status --porcelain --untracked-files=no) ]] ||
        echo "Uncommitted changes are left out: this release is of $(git rev-parse --short HEAD) as committed."
    git archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$dist/$name-source.tar.gz"
    tar -xzf "$dist/$name-source.tar.gz" -C "$work"
else
    # The same folders as from git: the folder names reach the Linux program.
    mkdir "$work/$name"
    tar --exclude=./build-release --exclude=./dist -cf - . | tar -xf - -C "$work/$name"
fi
src=$work/$name

echo "Building Quarnel $version for Debian"
quietly linux "$src/scripts/deb.sh" "$work/linux"
cp "$work/linux/quarnel_${version}_amd64.deb" "$dist/"

# The same package for arm64, with its dependencies found among Debian 12's
# arm64 packages, built by arm64's compiler: in the chroot, under emulation,
# always at the same path. A login there keeps none of this environment but
# what is passed on.
echo "Building Quarnel $version for Debian on arm64, under emulation"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
arm64_deb=build-deb/quarnel_${version}_arm64.deb
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL}
quietly arm64 "${sudo[@]}" "$src/scripts/chroot-test.sh" --arch arm64 --packages deb \
    --keep "$arm64_deb" bookworm "SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH $jobs scripts/deb.sh build-deb"
cp "$src/$arm64_deb" "$dist/"

echo "Building Quarnel $version for Windows"
quietly windows cmake -S "$src" -B "$work/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr \
    -DCMAKE_BUILD_TYPE=Release -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF
quietly windows cmake --build "$work/windows"
quietly windows cpack --config "$work/windows/CPackConfig.cmake" -B "$work/windows"
cp "$work/windows/$name-windows-x64".{zip,exe} "$dist/"

echo "Building Quarnel $version for the web"
quietly web emcmake cmake -S "$src" -B "$work/web" -G Ninja -DCMAKE_BUILD_TYPE=Release
quietly web cmake --build "$work/web"
cp "$work/web/quarnel.html" "$dist/$name.html"
tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
    --mode=u=rwX,go=rX --transform="s,^\.,$name-web," -C "$work/web/site" -cf - . |
    gzip -9n >"$dist/$name-web.tar.gz"

cd "$dist"
files=(*)
sha256sum -- "${files[@]}" >SHA256SUMS
echo "Made in dist/, from the commit's time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC'):"
stat -c '%11s  %n' -- "${files[@]}" SHA256SUMS
