#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a fresh Xvfb display with the openbox window manager.
# Usage: tests/with_x_server.sh COMMAND [ARG...]
set -euo pipefail

if [[ -z ${QUARNEL_IN_XVFB:-} ]]; then
    export QUARNEL_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
