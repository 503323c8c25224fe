#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command with its output in a file, then prints that file: Wine's
# services outlive the command and would keep CTest waiting on its pipes.
# Usage: apart.sh COMMAND [ARG...]
log=$(mktemp)
"$@" </dev/null >"$log" 2>&1
status=$?
cat "$log"
rm -f "$log"
exit $status
