#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds MivoDAW and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export MIVODAW_ROOT="${MIVODAW_ROOT:-$root}"
# Until the main window plays songs, hear the demo song as a WAV file.
"$root/app/build/kestrun_artefacts/Release/kestrun" render \
  "$root/songs/demo_track.json" "$root/app/build/demo_track.wav" ||
  echo "run.sh: the demo song could not be rendered (see the line above); starting anyway" >&2
exec "$root/app/build/mivodaw" "$@"
