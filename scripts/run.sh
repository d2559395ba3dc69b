#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DRX20_BUILD_TESTS=OFF -DRX20_BUILD_BENCHMARKS=OFF
if [[ -x build/release/rx20 ]]; then
  exec build/release/rx20
fi
echo "Built the native core in build/release; the desktop window is not part of this build yet."
