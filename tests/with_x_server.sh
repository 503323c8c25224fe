#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on an X server of its own, Xvfb with the openbox window
# manager, on a free display with a cookie that only this run knows. Both end
# when the command ends, whatever its status, and its status is the script's.
# The screen is 1024 x 768 unless QUARNEL_SCREEN gives another, such as
# 1920x1200.
# Usage: tests/with_x_server.sh COMMAND [ARG...]
set -euo pipefail
export QUARNEL_IN_XVFB=1
work=$(mktemp -d)
server=
wm=
end() {
    if [[ -n $wm ]]; then kill "$wm" 2>/dev/null || true; fi
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap end EXIT
export XAUTHORITY=$work/auth
: >"$XAUTHORITY"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')

# A display another server holds, here or behind another root or network
# namespace's abstract sockets, makes Xvfb exit at once: then take the next.
for display in $(seq 99 199); do
    [[ -e /tmp/.X$display-lock ]] && continue
    xauth -q add ":$display" . "$cookie"
    : >"$work/ready"
    Xvfb ":$display" -auth "$XAUTHORITY" -nolisten tcp -screen 0 "${QUARNEL_SCREEN:-1024x768}x24" \
        -displayfd 3 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
    server=$!
    # Xvfb writes the display number once it accepts clients.
    for _ in $(seq 600); do
        [[ -s $work/ready ]] || ! kill -0 "$server" 2>/dev/null && break
        sleep 0.05
    done
    [[ -s $work/ready ]] && break
    # One that neither answers nor exits in time is ended too.
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
    xauth -q remove ":$display"
done
[[ -n $server ]] || { echo "with_x_server.sh: no Xvfb would start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

# Openbox names itself on the root window early in its start, before it is
# ready to give a new window the focus; it runs its --startup command once it
# is.
openbox --sm-disable --startup "touch $work/wm-ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 300); do
    [[ -e $work/wm-ready ]] && break
    sleep 0.05
done
status=0
QT_QPA_PLATFORM=xcb "$@" || status=$?
exit $status
