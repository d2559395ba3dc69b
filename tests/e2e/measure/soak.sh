#!/usr/bin/env bash
# Runs tests/e2e/measure/soak.mjs on a virtual X display of its own with openbox (minimising needs a window manager).
# Usage: tests/e2e/measure/soak.sh <rx20-kivrel-webdriver binary> <simulator|minimised|pty|logs|memory|keys|device|appearance|product> [minutes]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/use-node.sh"
export RX20_WEBDRIVER_BINARY=$1
shift
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  openbox >/dev/null 2>&1 &
  manager=$!
  trap "kill $manager" EXIT
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  node "$0" "$@"
' "$here/soak.mjs" "$@"
