#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quarnel's web page with Debian's emscripten and tests it in real
# browsers: installs what is missing, makes build-web/site/ (the page as a
# folder for any static web server) and build-web/quarnel.html (the page as
# one file), builds the native core beside it for the tests to compare with,
# and runs the web tests. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh web
# Emscripten's JavaScript optimiser needs Debian's acorn, which a node from
# elsewhere than Debian does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
npm ci --no-audit --no-fund --loglevel=error
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_WERROR=ON >/dev/null
cmake --build build-web
cmake -S . -B build-web/host -G Ninja -DQUARNEL_UI=OFF -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF \
    -DQUARNEL_WERROR=ON -DQUARNEL_WEB_BUILD="$PWD/build-web" >/dev/null
cmake --build build-web/host
# Two at a time: each test has its own browser, server and X server, and
# much of a test is waiting on a browser.
ctest --test-dir build-web/host --output-on-failure -j 2 "$@"
