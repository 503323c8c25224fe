#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the main window on Xvfb at Qt's default font and with the
# desktop font set to 14 and 18 points through the GTK platform theme, as a
# desktop user with a larger font gets it.
# Usage: scripts/screenshot-fonts.sh [FOLDER] (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screenshots}")

if [[ -z ${QUARNEL_IN_XVFB:-} ]]; then
    scripts/deps.sh art
    cmake -S . -B build -G Ninja -DQUARNEL_UI=ON >/dev/null
    cmake --build build --target quarnel
    exec tests/with_x_server.sh "$0" "$out"
fi

mkdir -p "$out"
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
shoot() {
    local name=$1
    build/app/quarnel &
    local app=$!
    xdotool search --sync --onlyvisible --name '^Quarnel$' >/dev/null
    sleep 0.5
    xdotool windowmove "$(xdotool search --onlyvisible --name '^Quarnel$' | head -1)" 10 30
    sleep 0.3
    /usr/bin/import -window root -crop 740x600+0+0 +repage -strip "$out/$name.png"
    kill $app
    echo "Saved $out/$name.png"
}

shoot default-font
mkdir -p "$config/gtk-3.0"
for points in 14 18; do
    printf '[Settings]\ngtk-font-name=DejaVu Sans %s\n' "$points" >"$config/gtk-3.0/settings.ini"
    XDG_CONFIG_HOME=$config QT_QPA_PLATFORMTHEME=gtk3 shoot "gtk-font-$points-pt"
done
