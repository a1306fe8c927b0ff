#!/usr/bin/env bash
# The large-session benchmark: bench_session's paced cases (8 threads at 128
# and 256 samples, 2 threads on 2 cores at 256 at normal and at real-time
# priority), then rounds through JACK's dummy backend, each playing 128
# tracks and then one track, counting xruns, with both counts of a round on
# one line. Starts and stops its own JACK server (under a private name) when
# jackd is installed.
#
#   scripts/bench-session.sh [--seconds S] [--runs N] [--jack-seconds S] [--jack-rounds N] [--priority normal|rt] [--bin path/to/bench_session]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$root/app/build/bench_session"
seconds=10
runs=5
jackSeconds=20
jackRounds=3
jackPriority=rt

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jack-seconds) jackSeconds="$2"; shift 2 ;;
    --jack-rounds) jackRounds="$2"; shift 2 ;;
    --priority) jackPriority="$2"; shift 2 ;;
    --bin) bin="$2"; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

[ -x "$bin" ] || { echo "no $bin: bash scripts/build.sh -j3 bench_session" >&2; exit 1; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bin" --threads 8 --block 128 --seconds "$seconds" --runs "$runs"
"$bin" --threads 8 --block 256 --seconds "$seconds" --runs "$runs"
taskset -c 0,1 "$bin" --threads 2 --block 256 --seconds "$seconds" --runs "$runs"
taskset -c 0,1 "$bin" --threads 2 --block 256 --seconds "$seconds" --runs "$runs" --priority rt

if ! command -v jackd >/dev/null 2>&1; then
  echo "jack: jackd is not installed (scripts/setup.sh installs jackd2); skipped"
  exit 0
fi

export JACK_DEFAULT_SERVER="mivodaw-bench-$$"
export JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/tmp/mivodaw-bench-jackd-$$.log 2>&1 &
jackPid=$!
trap 'kill "$jackPid" 2>/dev/null || true; wait "$jackPid" 2>/dev/null || true' EXIT
sleep 2

for round in $(seq 1 "$jackRounds"); do
  line="jack round=$round"
  for tracks in 128 1; do
    out="$("$bin" --jack "$jackSeconds" --tracks "$tracks" --threads 8 --priority "$jackPriority" | grep '^jack ')"
    echo "$out"
    line="$line tracks=$tracks xruns=$(echo "$out" | sed -n 's/.*xruns=\([0-9-]*\).*/\1/p')"
  done
  echo "$line load=$(cut -d' ' -f1 /proc/loadavg)"
done
