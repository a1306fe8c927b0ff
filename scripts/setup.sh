#!/usr/bin/env bash
# Installs every Debian package that building, testing and running MivoDAW needs.
# Safe to run again: packages already present are skipped quickly.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ pkg-config ninja-build ccache lld git
  # JUCE 7 from Debian and what its modules link against
  juce-modules-source libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev
  libxrender-dev libgl-dev libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  # DSP libraries
  faust libfaust2 faust-common librubberband-dev libsoundtouch-dev libsamplerate0-dev ableton-link-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the check that unity batches meet no clashing file-local names (scripts/unity_clashes.py)
  universal-ctags
  # the session benchmark's run through a paced JACK server (scripts/bench-session.sh)
  jackd2
  # fonts embedded into the program
  fonts-inter fonts-jetbrains-mono fonts-dejavu-core
  # the score's engraving font (Emmentaler) and the PDF reader its tests render with
  lilypond-fonts poppler-utils
  # tools the program starts
  ffmpeg python3 imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
