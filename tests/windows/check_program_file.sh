#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quarnel.exe is a GUI program (no console window), carries every image of
# the program's icon, and a version resource that Explorer shows.
# Usage: check_program_file.sh QUARNEL.EXE QUARNEL.ICO
set -euo pipefail
exe=$1 ico=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if "${@:2}"; then echo "ok     $1"; else echo "FAILED $1"; failures=$((failures + 1)); fi; }

subsystem=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Subsystem[[:space:]]*//p')
check "a Windows GUI program (subsystem: $subsystem)" [ "${subsystem%%[[:space:]]*}" = 00000002 ]

wrestool -x -t 14 "$exe" -o "$work/icon.ico" 2>/dev/null || true
icotool -l "$ico" | sed 's/--index=[0-9]* //' | sort >"$work/want"
icotool -l "$work/icon.ico" 2>/dev/null | sed 's/--index=[0-9]* //' | sort >"$work/got" || true
cat "$work/got"
check "the icon resource holds the six images of quarnel.ico" \
    bash -c '[ "$(wc -l <"$1")" -eq 6 ] && cmp -s "$1" "$2"' - "$work/want" "$work/got"

wrestool -x --raw -t 16 "$exe" >"$work/version" 2>/dev/null || true
strings -el "$work/version" 2>/dev/null | tr '\n' ' ' >"$work/strings" || true
cat "$work/strings"; echo
for pair in "ProductName Quarnel" "FileVersion [0-9]+\.[0-9]+\.[0-9]+" "FileDescription Quarnel: " \
            "LegalCopyright Copyright" "CompanyName The Quarnel developers"; do
    check "the version resource has ${pair%% *}" grep -qE "$pair" "$work/strings"
done
[[ $failures -eq 0 ]]
