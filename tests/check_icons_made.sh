#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The committed icon files are the ones the artwork makes: makes them afresh
# into a temporary folder and compares byte for byte, so that a stale or
# hand-edited icon fails. Usage: tests/check_icons_made.sh DESKTOP_DIR
set -euo pipefail
desktop=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$desktop/make-icons.sh" "$work" >/dev/null
status=0
for file in quarnel.ico icons/{16,32,48,64,128,256}.png; do
    cmp -s "$desktop/$file" "$work/$file" ||
        { echo "desktop/$file differs from what make-icons.sh makes of quarnel.svg" >&2; status=1; }
done
[[ $status -eq 0 ]] && echo "every icon file is what quarnel.svg makes"
exit $status
