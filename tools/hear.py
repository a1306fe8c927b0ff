#!/usr/bin/env python3
"""What the hear strip shows of a piece of audio.

    hear.py <audio> --json [--bpm B]

Prints one JSON object: "grid" (14 rows of levels 0..9, row 0 the lowest
band, one column per quarter second; wider past ten minutes, at most 2,400
columns), "onsets" (a level 0..9 per column: how sharply the sound rises in
it), "dur_s" (the audio's length in seconds) and "bpm" (the tempo given, or
one estimated from the onsets). ffmpeg decodes the audio, splits it into
the 14 bands and averages each band's power down to 100 frames a second.
"""
import array
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import fail  # noqa: E402

BANDS = 14
RATE = 16000
LOW_HZ, HIGH_HZ = 40.0, 7000.0
MAX_COLUMNS = 2400
COLUMN_S = 0.25
FRAMES_PER_COLUMN = 25
RANGE_DB = 48.0


def parse_args(argv):
    audio, bpm, as_json = None, 0.0, False
    i = 0
    while i < len(argv):
        a = argv[i]
        if a == "--json":
            as_json = True
        elif a == "--bpm":
            if i + 1 >= len(argv):
                fail("--bpm needs a number")
            try:
                bpm = float(argv[i + 1])
            except ValueError:
                fail("--bpm needs a number, not %r" % argv[i + 1])
            if not math.isfinite(bpm) or bpm < 0:
                fail("--bpm needs a tempo above 0, not %r" % argv[i + 1])
            i += 1
        elif a.startswith("--"):
            fail("unknown option %s" % a)
        elif audio is None:
            audio = a
        else:
            fail("one audio file only")
        i += 1
    if audio is None or not as_json:
        fail("usage: hear.py <audio> --json [--bpm B]")
    return os.path.abspath(audio), bpm


def probe_seconds(path):
    """The container's idea of the length, to size the columns (0 when unknown)."""
    try:
        done = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1:nokey=1", "file:" + path],
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return max(0.0, float(done.stdout.decode("ascii", "replace").strip() or 0))
    except (OSError, ValueError, subprocess.TimeoutExpired):
        return 0.0


def band_graph(frames_per_second):
    """14 band-passes and the whole signal, each squared and averaged down to
    the frame rate, merged into one stream of 15 channels."""
    centres = [LOW_HZ * (HIGH_HZ / LOW_HZ) ** (i / (BANDS - 1)) for i in range(BANDS)]
    width = math.log2(HIGH_HZ / LOW_HZ) / (BANDS - 1)
    parts = ["[0:a]aresample=%d,aformat=sample_fmts=flt:channel_layouts=mono,asplit=%d%s"
             % (RATE, BANDS + 1, "".join("[s%d]" % i for i in range(BANDS + 1)))]
    for i in range(BANDS + 1):
        band = "bandpass=f=%.2f:width_type=o:w=%.3f," % (centres[i], width) if i < BANDS else ""
        parts.append("[s%d]%sasplit=2[p%d][q%d]" % (i, band, i, i))
        parts.append("[p%d][q%d]amultiply,aresample=%d:filter_size=4,aformat=sample_fmts=fltp:channel_layouts=mono[e%d]"
                     % (i, i, frames_per_second, i))
    parts.append("".join("[e%d]" % i for i in range(BANDS + 1)) + "amerge=inputs=%d" % (BANDS + 1))
    return ";".join(parts)


def read_frames(path, frames_per_second):
    """Per frame: the 14 band levels and the whole signal's, in dB."""
    argv = ["ffmpeg", "-nostdin", "-v", "error", "-i", "file:" + path, "-filter_complex", band_graph(frames_per_second),
            "-f", "f32le", "-"]
    try:
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=1800)
    except FileNotFoundError:
        fail("ffmpeg is not installed")
    except subprocess.TimeoutExpired:
        fail("ffmpeg took longer than 1800 s")
    if done.returncode != 0:
        why = done.stderr.decode("utf-8", "replace").strip().splitlines()
        fail("could not decode %s: %s" % (os.path.basename(path), why[-1] if why else "ffmpeg failed"))
    values = array.array("f")
    whole = len(done.stdout) // (4 * (BANDS + 1)) * 4 * (BANDS + 1)
    values.frombytes(done.stdout[:whole])
    if sys.byteorder != "little":
        values.byteswap()
    n = BANDS + 1
    return [[10.0 * math.log10(v) if v > 1e-20 else -200.0 for v in values[i:i + n]] for i in range(0, len(values), n)]


def power(db):
    return 10.0 ** (db / 10.0) if db > -199.0 else 0.0


def estimate_bpm(flux, frames_per_second):
    """The onset curve's strongest period between 60 and 200 BPM (0 when flat)."""
    n = len(flux)
    if n < frames_per_second * 2:
        return 0.0
    mean = sum(flux) / n
    x = [v - mean for v in flux[: int(frames_per_second * 120)]]
    n = len(x)
    lo = max(1, int(frames_per_second * 60 / 200))
    hi = min(n - 1, int(math.ceil(frames_per_second * 60 / 60)))
    if hi <= lo + 2:
        return 0.0
    scores = {}
    for lag in range(lo - 1, hi + 2):
        if lag < 1 or lag >= n:
            continue
        scores[lag] = sum(x[i] * x[i + lag] for i in range(n - lag)) / (n - lag)
    # Periods near 120 BPM are preferred: a beat and its double score alike.
    def weighted(lag):
        return scores.get(lag, -1e300) * math.exp(-0.5 * math.log2(60.0 * frames_per_second / lag / 120.0) ** 2)

    best = max(range(lo, hi + 1), key=weighted)
    if scores[best] <= 0:
        return 0.0
    # A sharper peak between the neighbouring lags.
    a, b, c = scores.get(best - 1, scores[best]), scores[best], scores.get(best + 1, scores[best])
    denom = a - 2 * b + c
    shift = 0.5 * (a - c) / denom if denom < 0 else 0.0
    lag = best + max(-0.5, min(0.5, shift))
    return 60.0 * frames_per_second / lag


def main():
    path, bpm = parse_args(sys.argv[1:])
    if not os.path.isfile(path):
        fail("no audio at %s" % path)
    guess = probe_seconds(path)
    column_s = max(COLUMN_S, guess / MAX_COLUMNS) if guess > 0 else COLUMN_S
    fps = max(1, int(FRAMES_PER_COLUMN / column_s + 1e-9))
    column_s = FRAMES_PER_COLUMN / fps
    frames = read_frames(path, fps)
    hop_s = 1.0 / fps
    dur = len(frames) * hop_s
    if guess > 0 and abs(guess - dur) <= hop_s * 2:
        dur = guess
    columns = min(MAX_COLUMNS, max(0, int(math.ceil(dur / column_s - 1e-9))))
    if dur > 0 and columns == 0:
        columns = 1

    # Mean power per band and column, then dB against the loudest cell.
    cells = [[0.0] * columns for _ in range(BANDS)]
    counts = [0] * columns
    for i, f in enumerate(frames):
        k = min(columns - 1, i // FRAMES_PER_COLUMN) if columns else -1
        if k < 0:
            break
        counts[k] += 1
        for b in range(BANDS):
            cells[b][k] += power(f[b])
    top = -200.0
    for b in range(BANDS):
        for k in range(columns):
            p = cells[b][k] / counts[k] if counts[k] else 0.0
            cells[b][k] = 10.0 * math.log10(p) if p > 0 else -200.0
            top = max(top, cells[b][k])
    grid = [[max(0, min(9, int((v - (top - RANGE_DB)) / RANGE_DB * 10))) if top > -199 else 0 for v in row]
            for row in cells]

    # Onsets: how far the bands' levels rise from one frame to the next,
    # summed over the bands and the whole signal. Levels more than RANGE_DB
    # under a band's loudest frame count as silence, so the resampler's faint
    # ringing before a hit is no onset of its own.
    floors = [max(-100.0, max((f[b] for f in frames), default=-200.0) - RANGE_DB) for b in range(BANDS + 1)]
    flux = [0.0] * len(frames)
    previous = floors[:]
    for i, f in enumerate(frames):
        rise = 0.0
        for b in range(BANDS + 1):
            level = f[b] if f[b] > floors[b] else floors[b]
            if level > previous[b]:
                rise += level - previous[b]
            previous[b] = level
        flux[i] = rise
    per_column = [0.0] * columns
    for i, v in enumerate(flux):
        k = min(columns - 1, i // FRAMES_PER_COLUMN) if columns else -1
        if k >= 0:
            per_column[k] = max(per_column[k], v)
    peak = max(per_column) if per_column else 0.0
    onsets = [max(0, min(9, int(v / peak * 9.999))) if peak > 0 else 0 for v in per_column]

    if bpm <= 0:
        bpm = round(estimate_bpm(flux, 1.0 / hop_s), 2)
    sys.stdout.write(json.dumps({"grid": grid, "onsets": onsets, "dur_s": round(dur, 3), "bpm": bpm,
                                 "column_s": column_s}, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
