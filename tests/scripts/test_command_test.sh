#!/usr/bin/env bash
# scripts/test.sh in a checkout that lacks a suite's entry point, or is given a job count that is
# not one: it fails at once with a sentence that says why, before it installs or builds anything.
# Usage: test_command_test.sh <project folder>
set -uo pipefail
project=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A checkout with the test command and stand-ins for the scripts it calls, each saying it was run.
setup() {
  rm -rf "$work/checkout"
  mkdir -p "$work/checkout/scripts"
  cp "$project/scripts/test.sh" "$work/checkout/scripts/"
  local script
  for script in install-deps.sh build.sh test-frontend.sh; do
    printf 'echo "%s was run" >&2\nexit 0\n' "$script" >"$work/checkout/scripts/$script"
  done
}

expect_refusal() {  # name, expected message part; runs the command with the variables given after
  local name=$1 message=$2 output status
  shift 2
  output=$(env "$@" bash "$work/checkout/scripts/test.sh" 2>&1)
  status=$?
  if ((status == 0)) || [[ $output != *"$message"* ]] || [[ $output == *" was run"* ]]; then
    echo "FAIL $name: status $status, output: $output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

setup
rm "$work/checkout/scripts/test-frontend.sh"
expect_refusal "front-end script missing" "scripts/test-frontend.sh is missing"

setup
chmod a-r "$work/checkout/scripts/test-frontend.sh"
if [[ -r $work/checkout/scripts/test-frontend.sh ]]; then
  echo "skip front-end script unreadable: this user reads every file"
else
  expect_refusal "front-end script unreadable" "cannot be read"
fi

setup
chmod a-x "$work/checkout/scripts/test-frontend.sh"
output=$(bash "$work/checkout/scripts/test.sh" 2>&1)
if [[ $output == *"test-frontend.sh was run"* ]]; then
  echo "ok   front-end script without its run bit is still run"
else
  echo "FAIL front-end script without its run bit: $output"
  failures=$((failures + 1))
fi

for jobs in 0 -2 four 2x; do
  setup
  expect_refusal "RX20_JOBS='$jobs'" "RX20_JOBS must be a whole number" "RX20_JOBS=$jobs"
done

exit $((failures > 0))
