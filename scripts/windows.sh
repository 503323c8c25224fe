#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quarnel for Windows on Debian and tests it under Wine: installs what
# is missing, builds (or reuses) the cached Qt for Windows, cross-builds the
# program and its tests, makes the zip and the installer in build-windows/,
# and runs every test of the Windows build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh windows
qt=$(scripts/windows-qt.sh | tail -n 1)
build=$PWD/build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DCMAKE_BUILD_TYPE=Release \
    -DQUARNEL_WERROR=ON -DQUARNEL_UI=ON -DQUARNEL_TESTS=ON -DQUARNEL_BENCH=ON
cmake --build "$build"
(cd "$build" && cpack >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }

# A Wine prefix of the build's own, in a home of its own, with no menu
# entries written for the desktop. Its wineserver and Wine's own services are
# started apart from CTest, which would otherwise wait on the pipes they keep.
export HOME=$build/wine-home WINEPREFIX=$build/wine-home/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null && wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure "$@"
ls -l "$build"/quarnel-*-windows-x64.{zip,exe}
