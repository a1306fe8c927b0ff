#!/usr/bin/env bash
# Builds the song reader's fuzz target with clang and libFuzzer (Debian's clang
# ships the libFuzzer runtime) and runs it, seeded with the demo songs and the
# song fixtures. Built into app/build-fuzz, apart from the program's build.
#   scripts/fuzz.sh [seconds]   (default 600; 0 builds only)
# New inputs collect in app/build-fuzz/corpus; crashes land in app/build-fuzz/findings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/app/build-fuzz"
seconds="${1:-600}"

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_SLOPPINESS=time_macros
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root/app/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --build "$build" -- -j"${MIVODAW_FUZZ_JOBS:-3}" fuzz_song

[ "$seconds" -gt 0 ] || exit 0
mkdir -p "$build/corpus" "$build/findings"
cp -n "$root"/songs/*.json "$root"/app/tests/fixtures/song/*.json "$build/corpus/" 2>/dev/null || true
cd "$build"
exec ./fuzz_song -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 -timeout=20 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 corpus
