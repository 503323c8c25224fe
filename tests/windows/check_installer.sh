#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer as a Windows user meets it, run silently in a fresh Wine
# prefix. First an older version, made here from the same build with the
# version 0.9.0 and one file that the release no longer has, then the release
# over it: one entry in the list of installed programs, with the release's
# name, version, publisher, icon and size; the release's files, exactly,
# and none of the older version's; a Start-menu shortcut that starts the
# program. The silent uninstaller then leaves no file, shortcut or registry
# key behind.
# Run through tests/with_x_server.sh.
# Usage: check_installer.sh INSTALLER.EXE ZIP CPACK_CONFIG
set -uo pipefail
installer=$(realpath "$1")
zip=$(realpath "$2")
config=$(realpath "$3")
source "$(dirname "$0")/fresh_prefix.sh"
trap wine_prefix_end EXIT
failures=0
check() { if "${@:2}"; then echo "ok     $1"; else echo "FAILED $1"; failures=$((failures + 1)); fi; }

folder="$WINEPREFIX/drive_c/Program Files/Quarnel"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
programs='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall="$programs\\Quarnel"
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
shortcut() { find "$menu" -iname 'Quarnel.lnk' 2>/dev/null | head -n 1; }
# The entries of the list of installed programs named Quarnel, in the 64-bit
# and 32-bit views of the machine's registry and in the user's.
entries() {
    local count=0 key
    for key in "$programs" 'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall' \
               'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
        count=$((count + $(wine reg query "$key" /s 2>/dev/null | tr -d '\r' |
                           grep -c 'DisplayName *REG_SZ *Quarnel$')))
    done
    echo "$count"
}
# The program's files, each with its size, as the zip holds them and as the
# installer left them. (Each is stripped as it is packed, which, but in a
# release, writes the time into it: their bytes differ.)
zip_files() {
    local unpacked=$wine_home/zip
    rm -rf "$unpacked" && mkdir -p "$unpacked" && unzip -q "$zip" -d "$unpacked"
    (cd "$unpacked"/* && find . -type f -printf '%P %s\n' | sort)
}
installed_files() { (cd "$folder" && find . -type f ! -name Uninstall.exe -printf '%P %s\n' | sort); }
starts_from() {
    wine start /unix "$1" >/dev/null 2>&1
    timeout 60 xdotool search --sync --onlyvisible --name '^Quarnel$' >/dev/null
    local status=$?
    wine taskkill /f /im quarnel.exe >/dev/null 2>&1
    return $status
}

# The older version: the same build, packed as 0.9.0, with that version in
# every setting that has the release's in it, and a file of its own.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$config")
as_older() {
    local value
    value=$(sed -n "s/^set($1 \"\(.*\)\")\$/\1/p" "$config")
    echo "$1=${value//"$version"/0.9.0}"
}
older=$wine_home/older
mkdir -p "$older/extra/licenses"
echo "A file that only the older version installs." >"$older/extra/licenses/OLDER-ONLY.txt"
settings=()
for name in CPACK_PACKAGE_VERSION CPACK_PACKAGE_FILE_NAME CPACK_PACKAGE_INSTALL_DIRECTORY \
            CPACK_PACKAGE_INSTALL_REGISTRY_KEY CPACK_NSIS_DISPLAY_NAME CPACK_NSIS_PACKAGE_NAME; do
    settings+=(-D "$(as_older "$name")")
done
cpack --config "$config" -G NSIS -B "$older" "${settings[@]}" \
    -D "CPACK_INSTALLED_DIRECTORIES=$older/extra;." >"$older/cpack.log" 2>&1 ||
    { cat "$older/cpack.log"; exit 1; }
wine "$older"/*.exe /S
check "the older version installs, as 0.9.0" bash -c '[[ $1 == 0.9.0 ]]' - "$(value_of DisplayVersion)"
older_file=$(find "$WINEPREFIX/drive_c/Program Files" -name OLDER-ONLY.txt)
check "with its own file" test -n "$older_file"

wine "$installer" /S
check "the release installs over it into Program Files (64-bit)" \
    test -f "$folder/quarnel.exe" -a -f "$folder/platforms/qwindows.dll"
check "the list of installed programs has one entry for Quarnel ($(entries))" \
    bash -c '[[ $1 == 1 ]]' - "$(entries)"
check "no file of the older version's is left" test ! -e "$older_file"
check "the installed files are the release's, as its zip holds them" \
    cmp -s <(zip_files) <(installed_files)
for pair in "DisplayName=Quarnel" "DisplayVersion=1\.0\.0" \
            "Publisher=The Quarnel developers" "DisplayIcon=.*\\\\Program Files\\\\Quarnel\\\\quarnel\.exe" \
            "UninstallString=\"?.*Uninstall\.exe\"?"; do
    name=${pair%%=*}
    check "its entry has $name $(value_of "$name")" \
        bash -c '[[ $1 =~ ^$2$ ]]' - "$(value_of "$name")" "${pair#*=}"
done
# The size in KiB, as the list shows it: the folder's, within a tenth.
size=$(($(value_of EstimatedSize)))
folder_size=$(du -sk "$folder" | cut -f1)
check "its entry has EstimatedSize $size KiB, for a folder of $folder_size KiB" \
    bash -c '(( $1 > 0 && $1 * 10 >= $2 * 9 && $1 * 10 <= $2 * 11 ))' - "$size" "$folder_size"
link=$(shortcut)
check "there is a Start-menu shortcut Quarnel" test -n "$link"
check "the shortcut starts the program" starts_from "$link"

# The uninstaller returns at once and finishes in a copy of itself.
wine "$folder/Uninstall.exe" /S
check "uninstalling removes the program's folder" gone test -e "$folder"
check "uninstalling removes the shortcut" gone bash -c '[[ -n $(find "$1" -iname Quarnel.lnk) ]]' - "$menu"
check "uninstalling removes the uninstaller entry" gone key_exists "$uninstall"
check "uninstalling removes the vendor's key" gone key_exists "$vendor"
check "uninstalling leaves no Start-menu folder" gone test -e "$menu/Quarnel"
[[ $failures -eq 0 ]]
