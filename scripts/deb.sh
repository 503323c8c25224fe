#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of this tree as a release has it, for this
# machine's architecture: BUILD_DIR/quarnel_VERSION_ARCH.deb. Its files carry
# the time SOURCE_DATE_EPOCH gives, which must be set, and no path of the
# machine. Runs no tests.
# Usage: SOURCE_DATE_EPOCH=SECONDS scripts/deb.sh BUILD_DIR
set -euo pipefail
: "${SOURCE_DATE_EPOCH:?$0 needs SOURCE_DATE_EPOCH, the time of the files it makes}"
export SOURCE_DATE_EPOCH LC_ALL=C.UTF-8 TZ=UTC
unset LANGUAGE
umask 022
src=$(realpath "$(dirname "$0")/..")
build=${1:?usage: $0 BUILD_DIR}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF
cmake --build "$build"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
