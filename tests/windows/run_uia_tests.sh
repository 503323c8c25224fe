#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zip's program as a Windows screen reader meets it, through UI
# Automation, and at Windows' display scaling: runs accessibility_test.py and
# scaling_test.py under Wine 10, on Xvfb with openbox. Builds the Windows
# helpers they read through with this system's MinGW-w64, whose headers have
# UI Automation's client interfaces (Debian 13's). scripts/windows-uia.sh runs
# it in a Debian 13 chroot.
# Usage: tests/windows/run_uia_tests.sh QUARNEL.ZIP [SCREENSHOT_FOLDER]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
zip=$(realpath "$1")
shots=${2:+--screenshots $(realpath -m "$2")}
helpers=$(mktemp -d)
trap 'rm -rf "$helpers"' EXIT
cxx=(x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static)
"${cxx[@]}" -municode -o "$helpers/uia_client.exe" "$here/uia_client.cpp" \
    -luiautomationcore -lole32 -loleaut32 -luuid
"${cxx[@]}" -municode -o "$helpers/win32_facts.exe" "$here/win32_facts.cpp" -lgdi32
"${cxx[@]}" -o "$helpers/clipboard_text.exe" "$here/clipboard_text.cpp"
echo "$(wine --version), MinGW-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
status=0
readers=("$helpers/win32_facts.exe" "$helpers/clipboard_text.exe" "$helpers/uia_client.exe")
"$here/../with_x_server.sh" /usr/bin/python3 "$here/../accessibility_test.py" windows "$zip" \
    "${readers[@]}" || status=1
# shellcheck disable=SC2086
# A screen as large as those that Windows runs at 150 or 200 %, where both
# windows fit side by side.
QUARNEL_SCREEN=2560x1600 "$here/../with_x_server.sh" /usr/bin/python3 "$here/scaling_test.py" \
    "$zip" "${readers[@]}" $shots || status=1
exit $status
