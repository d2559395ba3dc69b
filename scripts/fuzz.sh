#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 16 and libc++ and runs one of them by hand.
# Usage: scripts/fuzz.sh [seconds=600] [target=decode_frames]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
target=${2:-decode_frames}
apt_missing=()
for package in clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || apt_missing+=("$package")
done
if ((${#apt_missing[@]})); then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${apt_missing[@]}"
fi
CXX=clang++-16 bash scripts/build.sh build/fuzz -DRX20_FUZZ=ON -DRX20_BUILD_TESTS=OFF \
  -DRX20_BUILD_BENCHMARKS=OFF -DRX20_BUILD_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
work=build/fuzz/corpus-$target
mkdir -p "$work"
# New inputs go to the work folder; merge the interesting ones into fuzz/corpus by hand.
build/fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  "$work" "fuzz/corpus/$target"
