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
# 0 where the key is there, 1 where reg says it cannot find it; any other
# failure of reg, such as Wine's under load, is no answer (2).
key_exists() {
    local output
    output=$(wine reg query "$1" 2>&1) && return 0
    [[ $output == *"Unable to find the specified registry key"* ]] && return 1
    echo "reg query $1 failed: $output" >&2
    return 2
}
value_of() { wine reg query "$uninstall" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
# Waits until the check says a thing is not there (1); fails where it cannot
# tell (any other status), or where the thing stays.
gone() {
    local status
    for _ in $(seq 150); do
        "$@"
        status=$?
        [[ $status -eq 0 ]] || return $((status == 1 ? 0 : 1))
        sleep 0.2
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
check "uninstalling removes the uninstaller entry" gone key_exists "$uninstall"
check "uninstalling removes the vendor's key" gone key_exists "$vendor"
check "uninstalling leaves no Start-menu folder" gone test -e "$menu/Quarnel"
[[ $failures -eq 0 ]]
