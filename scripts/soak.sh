#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the generated sessions for a long soak, each run with a fresh seed:
# the desktop's, offscreen, spread over the machine's cores, and the page's in
# Chromium, Firefox and WebKitGTK side by side, each engine's in parts that
# run at once. A failure prints its seed and shortest sequence (its log is
# kept in soak/); the end says how many sessions ran, for how long, and what
# failed. Needs the builds of scripts/test.sh (build/) and scripts/web.sh
# (build-web/).
# Usage: scripts/soak.sh [DESKTOP_SESSIONS [WEB_SESSIONS_PER_ENGINE [PARTS_PER_ENGINE]]]
set -uo pipefail
cd "$(dirname "$0")/.."
desktop=${1:-10000}
web=${2:-1000}
parts=${3:-4}
logs=$PWD/soak
rm -rf "$logs"
mkdir -p "$logs"
cmake --build build --target session_test >/dev/null || exit 1
cmake --build build-web/host >/dev/null || exit 1
export QUARNEL_WEB_BUILD=$PWD/build-web QUARNEL_LISTING_OF=$PWD/build-web/host/tests/web/listing_of
seed() { od -An -N4 -tu4 /dev/urandom | tr -d ' '; }
start=$(date +%s)
pids=()
jobs=$(nproc)
for ((i = 0; i < jobs; ++i)); do
    count=$(((desktop + i) / jobs))
    s=$(seed)
    QT_QPA_PLATFORM=offscreen RC_PARAMS="seed=$s max_success=$count" \
        build/tests/session_test >"$logs/desktop-$s.log" 2>&1 &
    pids+=($!)
done
for engine in chromium firefox webkit; do
    for ((i = 0; i < parts; ++i)); do
        s=$(seed)
        count=$(((web + i) / parts))
        if [[ $engine == webkit ]]; then
            command=(tests/web/run_webkit_test.sh webkit tests/web/session_test.mjs)
        else
            command=(node --test tests/web/session_test.mjs)
        fi
        QUARNEL_BROWSER=$engine QUARNEL_SEED=$s QUARNEL_WEB_SESSIONS=$count \
            "${command[@]}" >"$logs/$engine-$s.log" 2>&1 &
        pids+=($!)
    done
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
took=$(($(date +%s) - start))
echo "Soak: $desktop desktop sessions and $web in each of Chromium, Firefox and WebKitGTK," \
     "in $((took / 60)) min $((took % 60)) s; $failed of ${#pids[@]} runs failed."
for log in "$logs"/*.log; do
    if grep -q -E 'Falsifiable|^not ok|Property failed' "$log"; then
        echo "== $(basename "$log" .log)"
        grep -E -A12 'Falsifiable|Counterexample' "$log" | head -n 30
    else
        rm -f "$log"
    fi
done
[[ $failed -eq 0 ]]
