#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The committed icon files are the ones the artwork makes: makes them afresh
# into a temporary folder and compares, so that a stale or hand-edited icon
# fails. The PNGs must match byte for byte. quarnel.ico must hold the same
# images at the same sizes and depths, each matching the fresh one pixel for
# pixel within a small colour distance: ImageMagick 6 and 7 reduce the artwork
# to 256 colours a little differently (a few percent of the pixels, each by
# less than 2 %), while any change to the artwork moves pixels much further.
# Usage: tests/check_icons_made.sh DESKTOP_DIR
set -euo pipefail
desktop=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$desktop/make-icons.sh" "$work" >/dev/null
status=0
fail() { echo "$*" >&2; status=1; }
for file in icons/{16,32,48,64,128,192,256,512,maskable-512}.png; do
    cmp -s "$desktop/$file" "$work/$file" ||
        fail "desktop/$file differs from what make-icons.sh makes of quarnel.svg"
done

committed=$(icotool -l "$desktop/quarnel.ico")
[[ $committed == "$(icotool -l "$work/quarnel.ico")" ]] ||
    fail "desktop/quarnel.ico holds other images than make-icons.sh makes: $committed"
mkdir "$work/committed" "$work/made"
icotool -x -o "$work/committed" "$desktop/quarnel.ico"
icotool -x -o "$work/made" "$work/quarnel.ico"
for image in "$work"/made/*.png; do
    name=$(basename "$image")
    # compare prints how many pixels lie further apart than the fuzz.
    apart=$(compare -metric AE -fuzz 3% "$work/committed/$name" "$image" null: 2>&1 || true)
    [[ $apart == 0 ]] ||
        fail "desktop/quarnel.ico: image $name differs from the artwork's in $apart pixels"
done
[[ $status -eq 0 ]] && echo "every icon file is what quarnel.svg makes"
exit $status
