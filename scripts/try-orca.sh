#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the web page with Orca in Chromium and Firefox (tests/web/orca_trial.py)
# on Xvfb, in a private D-Bus session: installs Orca and speech-dispatcher if
# missing, and the page must have been built (scripts/web.sh).
# Usage: scripts/try-orca.sh [LOADS] [--at-once] [--same-browser] [--one-file]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh orca
[[ -f build-web/site/index.html ]] || { echo "build the page first: scripts/web.sh" >&2; exit 1; }
exec tests/with_x_server.sh dbus-run-session -- /usr/bin/python3 tests/web/orca_trial.py \
    build-web/site "$@"
