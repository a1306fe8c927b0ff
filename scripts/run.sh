#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds MivoDAW and opens its main window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export MIVODAW_ROOT="${MIVODAW_ROOT:-$root}"
exec "$root/app/build/mivodaw" "$@"
