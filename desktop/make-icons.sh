#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the icon files from quarnel.svg: PNGs for the desktop and the program,
# and quarnel.ico with 16, 32 and 48 pixels each in 16 and in 256 colours.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and icotool (icoutils).
# Usage: desktop/make-icons.sh [FOLDER] (default: beside this script, where the
# committed files live)
set -euo pipefail
out=$(realpath -m "${1:-$(dirname "$0")}")
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$out/icons"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" quarnel.svg -o "$work/$size.png"
    # Strip dates and names so that the same artwork gives the same bytes.
    /usr/bin/convert "$work/$size.png" -strip -define png:exclude-chunks=date,time "$out/icons/$size.png"
done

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
