#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The portable zip is one folder that needs nothing installed: every DLL that
# quarnel.exe, its plugins or a DLL in the folder imports, as their import
# tables say, is in the folder or is part of Windows. Its program files are
# stripped, and the licence texts are there.
# Usage: check_zip.sh QUARNEL.ZIP PLUGIN...   (the plugins' paths in the folder)
set -euo pipefail
zip=$1
plugins=("${@:2}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
failures=0
fail() { echo "FAILED $*"; failures=$((failures + 1)); }

mapfile -t tops < <(ls "$work")
[[ ${#tops[@]} -eq 1 ]] || fail "the zip holds one folder, not: ${tops[*]}"
folder=$work/${tops[0]}

# DLLs that every 64-bit Windows 10 or 11 has in System32.
windows=" advapi32 authz bcrypt comctl32 comdlg32 crypt32 d3d9 d3d11 d3d12 dwmapi dwrite dxgi gdi32 "
windows+="imm32 kernel32 mpr msvcrt netapi32 ntdll ole32 oleaut32 setupapi shcore shell32 "
windows+="shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32 "
declare -A here
for dll in "$folder"/*.dll; do
    name=$(basename "$dll")
    here[${name,,}]=1
done

for program in "$folder"/quarnel.exe "$folder"/*.dll "$folder"/*/*.dll; do
    relative=${program#"$folder"/}
    while read -r name; do
        lower=${name,,}
        if [[ -n ${here[$lower]:-} ]]; then continue; fi
        if [[ $lower == api-ms-win-* || $windows == *" ${lower%.dll} "* ]]; then continue; fi
        fail "$relative imports $name, which is neither in the folder nor part of Windows"
    done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
    if x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug_'; then
        fail "$relative is not stripped"
    fi
done
[[ ${#plugins[@]} -gt 0 ]] || fail "no plugins named to look for"
for plugin in "${plugins[@]}"; do
    [[ -f $folder/$plugin ]] || fail "the folder has no $plugin"
done
for licence in LICENSE.txt licenses/QT-LICENSE-LGPL-3.0.txt licenses/QT-SOURCE.txt \
               licenses/MINGW-GCC-RUNTIME.txt licenses/MINGW-W64-RUNTIME.txt; do
    [[ -s $folder/$licence ]] || fail "the folder has no $licence"
done
grep -q "qt6-base" "$folder/licenses/QT-SOURCE.txt" || fail "QT-SOURCE.txt names no Qt source"

echo "$(find "$folder" -type f | wc -l) files, $(du -sb "$folder" | cut -f1) bytes unpacked"
[[ $failures -eq 0 ]] && echo "ok     every DLL needed is in the folder or part of Windows"
