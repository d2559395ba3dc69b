#!/usr/bin/env bash
# Runs every real-window test file (tests/e2e/*.test.mjs), one after another, on a virtual X display
# with openbox as window manager, WebKitWebDriver and the test build of the program. Each test
# (watchdog.mjs) and each file has a limit that scales with the machine (timing.mjs); a file that
# passes its limit is ended with everything it started, and any process a test left running fails
# the run.
# Usage: tests/e2e/run.sh <rx20-kivrel-webdriver binary> [artefact folder] [rx20-kivrel binary] [test file...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/use-node.sh"
export RX20_WEBDRIVER_BINARY=$1
export RX20_E2E_ARTEFACTS=${2:-$(mktemp -d)}
export RX20_PRODUCT_BINARY=${3:-}
shift $(( $# < 3 ? $# : 3 ))
files=("$@")
(( ${#files[@]} )) || files=("$here"/*.test.mjs)
mkdir -p "$RX20_E2E_ARTEFACTS"
export RX20_E2E_GROUPS=$(mktemp)
trap 'rm -f "$RX20_E2E_GROUPS"' EXIT

read -r scale test_limit file_limit < <(node --input-type=module -e "
  import { timeScale, testLimitMs, fileLimitSeconds } from '$here/harness/timing.mjs';
  console.log(timeScale, testLimitMs() / 1000, fileLimitSeconds());")
echo "real-window tests: time scale $scale, $test_limit s a test, $file_limit s a file"

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  file_limit=$1; shift
  openbox >/dev/null 2>&1 &
  manager=$!
  trap "kill $manager" EXIT
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  status=0
  for file; do
    echo "== $(basename "$file")"
    # The runner ends the file at its limit; timeout is the last resort should the runner hang.
    timeout --kill-after=10 $((file_limit + 30)) node --test --test-timeout=$((file_limit * 1000)) "$file" || {
      code=$?
      ((code == 124 || code == 137)) && echo "FAILED: the test runner of $(basename "$file") hung and was ended." >&2
      status=1
    }
  done
  exit $status
' bash "$file_limit" "${files[@]}" || status=$?

# Every process group a test started must have ended (ended processes not yet reaped aside).
left=''
while read -r group; do
  members=$(ps -o stat=,pid=,args= -g "$group" | awk '$1 !~ /^Z/') || true
  if [[ -n $members ]]; then
    left+="$members"$'\n'
    kill -KILL -- "-$group" 2>/dev/null || true
  fi
done < "$RX20_E2E_GROUPS"
if [[ -n $left ]]; then
  printf 'FAILED: processes the tests started were still running (now killed):\n%s' "$left" >&2
  status=1
fi
exit "${status:-0}"
