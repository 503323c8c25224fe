#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs accessibility_test.py against the Linux program on Xvfb with openbox,
# in a private D-Bus session whose accessibility bus starts on demand.
# Usage: tests/run_accessibility_test.sh QUARNEL X11_FACTS
set -euo pipefail
here=$(dirname "$(realpath "$0")")
for tool in dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
# Debian's own Python, which has the AT-SPI bindings.
exec "$here/with_x_server.sh" dbus-run-session -- /usr/bin/python3 "$here/accessibility_test.py" \
    linux "$1" "$2"
