#!/usr/bin/env bash
# Configures and builds everything (app, renderer, tests, benchmarks) into app/build.
# Extra arguments are passed to ninja (e.g. a target name).
# MIVODAW_BUILD_DIR, MIVODAW_BUILD_TYPE and MIVODAW_SANITIZE (ON/OFF) choose
# another tree (scripts/test.sh --debug uses them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Let a fresh clone in another folder reuse the compiler cache. The cache
# needs the precompiled-header sloppiness to reuse files compiled against the
# precompiled headers (CMakeLists.txt, MIVODAW_PCH).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"

build="${MIVODAW_BUILD_DIR:-$root/app/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/app" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE="${MIVODAW_BUILD_TYPE:-Release}" \
    -DMIVODAW_SANITIZE="${MIVODAW_SANITIZE:-OFF}"
fi
cmake --build "$build" -- "$@"
