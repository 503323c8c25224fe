#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the address of the Debian archive that this machine's apt sources
# name, for the scripts that fetch from Debian beside apt: the Windows build's
# Qt source and the chroot of another release.
set -euo pipefail
files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
uri=$(cat "${files[@]}" 2>/dev/null | sed 's/#.*//' |
      grep -oE 'https?://[^ ]+/debian/?( |$)' | head -n 1 | tr -d ' ' || true)
if [[ -z $uri ]]; then
    echo "no Debian archive (an address ending in /debian) in this machine's apt sources" >&2
    exit 1
fi
echo "${uri%/}"
