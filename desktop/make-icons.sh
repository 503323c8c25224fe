#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the icon files from quarnel.svg: PNGs for the desktop, the program and
# the web page (192 and 512 pixels, and a maskable one for phones), and
# quarnel.ico with 16, 32 and 48 pixels each in 16 and in 256 colours.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and icotool (icoutils).
# Usage: desktop/make-icons.sh [FOLDER] (default: beside this script, where the
# committed files live)
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")}")
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$out/icons"
# The web page's maskable icon: the artwork inside the circle that a phone's
# launcher may cut it to, on white out to the edges.
sed 's|viewBox="0 0 48 48">|viewBox="-18 -18 84 84"><rect x="-18" y="-18" width="84" height="84" fill="#ffffff"/>|' \
    quarnel.svg >"$work/maskable.svg"
made() { # SVG SIZE NAME
    rsvg-convert -w "$2" -h "$2" "$1" -o "$work/$3.png"
    # Strip dates and names so that the same artwork gives the same bytes.
    /usr/bin/convert "$work/$3.png" -strip -define png:exclude-chunks=date,time "$out/icons/$3.png"
}
for size in 16 32 48 64 128 192 256 512; do
    made quarnel.svg "$size" "$size"
done
made "$work/maskable.svg" 512 maskable-512

ico=()
for size in 16 32 48; do
    for colours in 16 256; do
        # One palette entry is kept for the transparent background.
        /usr/bin/convert "$out/icons/$size.png" -dither None -colors $((colours - 1)) \
            -strip -define png:exclude-chunks=date,time "PNG8:$work/$size-$colours.png"
        depth=$([[ $colours == 16 ]] && echo 4 || echo 8)
        ico+=(-b "$depth" "$work/$size-$colours.png")
    done
done
icotool -c -o "$out/quarnel.ico" "${ico[@]}"
icotool -l "$out/quarnel.ico"
