#!/usr/bin/env bash
# Configures and builds one native build tree.
# Usage: scripts/build.sh <build-dir> [--target <target>] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
target=()
if [[ ${1:-} == --target ]]; then
  target=(--target "$2"); shift 2
fi
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" "${target[@]}"
