#!/usr/bin/env bash
# Starting the program where no display can be opened is a fatal start-up error: one line on
# standard error and exit code 101.
# Usage: start_without_display.sh <rx20-kivrel binary>
set -uo pipefail
error=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$(mktemp -d)" "$1" 2>&1 >/dev/null)
status=$?
expected="Unable to initialize RX-20 Kivrel: GTK could not open a display"
if [[ $status -ne 101 || $error != "$expected" ]]; then
  echo "exit code $status, standard error: $error" >&2
  echo "expected exit code 101 and: $expected" >&2
  exit 1
fi
echo "1 passed, 0 failed"
