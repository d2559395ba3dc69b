#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the native suite plain, then under AddressSanitizer+UBSan and ThreadSanitizer, then the front end.
# RX20_JOBS sets the parallel jobs of the builds and of CTest (default: every core); on a shared
# machine, e.g. RX20_JOBS=4 bash scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every suite is run or the command fails: a front-end script that is missing fails at once.
if [[ ! -f scripts/test-frontend.sh || ! -r scripts/test-frontend.sh ]]; then
  echo "scripts/test-frontend.sh is missing or cannot be read, so the front end's tests cannot run." >&2
  exit 1
fi

jobs=${RX20_JOBS:-$(nproc)}
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "RX20_JOBS must be a whole number of jobs, 1 or more; it is \"$jobs\"." >&2
  exit 1
fi
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

bash scripts/install-deps.sh test

status=0
run_suite() {  # name, build dir, ctest arguments...
  local name=$1 dir=$2; shift 2
  echo "== $name"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"; then
    status=1
  fi
}

# A warning in the project's own code fails the build (cmake/Warnings.cmake).
werror=-DRX20_WARNINGS_AS_ERRORS=ON
bash scripts/build.sh build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror"
run_suite "native tests" build/test

bash scripts/build.sh build/asan "$werror" -DRX20_SANITIZE=address -DRX20_BUILD_DESKTOP=OFF -DRX20_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "native tests under AddressSanitizer and UBSan" build/asan

bash scripts/build.sh build/tsan --target concurrency_tests "$werror" -DRX20_SANITIZE=thread -DRX20_BUILD_DESKTOP=OFF -DRX20_BUILD_BENCHMARKS=OFF
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  run_suite "worker and service tests under ThreadSanitizer" build/tsan -L concurrency

bash scripts/test-frontend.sh || status=1

if ((status)); then
  echo "FAILED: see the failing suites above."
else
  echo "All test suites passed."
fi
exit "$status"
