#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Windows zip as a Windows screen reader meets it, through UI
# Automation, and at Windows' display scaling, under Debian 13's Wine 10,
# which serves UI Automation where Debian 12's Wine 8 does not: in the Debian
# 13 chroot that scripts/chroot-test.sh keeps in the cache. Needs root, and
# the zip that scripts/windows.sh makes.
# Usage: scripts/windows-uia.sh [SCREENSHOT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$(ls build-windows/quarnel-*-windows-x64.zip)
keep=()
[[ -n ${1:-} ]] && keep=(--keep "$1")
exec scripts/chroot-test.sh --packages windows-uia "${keep[@]}" trixie \
    "tests/windows/run_uia_tests.sh $zip ${1:-}" "$zip"
