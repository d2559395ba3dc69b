#!/usr/bin/env bash
# Runs the real-window suite: a virtual X display with openbox as window manager, WebKitWebDriver
# and the test build of the program.
# Usage: tests/e2e/run.sh <rx20-kivrel-webdriver binary> [artefact folder] [rx20-kivrel binary]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export RX20_WEBDRIVER_BINARY=$1
export RX20_E2E_ARTEFACTS=${2:-$(mktemp -d)}
export RX20_PRODUCT_BINARY=${3:-}
mkdir -p "$RX20_E2E_ARTEFACTS"
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  trap "kill $manager" EXIT
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  node --test --test-timeout=150000 "$0"
' "$here/window.test.mjs"
