#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started with no display at all, the program says so in one line and exits
# with status 1, without aborting. Usage: tests/check_no_display.sh QUARNEL
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
if [[ $status -ne 1 || $lines -ne 1 ]] || ! grep -q 'needs a graphical desktop and found no display' "$err"; then
    echo "expected status 1 and one line about the missing display; got status $status and:" >&2
    cat "$err" >&2
    exit 1
fi
cat "$err"
