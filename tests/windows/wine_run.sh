#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine: CTest's emulator for the Windows build.
# The prefix and a running wineserver come from scripts/windows.sh; the
# folders of the DLLs the program needs from QUARNEL_WINE_DLL_DIRS (a:b:c).
set -euo pipefail
path=
IFS=: read -ra dirs <<<"${QUARNEL_WINE_DLL_DIRS:-}"
for dir in "${dirs[@]}"; do path+="Z:${dir//\//\\};"; done
export WINEPATH=$path WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
