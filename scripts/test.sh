#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Quarnel with warnings as errors, and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake -S . -B build -G Ninja -DQUARNEL_WERROR=ON -DQUARNEL_UI=ON -DQUARNEL_TESTS=ON -DQUARNEL_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure
