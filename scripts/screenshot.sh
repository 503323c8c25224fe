#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a screenshot of both windows on Xvfb: types a message, presses
# Translate and saves the screen around the windows.
# Usage: scripts/screenshot.sh [OUTPUT.png] (default docs/screenshot.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")

if [[ -z ${QUARNEL_IN_XVFB:-} ]]; then
    scripts/deps.sh art
    cmake -S . -B build -G Ninja -DQUARNEL_UI=ON -DQUARNEL_TESTS=OFF -DQUARNEL_BENCH=OFF >/dev/null
    cmake --build build --target quarnel
    exec tests/with_x_server.sh "$0" "$out"
fi

mkdir -p "$(dirname "$out")"
build/app/quarnel &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
xdotool search --sync --name '^Quarnel$' >/dev/null
sleep 0.5
xdotool type --delay 10 'Hello, LDraw builders'
xdotool key Return
xdotool type --delay 10 'Brick 2026'
xdotool key Tab Tab space
xdotool search --sync --name '^QUARNEL Results$' >/dev/null
main=$(xdotool search --onlyvisible --name '^Quarnel$' | head -1)
results=$(xdotool search --onlyvisible --name '^QUARNEL Results$' | head -1)
xdotool windowmove "$main" 16 40
xdotool windowmove "$results" 388 40
xsetroot -solid '#5b7186'
sleep 0.5
/usr/bin/import -window root -crop 740x364+0+12 +repage -strip "$out"
echo "Saved $out"
