#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/app/build"
# Window tests need a display; everything runs under a private X server.
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
