# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows programs in a Wine prefix of their
# own: makes a fresh prefix in a new home, where Wine writes no menu entries
# for the desktop, and starts its wineserver and Wine's services apart from
# the caller's output. Sets $wine_home; wine_prefix_end stops and removes it.
wine_home=$(mktemp -d)
export HOME=$wine_home WINEPREFIX=$wine_home/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES=winemenubuilder.exe=d
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1
wine_prefix_end() {
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_home" || true
}
