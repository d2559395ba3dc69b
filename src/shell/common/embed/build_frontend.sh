#!/usr/bin/env bash
# Builds the front end into a folder of the build tree: installs its packages when the lock file
# is newer than what node_modules holds, then runs vite. Build trees share frontend/, so the work is
# done under a lock.
# Usage: build_frontend.sh <frontend-folder> <output-folder>
set -euo pipefail
source "$(dirname "$0")/../../../../scripts/use-node.sh"
frontend=$1
output=$2
cd "$frontend"
exec 9<package-lock.json
flock 9
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
npx --no-install vite build --outDir "$output" --emptyOutDir --logLevel warn
