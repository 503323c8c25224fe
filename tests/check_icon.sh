#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's .ico holds six images: 16, 32 and 48 pixels, each in 16 and in
# 256 colours. Usage: tests/check_icon.sh ICO
set -euo pipefail
expected='16x16x4 16x16x8 32x32x4 32x32x8 48x48x4 48x48x8'
actual=$(icotool -l "$1" | sed -E 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2x\3/' | xargs)
if [[ $actual != "$expected" ]]; then
    echo "$1 holds: $actual; expected: $expected" >&2
    exit 1
fi
echo "$1: $actual"
