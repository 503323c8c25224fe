#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang, replays their corpora and fuzzes each
# for a while. Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

scripts/deps.sh test
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUARNEL_FUZZ=ON \
    -DQUARNEL_UI=OFF -DQUARNEL_BENCH=OFF -DQUARNEL_WERROR=ON
cmake --build build-fuzz --target make_listing_fuzz parse_width_fuzz
for target in make_listing parse_width; do
    corpus=fuzz/corpus/$target
    work=$(mktemp -d)
    echo "== $target: replaying $corpus"
    "build-fuzz/fuzz/${target}_fuzz" -runs=0 "$corpus"
    echo "== $target: fuzzing for ${seconds}s"
    "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 \
        -print_final_stats=1 "$work" "$corpus"
    rm -rf "$work"
done
