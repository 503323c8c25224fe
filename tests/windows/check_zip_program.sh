#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real quarnel.exe from the zip, unpacked into a folder of its own, on
# Wine's windows platform under Xvfb with openbox: a typed message and
# Translate put the listing on the clipboard with CR LF line ends; both windows
# carry their captions and the icon; the results window is owned by the main
# window and has no taskbar entry; a bad width warns and changes nothing.
# Run through tests/with_x_server.sh, in a fresh Wine prefix of its own.
# Usage: check_zip_program.sh QUARNEL.ZIP CLIPBOARD_TEXT.EXE
set -euo pipefail
zip=$1 clipboard=$2
source "$(dirname "$0")/fresh_prefix.sh"
unzip -q "$zip" -d "$wine_home/unpacked"
wine "$wine_home"/unpacked/*/quarnel.exe >/dev/null 2>&1 &
app=$!
end() {
    kill $app 2>/dev/null || true
    wait $app 2>/dev/null || true
    wine_prefix_end
}
trap end EXIT
failures=0
check() { if "${@:2}"; then echo "ok     $1"; else echo "FAILED $1"; failures=$((failures + 1)); fi; }

window_named() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }
has_icon() { xprop -id "$1" _NET_WM_ICON | grep -q 'Icon ('; }
clipboard_text() { wine "$clipboard" 2>/dev/null; }
# Waits up to 20 s for the clipboard to hold $1 exactly.
clipboard_holds() {
    for _ in $(seq 100); do
        cmp -s <(clipboard_text) <(printf "%s" "$1") && return 0
        sleep 0.2
    done
    echo "the clipboard holds:"; clipboard_text | od -c | head -n 10
    return 1
}
active_is() {
    for _ in $(seq 100); do
        [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]] && return 0
        sleep 0.2
    done
    return 1
}

main=$(window_named Quarnel)
check "the main window is shown with the caption Quarnel" test -n "$main"
[[ -n $main ]] || exit 1
check "the main window carries the icon" has_icon "$main"
xdotool windowactivate --sync "$main"
check "the main window is active" active_is "$main"

# The prompt is selected at start, so typing replaces it.
xdotool type --delay 50 "Hi"
xdotool key --delay 100 Tab Tab Return
results=$(window_named "QUARNEL Results")
check "Translate shows the results window, QUARNEL Results" test -n "$results"
[[ -n $results ]] || exit 1
check "the results window carries the icon" has_icon "$results"
check "the results window is owned by the main window" \
    bash -c '[[ $(xprop -id "$1" WM_TRANSIENT_FOR) == *"window id # $(printf "0x%x" "$2")" ]]' \
    - "$results" "$main"
check "the results window has no taskbar entry" \
    bash -c 'xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR' - "$results"
check "the main window has a taskbar entry" \
    bash -c '! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR' - "$main"
check "the results window comes forward active" active_is "$results"

listing=$'1 16 0 0 0 1 0 0 0 1 0 0 0 1 N\\072.dat\r\n1 16 10 0 0 1 0 0 0 1 0 0 0 1 N\\073.dat\r\n'
xdotool key --delay 100 ctrl+a ctrl+c
check "Ctrl+A, Ctrl+C copies the listing with CR LF line ends" clipboard_holds "$listing"

# A new message with a bad width: the warning comes, and the listing stays.
# The results window, above its owner, is moved off it first for the clicks.
xdotool windowmove --sync "$results" 0 0
xdotool windowactivate --sync "$main"
active_is "$main"
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
click 100 50  # the message box
xdotool key ctrl+a
xdotool type --delay 50 "Zz"
click 40 129  # the width box
xdotool key ctrl+a
xdotool type --delay 50 "abc"
click 80 185  # Translate
warned=false
for _ in $(seq 100); do
    [[ $(xdotool search --onlyvisible --name '^Quarnel$' | wc -l) -ge 2 ]] && { warned=true; break; }
    sleep 0.2
done
check "a bad width shows the warning" $warned
xdotool key Return
sleep 1
xdotool windowactivate --sync "$results"
active_is "$results"
xdotool key --delay 100 ctrl+a ctrl+c
check "a bad width changes nothing: the listing is still the one for Hi" clipboard_holds "$listing"
[[ $failures -eq 0 ]]
