#!/usr/bin/env python3
"""audio_follow.py <take.wav> --record DEVICE --bpm B --offset-beat O --out FILE --max-sec S:
a small stand-in for the live jam's audio ear.

It records the capture device with arecord (mono, 16-bit, 22,050 Hz) into
<take.wav> for at most S seconds and follows the file as it grows: each onset
(a level jump) becomes one line in FILE as the live inputs write them,
{"start": beats since the band's first phrase (O plus the time at B), "len":
0.25, "pitch": a zero-crossing estimate, "vel": from the level}. Without
arecord or a capture device it says so in one line and exits 1."""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import fail  # noqa: E402

RATE = 22050
WINDOW = 512


def parse_args(argv):
    if not argv:
        fail("usage: audio_follow.py <take.wav> --record DEVICE --bpm B --offset-beat O --out FILE --max-sec S")
    opts = {"take": argv[0], "record": "default", "bpm": 120.0, "offset-beat": 0.0, "out": "", "max-sec": 3600.0}
    i = 1
    while i + 1 < len(argv):
        key = argv[i][2:] if argv[i].startswith("--") else ""
        if key not in opts:
            fail("unknown option %r" % argv[i])
        opts[key] = argv[i + 1]
        i += 2
    try:
        for key in ("bpm", "offset-beat", "max-sec"):
            opts[key] = float(opts[key])
    except ValueError as e:
        fail("a number was expected: %s" % e)
    if not opts["out"]:
        fail("--out names the human-notes file")
    return opts


def pitch_of(samples):
    crossings = sum(1 for a, b in zip(samples, samples[1:]) if (a < 0) != (b < 0))
    if crossings < 2:
        return 60
    hz = crossings * RATE / (2.0 * len(samples))
    return max(24, min(108, int(round(69 + 12 * math.log2(max(hz, 1.0) / 440.0)))))


def main():
    opts = parse_args(sys.argv[1:])
    if shutil.which("arecord") is None:
        fail("arecord is not installed")
    seconds = max(1, int(math.ceil(min(opts["max-sec"], 4 * 3600))))
    recorder = subprocess.Popen(["arecord", "-q", "-D", opts["record"], "-f", "S16_LE", "-c", "1", "-r", str(RATE),
                                 "-t", "wav", "-d", str(seconds), opts["take"]],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    time.sleep(0.5)
    if recorder.poll() is not None and recorder.returncode != 0:
        fail("no capture device: %s" % recorder.stderr.read().decode("utf-8", "replace").strip()[-160:])

    pos = 44
    last_level = 0.0
    while True:
        running = recorder.poll() is None
        try:
            with open(opts["take"], "rb") as f:
                f.seek(pos)
                data = f.read()
        except OSError:
            data = b""
        usable = len(data) // (2 * WINDOW) * (2 * WINDOW)
        for k in range(0, usable, 2 * WINDOW):
            samples = struct.unpack("<%dh" % WINDOW, data[k:k + 2 * WINDOW])
            level = math.sqrt(sum(s * s for s in samples) / WINDOW) / 32768.0
            if level > 0.02 and level > 2.0 * last_level:
                t = (pos + k - 44) / 2.0 / RATE
                line = {"start": round(opts["offset-beat"] + t * opts["bpm"] / 60.0, 3), "len": 0.25,
                        "pitch": pitch_of(samples), "vel": round(min(1.0, 0.3 + 2.0 * level), 2)}
                with open(opts["out"], "a", encoding="utf-8") as out:
                    out.write(json.dumps(line) + "\n")
            last_level = level
        pos += usable
        if not running:
            return
        time.sleep(0.05)


if __name__ == "__main__":
    main()
