#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Quarnel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh run
cmake -S . -B build -G Ninja -DQUARNEL_UI=ON -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF
cmake --build build --target quarnel
exec build/app/quarnel
