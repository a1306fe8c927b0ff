#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test.
#   scripts/test.sh [ctest arguments]           the optimised tree (app/build), as CI runs it
#   scripts/test.sh --debug [ctest arguments]   a Debug tree with AddressSanitizer and
#                                               UndefinedBehaviorSanitizer (app/build-debug),
#                                               where thread contracts are checked too
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build="$root/app/build"
if [ "${1:-}" = "--debug" ]; then
  shift
  build="$root/app/build-debug"
  export MIVODAW_BUILD_DIR="$build" MIVODAW_BUILD_TYPE=Debug MIVODAW_SANITIZE=ON
  # Leaks are not checked: the framework keeps singletons until exit.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$build"
# Window tests need a display; everything runs under a private X server.
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
