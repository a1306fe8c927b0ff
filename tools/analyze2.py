#!/usr/bin/env python3
"""Integrated loudness and true peak of a WAV with ffmpeg's ebur128 filter.

    analyze2.py <wav>
prints {"lufs_integrated": I, "true_peak_db": P}."""
import json
import os
import re
import sys

from toolkit import fail, run


def measure(wav):
    if not os.path.isfile(wav):
        fail("no such file: %s" % wav)
    done = run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", wav,
                "-filter_complex", "ebur128=peak=true", "-f", "null", "-"])
    log = done.stderr.decode("utf-8", "replace")
    integrated = re.findall(r"^\s*I:\s*(-?[0-9.]+|-inf)\s*LUFS", log, re.MULTILINE)
    peak = re.findall(r"^\s*Peak:\s*(-?[0-9.]+|-inf)\s*dBFS", log, re.MULTILINE)
    if done.returncode != 0 or not integrated:
        last = log.strip().splitlines()[-1] if log.strip() else "no output"
        fail("ffmpeg could not measure %s: %s" % (wav, last))
    number = lambda t: None if t == "-inf" else float(t)
    return {"lufs_integrated": number(integrated[-1]), "true_peak_db": number(peak[-1]) if peak else None}


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: analyze2.py <wav>")
    print(json.dumps(measure(sys.argv[1])))
