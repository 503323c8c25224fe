#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures Quarnel's start-up on Linux, from starting the program to its main
# window mapped on Xvfb with openbox, against a window holding one label built
# the same way: wall and CPU time and peak memory, over pairs taken in turns.
# Needs a build in build/ (scripts/test.sh). Usage: scripts/bench-startup.sh [PAIRS]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${QUARNEL_IN_XVFB:-} ]]; then exec tests/with_x_server.sh "$0" "$@"; fi
# Qt asks for a runtime folder; one of the run's own keeps it quiet.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Started as a user starts them, with Qt choosing the platform.
unset QT_QPA_PLATFORM
build/bench/x11_startup_bench build/app/quarnel build/bench/label_window "${1:-15}"
