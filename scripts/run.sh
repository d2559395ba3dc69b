#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DRX20_BUILD_TESTS=OFF -DRX20_BUILD_BENCHMARKS=OFF
exec build/release/rx20-kivrel
