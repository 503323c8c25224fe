#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake -S . -B build-sanitize -G Ninja -DQUARNEL_WERROR=ON -DQUARNEL_SANITIZE=ON \
    -DQUARNEL_UI=ON -DQUARNEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize
# Debian's Qt keeps no frame pointers: only the slower unwinder sees whole
# stacks through it, which the leak suppressions match on.
# The sanitizers make each generated session some ten times slower: fewer
# of them here, the plain suite runs the full count.
QUARNEL_SESSIONS=200 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=fast_unwind_on_malloc=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    ctest --test-dir build-sanitize --output-on-failure -L 'unit|gui|x11'
