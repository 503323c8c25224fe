#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the page's tests in WebKit: WebKitGTK's MiniBrowser on Xvfb with
# openbox, whose focus follows the window that a test works in, or with wpe
# the older WPE WebKit, headless, which needs no display.
# Usage: tests/web/run_webkit_test.sh webkit|wpe TEST_FILE [NODE_TEST_ARG...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
engine=$1
shift
export QUARNEL_BROWSER=$engine
if [[ $engine == wpe ]]; then
    exec node --test "$@"
fi
for tool in WebKitWebDriver xclip xdotool; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
exec "$here/../with_x_server.sh" node --test "$@"
