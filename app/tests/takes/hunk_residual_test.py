#!/usr/bin/env python3
"""The residual tool over generated renders: every sample width, the ranges'
order, silence past the shorter render, the null file, and the bad inputs
that must answer "ok": 0 on the marker line.

    hunk_residual_test.py <path of tools/hunk_residual.py>"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

TOOL = None


def write_wav(path, rate, width, channels, frames):
    """frames: a list of tuples of floats (-1..1), one per channel."""
    scale = (1 << (8 * width - 1)) - 1
    data = bytearray()
    for frame in frames:
        for value in frame:
            v = max(-scale - 1, min(scale, int(round(value * scale))))
            data += v.to_bytes(width, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(bytes(data))


def make_extensible(path):
    """Rewrites a PCM file with the extensible header (sub-format PCM), as
    renderers write it for more than 16 bits."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(w.getnframes())
    guid = struct.pack("<LHH", 1, 0, 0x10) + bytes.fromhex("800000aa00389b71")
    fmt = struct.pack("<HHLLHHHHL", 0xFFFE, channels, rate, rate * channels * width, channels * width,
                      width * 8, 22, width * 8, 3) + guid
    body = b"WAVE" + b"fmt " + struct.pack("<L", len(fmt)) + fmt + b"data" + struct.pack("<L", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<L", len(body)) + body)


def read_wav(path):
    with wave.open(path, "rb") as w:
        width, channels = w.getsampwidth(), w.getnchannels()
        data = w.readframes(w.getnframes())
        rate = w.getframerate()
    scale = float(1 << (8 * width - 1))
    values = [int.from_bytes(data[i : i + width], "little", signed=True) / scale for i in range(0, len(data), width)]
    return rate, width, channels, values


class HunkResidualTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="hunk_residual_")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_tool(self, *args):
        p = subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True, timeout=120)
        return p.returncode, p.stdout, p.stderr

    def answer(self, marker, stdout):
        lines = [l for l in stdout.splitlines() if l.startswith(marker)]
        self.assertEqual(len(lines), 1, stdout)
        return json.loads(lines[0][len(marker) :])

    def job(self, ranges):
        path = self.path("job.json")
        with open(path, "w") as f:
            json.dump([{"a": a, "b": b} for a, b in ranges], f)
        return path

    def test_residual_per_range_at_every_sample_width(self):
        # 1000 frames at 1000 Hz: the take differs by 0.5 in 0.4..0.6 s only.
        for width in (2, 3, 4):
            with self.subTest(bits=width * 8):
                song = [(0.25,)] * 1000
                take = [(0.25 + (0.5 if 400 <= i < 600 else 0.0),) for i in range(1000)]
                write_wav(self.path("song.wav"), 1000, width, 1, song)
                write_wav(self.path("take.wav"), 1000, width, 1, take)
                if width > 2:
                    make_extensible(self.path("take.wav"))
                code, out, err = self.run_tool(self.path("song.wav"), self.path("take.wav"),
                                               self.job([(0.5, 0.55), (0.0, 0.3), (0.3, 0.45), (0.7, 1.0)]))
                self.assertEqual(code, 0, err)
                got = self.answer("HUNK_RESIDUAL ", out)
                self.assertEqual(got["ok"], 1)
                dbs = [r["db"] for r in got["ranks"]]
                # The order of the ranges sent, not sorted.
                self.assertAlmostEqual(dbs[0], 20 * math.log10(0.5), delta=0.01)
                self.assertEqual(dbs[1], -200)
                self.assertAlmostEqual(dbs[2], 20 * math.log10(0.5), delta=0.01)
                self.assertEqual(dbs[3], -200)
                self.assertEqual([(r["a"], r["b"]) for r in got["ranks"]], [(0.5, 0.55), (0.0, 0.3), (0.3, 0.45), (0.7, 1.0)])

    def test_shorter_render_is_silent_past_its_end_and_mono_meets_stereo(self):
        write_wav(self.path("song.wav"), 1000, 2, 2, [(0.1, -0.1)] * 500)
        write_wav(self.path("take.wav"), 1000, 2, 1, [(0.1,)] * 1000)
        code, out, err = self.run_tool(self.path("song.wav"), self.path("take.wav"),
                                       self.job([(0.0, 0.5), (0.5, 1.0), (2.0, 3.0), (0.9, 0.2)]))
        self.assertEqual(code, 0, err)
        dbs = [r["db"] for r in self.answer("HUNK_RESIDUAL ", out)["ranks"]]
        self.assertAlmostEqual(dbs[0], 20 * math.log10(0.2), delta=0.01)  # the right channel differs
        self.assertAlmostEqual(dbs[1], 20 * math.log10(0.1), delta=0.01)  # the song has ended
        self.assertEqual(dbs[2:], [-200, -200])  # past both renders; an empty range

    def test_null_writes_the_difference(self):
        write_wav(self.path("song.wav"), 8000, 3, 1, [(0.5 * math.sin(i / 10.0),) for i in range(800)])
        write_wav(self.path("take.wav"), 8000, 3, 1,
                  [(0.5 * math.sin(i / 10.0) + (0.125 if i >= 400 else 0.0),) for i in range(800)])
        out_path = self.path("null.wav")
        code, out, err = self.run_tool("--null", self.path("song.wav"), self.path("take.wav"), out_path)
        self.assertEqual(code, 0, err)
        got = self.answer("NULL_WRITTEN ", out)
        self.assertEqual(got["ok"], 1)
        self.assertAlmostEqual(got["peak_db"], 20 * math.log10(0.125), delta=0.01)
        rate, width, channels, values = read_wav(out_path)
        self.assertEqual((rate, width, channels, len(values)), (8000, 3, 1, 800))
        self.assertLess(max(abs(v) for v in values[:400]), 1e-6)
        self.assertTrue(all(abs(v - 0.125) < 1e-5 for v in values[400:]))
        self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".null_")], [])

    def test_bad_inputs_answer_not_ok(self):
        write_wav(self.path("a44.wav"), 44100, 2, 1, [(0.0,)] * 10)
        write_wav(self.path("a48.wav"), 48000, 2, 1, [(0.0,)] * 10)
        write_wav(self.path("u8.wav"), 48000, 1, 1, [(0.0,)] * 10)
        with open(self.path("noise.wav"), "wb") as f:
            f.write(b"not a wav at all")
        with open(self.path("broken.json"), "w") as f:
            f.write("[{\"a\": 0, ")
        with open(self.path("object.json"), "w") as f:
            f.write("{\"a\": 0, \"b\": 1}")
        good = self.job([(0, 1)])
        cases = [
            ("rates", [self.path("a44.wav"), self.path("a48.wav"), good], "different sample rates"),
            ("null rates", ["--null", self.path("a44.wav"), self.path("a48.wav"), self.path("n.wav")], "different sample rates"),
            ("8-bit", [self.path("u8.wav"), self.path("a48.wav"), good], "8-bit"),
            ("missing", [self.path("none.wav"), self.path("a48.wav"), good], "no such file"),
            ("not a wav", [self.path("noise.wav"), self.path("a48.wav"), good], "not a PCM WAV"),
            ("broken job", [self.path("a48.wav"), self.path("a48.wav"), self.path("broken.json")], "not JSON"),
            ("job not a list", [self.path("a48.wav"), self.path("a48.wav"), self.path("object.json")], "not a list"),
        ]
        for name, args, words in cases:
            with self.subTest(name):
                code, out, err = self.run_tool(*args)
                self.assertEqual(code, 1)
                got = self.answer("NULL_WRITTEN " if args[0] == "--null" else "HUNK_RESIDUAL ", out)
                self.assertEqual(got["ok"], 0)
                self.assertIn(words, got["error"])
                self.assertIn(words, err)
        self.assertFalse(os.path.exists(self.path("n.wav")))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
