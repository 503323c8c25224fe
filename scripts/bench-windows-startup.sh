#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the start-up of quarnel.exe from the zip under Wine, on Xvfb with
# openbox, against a one-label Qt Widgets window built the same way, and prints
# the zip's size. Needs scripts/windows.sh to have built build-windows/.
# Usage: scripts/bench-windows-startup.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
if [[ -z ${QUARNEL_IN_XVFB:-} ]]; then exec tests/with_x_server.sh "$0" "$@"; fi

source tests/windows/fresh_prefix.sh
trap wine_prefix_end EXIT
unzip -q "$build"/quarnel-*-windows-x64.zip -d "$wine_home/unpacked"
folder=$(echo "$wine_home"/unpacked/*)
cp "$build/bench/label_window.exe" "$folder/"
# Wine's first start of a window brings up its desktop: not part of a run.
wine "$build/bench/startup_bench.exe" "Z:${folder//\//\\}" --benchmark_repetitions=1 \
    --benchmark_filter=LabelWindow >/dev/null 2>&1 || true
wine "$build/bench/startup_bench.exe" "Z:${folder//\//\\}" "$@"
echo "zip: $(stat -c %s "$build"/quarnel-*-windows-x64.zip) bytes;" \
     "unpacked: $(du -sb "$folder" --exclude=label_window.exe | cut -f1) bytes"
