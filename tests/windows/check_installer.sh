#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer, run silently in a fresh Wine prefix, installs the 64-bit
# program into Program Files with a Start-menu shortcut and an entry in the
# list of installed programs; the installed program starts; the silent
# uninstaller then leaves no file, shortcut or registry key behind.
# Run through tests/with_x_server.sh. Usage: check_installer.sh INSTALLER.EXE
set -uo pipefail
installer=$(realpath "$1")
source "$(dirname "$0")/fresh_prefix.sh"
trap wine_prefix_end EXIT
failures=0
check() { if "${@:2}"; then echo "ok     $1"; else echo "FAILED $1"; failures=$((failures + 1)); fi; }

folder="$WINEPREFIX/drive_c/Program Files/Quarnel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarnel'
vendor='HKLM\Software\The Quarnel developers'
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
value_of() { wine reg query "$uninstall" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
gone() {
    for _ in $(seq 150); do
        if ! "$@"; then return 0; fi
        sleep 0.2
    done
    return 1
}
# A key is gone only when reg says it cannot find it: any other failure of
# reg, such as Wine's under load, is no answer and fails.
key_gone() {
    local output
    for _ in $(seq 150); do
        if output=$(wine reg query "$1" 2>&1); then
            sleep 0.2
            continue
        fi
        [[ $output == *"Unable to find the specified registry key"* ]] && return 0
        echo "reg query $1 failed: $output" >&2
        return 1
    done
    return 1
}
shortcut() { [[ -n $(find "$menu" -iname 'Quarnel.lnk' 2>/dev/null) ]]; }

wine "$installer" /S
check "installs quarnel.exe into Program Files (64-bit), with its DLLs" \
    test -f "$folder/quarnel.exe" -a -f "$folder/Qt6Widgets.dll" -a -f "$folder/platforms/qwindows.dll"
check "adds a Start-menu shortcut Quarnel" shortcut
check "registers an uninstaller" key_exists "$uninstall"
for pair in "DisplayName=Quarnel" "DisplayVersion=[0-9]+\.[0-9]+\.[0-9]+" \
            "Publisher=The Quarnel developers" "DisplayIcon=.*quarnel\.exe" \
            "UninstallString=\"?.*Uninstall\.exe\"?"; do
    name=${pair%%=*}
    check "its entry has $name $(value_of "$name")" \
        bash -c '[[ $1 =~ ^$2$ ]]' - "$(value_of "$name")" "${pair#*=}"
done

wine "$folder/quarnel.exe" >/dev/null 2>&1 &
app=$!
check "the installed program starts and shows its window" \
    bash -c 'timeout 60 xdotool search --sync --onlyvisible --name "^Quarnel\$" >/dev/null'
kill $app 2>/dev/null
wait $app 2>/dev/null

# The uninstaller returns at once and finishes in a copy of itself.
wine "$folder/Uninstall.exe" /S
check "uninstalling removes the program's folder" gone test -e "$folder"
check "uninstalling removes the shortcut" gone shortcut
check "uninstalling removes the uninstaller entry" key_gone "$uninstall"
check "uninstalling removes the vendor's key" key_gone "$vendor"
check "uninstalling leaves no Start-menu folder" gone test -e "$menu/Quarnel"
[[ $failures -eq 0 ]]
