#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs browser_atspi_test.py against the site in SITE_DIR on Xvfb with
# openbox, in a private D-Bus session whose accessibility bus starts on demand.
# Usage: tests/web/run_browser_atspi_test.sh SITE_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
for tool in dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher chromium firefox-esr; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
# Debian's own Python, which has the AT-SPI bindings.
exec "$here/../with_x_server.sh" dbus-run-session -- /usr/bin/python3 "$here/browser_atspi_test.py" "$1"
