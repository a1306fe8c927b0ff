#!/usr/bin/env python3
"""The tempo of an audio file and whether it is a whole-bar loop, for a file
dropped on the arrangement.

    loop_bpm.py <audio file>
prints one JSON line: {"bpm", "confidence", "bars", "hint", "loop_like"};
an unreadable file gives {"bpm": 0, ...} and "error".

At most the first 60 s are decoded (ffmpeg, mono 22,050 Hz; 16-bit WAV
through the wave module when ffmpeg is missing). The tempo (60..200 bpm)
is the strongest repetition of the onset envelope, the one nearest 120 when
two are as strong; a file under 60 s whose length is within 3 % of a whole
number of bars at that tempo is loop-like. A tempo named in the file name
("x_95bpm.wav") is taken as the hint."""
import array
import json
import math
import os
import re
import shutil
import subprocess
import sys
import wave

RATE = 22050
MAX_SECONDS = 60.0
HOP = 256
MIN_BPM, MAX_BPM = 60.0, 200.0


def answer(bpm=0.0, confidence=0.0, bars=0.0, hint=False, loop_like=False, error=None):
    out = {"bpm": bpm, "confidence": confidence, "bars": bars, "hint": hint, "loop_like": loop_like}
    if error is not None:
        out["error"] = error
    return out


def decode_ffmpeg(path):
    """Mono 16-bit samples at RATE; None when ffmpeg failed."""
    # An argument list and "file:" before the absolute path: no name reads as
    # an option or a protocol, and no shell ever sees it.
    argv = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-t", str(int(MAX_SECONDS)),
            "-i", "file:" + os.path.abspath(path), "-ac", "1", "-ar", str(RATE), "-f", "s16le", "-"]
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0 or not done.stdout:
        return None
    samples = array.array("h")
    samples.frombytes(done.stdout[: len(done.stdout) // 2 * 2])
    if sys.byteorder == "big":
        samples.byteswap()
    return samples, RATE


def decode_wave(path):
    """16-bit PCM WAV mixed to mono at its own rate."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("only 16-bit WAV without ffmpeg")
        rate, channels = w.getframerate(), w.getnchannels()
        frames = w.readframes(int(min(w.getnframes(), rate * MAX_SECONDS)))
    data = array.array("h")
    data.frombytes(frames[: len(frames) // 2 * 2])
    if sys.byteorder == "big":
        data.byteswap()
    if channels > 1:
        data = array.array("h", (int(sum(data[i:i + channels]) / channels) for i in range(0, len(data) - channels + 1, channels)))
    return data, rate


def onset_envelope(samples, rate):
    """The rise of the frame energy, one value per hop; frames per second."""
    hop = max(1, int(round(HOP * rate / RATE)))
    energy = []
    for start in range(0, len(samples) - hop + 1, hop):
        frame = samples[start:start + hop]
        energy.append(math.sqrt(sum(s * s for s in frame) / hop))
    onsets = [max(0.0, energy[i] - energy[i - 1]) for i in range(1, len(energy))]
    return onsets, rate / hop


def tempo(onsets, fps):
    """(bpm, confidence) by autocorrelation of the onset envelope."""
    n = len(onsets)
    if n < 4:
        return 0.0, 0.0
    mean = sum(onsets) / n
    x = [v - mean for v in onsets]
    lo = max(1, int(math.floor(60.0 / MAX_BPM * fps)))
    hi = min(n - 1, int(math.ceil(60.0 / MIN_BPM * fps)))
    if hi <= lo:
        return 0.0, 0.0
    zero = sum(v * v for v in x)
    if zero <= 0:
        return 0.0, 0.0
    acf = {}
    for lag in range(lo - 1, hi + 2):
        if 0 < lag < n:
            acf[lag] = sum(x[i] * x[i + lag] for i in range(n - lag)) / (n - lag)
    norm = zero / n
    lags = [lag for lag in range(lo, hi + 1) if lo <= lag <= hi]
    best = max(acf[lag] for lag in lags)
    if best <= 0:
        return 0.0, 0.0

    def bpm_of(lag):
        # A parabola through the peak and its neighbours places it between frames.
        a, b, c = acf.get(lag - 1, acf[lag]), acf[lag], acf.get(lag + 1, acf[lag])
        denom = a - 2 * b + c
        shift = 0.5 * (a - c) / denom if denom < 0 else 0.0
        return 60.0 * fps / (lag + max(-0.5, min(0.5, shift)))

    # Peaks as strong as the best (within 5 %): the one nearest 120.
    peaks = [lag for lag in lags if acf[lag] >= 0.95 * best
             and acf[lag] >= acf.get(lag - 1, -1e300) and acf[lag] >= acf.get(lag + 1, -1e300)]
    if not peaks:
        peaks = [max(lags, key=lambda lag: acf[lag])]
    lag = min(peaks, key=lambda k: abs(math.log(bpm_of(k) / 120.0)))
    values = sorted(acf[k] for k in lags)
    median = values[len(values) // 2]
    confidence = max(0.0, min(1.0, (acf[lag] - median) / (norm - median))) if norm > median else 0.0
    return min(MAX_BPM, max(MIN_BPM, bpm_of(lag))), confidence


def name_hint(path):
    """A tempo of 60..200 named beside "bpm" in the file name; 0 when none."""
    name = os.path.basename(path).lower()
    for m in re.finditer(r"(?<![\d.])(\d{2,3}(?:\.\d+)?)\s*[-_ ]?\s*bpm|bpm\s*[-_ ]?\s*(\d{2,3}(?:\.\d+)?)(?![\d.])", name):
        value = float(m.group(1) or m.group(2))
        if MIN_BPM <= value <= MAX_BPM:
            return value
    return 0.0


def probe(path):
    if not os.path.isfile(path):
        return answer(error="no such file")
    decoded = decode_ffmpeg(path) if shutil.which("ffmpeg") else None
    if decoded is None:
        try:
            decoded = decode_wave(path)
        except (OSError, EOFError, ValueError, wave.Error) as e:
            return answer(error="cannot decode: %s" % (e or "not a readable audio file"))
    samples, rate = decoded
    seconds = len(samples) / float(rate)
    if seconds <= 0:
        return answer(error="no audio")
    onsets, fps = onset_envelope(samples, rate)
    bpm, confidence = tempo(onsets, fps)
    named = name_hint(path)
    if named > 0:
        bpm = named
    if bpm <= 0:
        return answer(confidence=round(confidence, 3))
    bars = seconds * bpm / 240.0
    whole = round(bars)
    loop_like = seconds < MAX_SECONDS - 0.01 and whole >= 1 and abs(bars - whole) <= 0.03 * whole
    if loop_like and named <= 0:
        # A whole-bar loop's own tempo is its length exactly.
        bpm = whole * 240.0 / seconds
        bars = float(whole)
    return answer(round(bpm, 3), round(confidence, 3), round(bars, 3), named > 0, loop_like)


def main(argv):
    if len(argv) != 2:
        print(json.dumps(answer(error="usage: loop_bpm.py <audio file>")))
        return 2
    try:
        result = probe(argv[1])
    except Exception as e:  # one JSON line whatever happens
        result = answer(error="%s" % e)
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
