#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The class that the running program's window carries is the one its menu
# entry names in StartupWMClass, so that a desktop ties the two together.
# Run through with_x_server.sh. Usage: tests/check_window_class.sh QUARNEL DESKTOP_FILE
set -euo pipefail
want=$(sed -n 's/^StartupWMClass=//p' "$2")
"$1" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quarnel$' | head -n 1)
got=$(xprop -id "$window" WM_CLASS)
echo "menu entry: StartupWMClass=$want; window: $got"
# WM_CLASS(STRING) = "instance", "class"
[[ $got == *", \"$want\"" ]]
