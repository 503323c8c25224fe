#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started where no window can be shown, the program says why in one line that
# names the display, and exits with status 1, without aborting; a platform
# chosen by hand is left to Qt, and the program starts.
# Usage: tests/check_display.sh QUARNEL
set -uo pipefail
program=$1
failures=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

# CASE EXPECTED-STATUS EXPECTED-LINE-PATTERN COMMAND...
expect() {
    local name=$1 status=$2 pattern=$3
    shift 3
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$err" >/dev/null
    local got=$?
    if [[ $got -ne $status ]] || { [[ -n $pattern ]] && ! { [[ $(wc -l <"$err") -eq 1 ]] && grep -qE "$pattern" "$err"; }; }; then
        echo "FAILED $name: expected status $status and one line matching '$pattern'; got $got and:"
        cat "$err"
        failures=$((failures + 1))
    else
        echo "ok     $name: $(head -n 1 "$err")"
    fi
}

free_display=":$(( $$ % 1000 + 3000 ))"
# A program still running when timeout ends it, with status 124, has started.
expect "nothing set" 1 'found no display \(neither DISPLAY nor WAYLAND_DISPLAY is set\)' "$program"
expect "empty DISPLAY" 1 'found no display \(DISPLAY is empty and WAYLAND_DISPLAY is not set\)' \
    DISPLAY= "$program"
expect "DISPLAY with no server" 1 "cannot open the X display \"$free_display\" \(WAYLAND_DISPLAY is not set\)" \
    DISPLAY="$free_display" "$program"
expect "WAYLAND_DISPLAY alone, no compositor" 1 \
    'cannot open the Wayland display "quarnel-missing-0" \(DISPLAY is not set\)' \
    WAYLAND_DISPLAY=quarnel-missing-0 XDG_RUNTIME_DIR="$(mktemp -d)" "$program"
expect "both set, neither there" 1 \
    "cannot open the X display \"$free_display\" or the Wayland display \"/nonexistent/wayland-0\"" \
    DISPLAY="$free_display" WAYLAND_DISPLAY=/nonexistent/wayland-0 "$program"
expect "an X server that refuses" 1 'cannot open the X display ":[0-9]+"' \
    "$(dirname "$0")/with_x_server.sh" sh -c 'unset QT_QPA_PLATFORM; XAUTHORITY=/nonexistent exec "$0"' "$program"
expect "QT_QPA_PLATFORM alone" 124 '' QT_QPA_PLATFORM=offscreen timeout 3 "$program"
expect "-platform" 124 '' timeout 3 "$program" -platform offscreen

# A Wayland socket that accepts, named within XDG_RUNTIME_DIR: the program
# leaves it to Qt, whatever Qt then makes of this one, which speaks nothing.
runtime=$(mktemp -d)
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(); time.sleep(30)' \
    "$runtime/quarnel-test-0" &
listener=$!
for _ in $(seq 50); do [[ -S $runtime/quarnel-test-0 ]] && break; sleep 0.1; done
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=quarnel-test-0 XDG_RUNTIME_DIR="$runtime" \
    timeout 3 "$program" 2>"$err" >/dev/null
if grep -q '^quarnel:' "$err"; then
    echo "FAILED a Wayland socket that accepts: the program refused it:"
    cat "$err"
    failures=$((failures + 1))
else
    echo "ok     a Wayland socket that accepts is left to Qt"
fi
kill $listener 2>/dev/null
rm -rf "$runtime"

[[ $failures -eq 0 ]]
