#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a .deb with apt as a user would, starts the installed quarnel on
# Xvfb and checks that its window, menu entry and icon are there, then removes
# the package again. The .deb is the one given, such as a release's, or else
# one built in build/. Needs root (or sudo).
# Usage: scripts/check-deb.sh [DEB]
set -euo pipefail
deb=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."

if [[ -n $deb ]]; then
    scripts/deps.sh deb-check
else
    scripts/deps.sh test
    cmake -S . -B build -G Ninja -DQUARNEL_UI=ON >/dev/null
    cmake --build build
    (cd build && cpack -G DEB >/dev/null)
    deb=$(realpath build/quarnel_*_"$(dpkg --print-architecture)".deb)
fi
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# With the package lists of now, as a user updates them; where there is no
# network, with those there are.
"${sudo[@]}" apt-get update -qq >/dev/null 2>&1 || echo "apt-get update failed: installing with the package lists there are."
"${sudo[@]}" apt-get install -y "$deb"
trap '"${sudo[@]}" apt-get purge -y quarnel >/dev/null' EXIT

id=org.quarnel.Quarnel
test -x /usr/bin/quarnel
desktop-file-validate /usr/share/applications/$id.desktop
test -f /usr/share/icons/hicolor/48x48/apps/$id.png

# The installed program opens its window, whose class the menu entry names.
class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/$id.desktop)
tests/with_x_server.sh bash -c '
    /usr/bin/quarnel & app=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Quarnel$" | head -n 1)
    wm_class=$(xprop -id "$window" WM_CLASS)
    echo "$wm_class"
    kill $app
    [[ $wm_class == *"\"$1\""* ]] || { echo "the menu entry names the class $1" >&2; exit 1; }' \
    - "$class"
echo "$(basename "$deb") installs with apt on Debian $(cat /etc/debian_version); quarnel starts, its menu entry and icon are in place."
