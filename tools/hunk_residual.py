#!/usr/bin/env python3
"""How much of a take is audible: the difference of two renders of the same
song (the song's own and the take's), measured per time range or written out.

    hunk_residual.py <song.wav> <take.wav> <job.json>
        job.json: [{"a": start seconds, "b": end seconds}, ...]
        prints one line: HUNK_RESIDUAL {"ok": 1, "ranks": [{"a": .., "b": .., "db": ..}, ...]}
        "db" is the peak of the difference inside the range in dBFS (-200 for
        exact silence); "ranks" keeps the order of the ranges.

    hunk_residual.py --null <song.wav> <take.wav> <out.wav>
        writes the difference (take minus song) as a WAV file and prints
        NULL_WRITTEN {"ok": 1, "peak_db": ..}

Standard library only (`wave`): 16-, 24- and 32-bit PCM, any channel count
(a mono render against a stereo one is heard on both sides). The shorter
render counts as silence past its end. Renders at different sample rates,
or of other formats, give "ok": 0 with an "error", on the same marker line,
and exit status 1."""
import json
import math
import operator
import os
import struct
import sys
import tempfile
import wave
from array import array

SILENCE_DB = -200.0
FULL_SCALE = float(1 << 31)  # every sample is held at 32-bit scale


class BadInput(Exception):
    pass


class PcmReader(wave.Wave_read):
    """The `wave` reader, also taking the extensible header renderers write
    for more than 16 bits or two channels, when its sub-format is PCM."""

    def _read_fmt_chunk(self, chunk):
        head = chunk.read(14)
        if len(head) < 14:
            raise EOFError
        tag, self._nchannels, self._framerate, _, _ = struct.unpack_from("<HHLLH", head)
        rest = chunk.read(26)
        if tag == 0xFFFE and len(rest) >= 12:
            tag = struct.unpack_from("<H", rest, 10)[0]  # the sub-format's first two bytes
        if tag != wave.WAVE_FORMAT_PCM or len(rest) < 2:
            raise wave.Error("format %d is not integer PCM" % tag)
        self._sampwidth = (struct.unpack_from("<H", rest)[0] + 7) // 8
        if not self._sampwidth or not self._nchannels:
            raise wave.Error("bad sample width or channel count")
        self._framesize = self._nchannels * self._sampwidth
        self._comptype = "NONE"
        self._compname = "not compressed"


def read_render(path):
    """(rate, channels, sample width in bytes, samples as a signed 32-bit
    array at full 32-bit scale, interleaved)."""
    try:
        with PcmReader(path) as w:
            rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
            data = w.readframes(w.getnframes())
    except FileNotFoundError:
        raise BadInput("no such file: %s" % path)
    except (wave.Error, EOFError, OSError) as e:
        raise BadInput("not a PCM WAV file: %s (%s)" % (path, e))
    if width not in (2, 3, 4):
        raise BadInput("%s: %d-bit samples (16-, 24- or 32-bit PCM only)" % (path, width * 8))
    count = len(data) // width
    data = data[: count * width]
    wide = bytearray(count * 4)  # little-endian: the sample's bytes at the top
    for k in range(width):
        wide[4 - width + k :: 4] = data[k::width]
    samples = array("i")
    samples.frombytes(bytes(wide))
    if sys.byteorder != "little":
        samples.byteswap()
    return rate, channels, width, samples


def spread(samples, channels, wanted):
    """A mono render as `wanted` identical channels."""
    if channels == wanted:
        return samples
    out = array("i", bytes(len(samples) * wanted * 4))
    for c in range(wanted):
        out[c::wanted] = samples
    return out


def load_pair(song_path, take_path):
    rate_a, ch_a, width_a, a = read_render(song_path)
    rate_b, ch_b, width_b, b = read_render(take_path)
    if rate_a != rate_b:
        raise BadInput("different sample rates: %d and %d" % (rate_a, rate_b))
    channels = max(ch_a, ch_b)
    if ch_a != ch_b and min(ch_a, ch_b) != 1:
        raise BadInput("different channel counts: %d and %d" % (ch_a, ch_b))
    a, b = spread(a, ch_a, channels), spread(b, ch_b, channels)
    # The shorter render is silent past its end.
    if len(a) < len(b):
        a.extend(array("i", bytes((len(b) - len(a)) * 4)))
    elif len(b) < len(a):
        b.extend(array("i", bytes((len(a) - len(b)) * 4)))
    return rate_a, channels, max(width_a, width_b), a, b


def peak_of_difference(a, b, lo, hi):
    """The largest |b - a| over samples lo..hi (32-bit scale)."""
    peak = 0
    for i in range(lo, hi, 1 << 18):  # in pieces, so a long song needs little memory
        j = min(hi, i + (1 << 18))
        diff = list(map(operator.sub, b[i:j], a[i:j]))
        peak = max(peak, max(diff), -min(diff))
    return peak


def to_db(peak):
    return SILENCE_DB if peak <= 0 else round(20.0 * math.log10(peak / FULL_SCALE), 2)


def read_job(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            job = json.load(f)
    except FileNotFoundError:
        raise BadInput("no such file: %s" % path)
    except (OSError, ValueError) as e:
        raise BadInput("job file is not JSON: %s (%s)" % (path, e))
    if not isinstance(job, list):
        raise BadInput("job file is not a list of ranges")
    ranges = []
    for item in job:
        if not isinstance(item, dict):
            raise BadInput("a range is not an object")
        try:
            a, b = float(item["a"]), float(item["b"])
        except (KeyError, TypeError, ValueError):
            raise BadInput("a range without numbers \"a\" and \"b\"")
        if not (math.isfinite(a) and math.isfinite(b)):
            raise BadInput("a range that is not finite")
        ranges.append((a, b))
    return ranges


def residuals(song_path, take_path, job_path):
    ranges = read_job(job_path)
    rate, channels, _, a, b = load_pair(song_path, take_path)
    frames = len(a) // channels
    ranks = []
    for start, end in ranges:
        lo = min(frames, max(0, int(round(start * rate))))
        hi = min(frames, max(0, int(round(end * rate))))
        peak = peak_of_difference(a, b, lo * channels, hi * channels)
        ranks.append({"a": start, "b": end, "db": to_db(peak)})
    return {"ok": 1, "ranks": ranks}


def write_null(song_path, take_path, out_path):
    rate, channels, width, a, b = load_pair(song_path, take_path)
    peak = peak_of_difference(a, b, 0, len(a))
    top, bottom = (1 << 31) - 1, -(1 << 31)
    diff = map(operator.sub, b, a)
    if peak > top:  # louder than full scale: clipped in the file, not in the reading
        diff = (min(top, max(bottom, d)) for d in diff)
    null = array("i", diff)
    if sys.byteorder != "little":
        null.byteswap()
    wide = null.tobytes()
    data = bytearray(len(null) * width)
    for k in range(width):
        data[k::width] = wide[4 - width + k :: 4]

    # Written beside the target and renamed over it, so a reader never sees half a file.
    folder = os.path.dirname(os.path.abspath(out_path))
    fd, temp = tempfile.mkstemp(prefix=".null_", suffix=".wav", dir=folder)
    try:
        with os.fdopen(fd, "wb") as raw, wave.open(raw, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(rate)
            w.writeframes(bytes(data))
        os.replace(temp, out_path)
    except OSError as e:
        os.unlink(temp)
        raise BadInput("could not write %s (%s)" % (out_path, e))
    return {"ok": 1, "peak_db": to_db(peak)}


def main(argv):
    null = len(argv) == 4 and argv[0] == "--null"
    marker = "NULL_WRITTEN " if null else "HUNK_RESIDUAL "
    if not null and len(argv) != 3:
        sys.stderr.write("usage: hunk_residual.py <song.wav> <take.wav> <job.json> | --null <song.wav> <take.wav> <out.wav>\n")
        return 2
    try:
        result = write_null(*argv[1:]) if null else residuals(*argv)
    except BadInput as e:
        print(marker + json.dumps({"ok": 0, "error": str(e)}))
        sys.stderr.write("error: %s\n" % e)
        return 1
    print(marker + json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
