#!/usr/bin/env bash
# Front-end checks: installs the locked npm packages, type-checks and lints, runs the unit tests,
# builds the page and the component fixtures, serves both on 127.0.0.1 and runs the browser tests in
# Debian's Chromium through playwright-core. Exits non-zero when anything fails; a type or lint error
# stops it before the tests.
set -euo pipefail
cd "$(dirname "$0")/../frontend"

chromium=${CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $chromium ]]; then
  bash ../scripts/install-deps.sh test
fi
export CHROMIUM=$chromium

source ../scripts/use-node.sh

echo "== front end: npm ci"
npm ci --no-audit --no-fund --loglevel=error

echo "== front end: type check"
npx tsc --noEmit -p tsconfig.json

echo "== front end: lint"
npx eslint . --max-warnings 0

status=0
echo "== front end: unit tests"
npx vitest run || status=1

echo "== front end: build"
npx vite build --logLevel warn
npx vite build --config tests/fixtures/vite.config.ts

servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_servers EXIT

# Starts tests/serve.mjs for a folder and stores the address it listens on in the named variable.
serve() {
  local folder=$1 variable=$2 log
  log=$(mktemp)
  node tests/serve.mjs "$folder" 0 >"$log" 2>&1 &
  servers+=("$!")
  for _ in $(seq 100); do
    if grep -q '^listening ' "$log"; then
      printf -v "$variable" '%s' "$(sed -n 's/^listening //p' "$log")"
      rm -f "$log"
      return 0
    fi
    sleep 0.1
  done
  echo "The test server for $folder did not start:" >&2
  cat "$log" >&2
  return 1
}

page_url='' fixtures_url=''
serve dist page_url
serve .fixtures-dist fixtures_url

echo "== front end: browser tests (page $page_url)"
# The files by name: Node.js 22 takes a folder given to --test for a file.
RX20_PAGE_URL=$page_url RX20_FIXTURES_URL=$fixtures_url \
  node --test --test-concurrency=1 --test-timeout=180000 tests/*/*.test.mjs || status=1

exit "$status"
