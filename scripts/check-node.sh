#!/usr/bin/env bash
# Stops with one sentence when Node.js is missing or older than the front end's build tools need
# (Vite: 20.19 or newer on the 20 line, 22.12 or newer after it).
set -euo pipefail
version=$(node --version 2>/dev/null || true)
if [[ $version =~ ^v([0-9]+)\.([0-9]+)\. ]]; then
  major=${BASH_REMATCH[1]} minor=${BASH_REMATCH[2]}
  if (((major == 20 && minor >= 19) || (major == 22 && minor >= 12) || major >= 23)); then
    exit 0
  fi
fi
echo "The front end's build tools need Node.js 20.19 or newer (22.12 or newer after the 20 line)," \
  "but this machine has ${version:-no Node.js}: install such a Node.js and run this command again." >&2
exit 1
