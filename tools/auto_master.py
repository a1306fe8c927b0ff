#!/usr/bin/env python3
"""The auto-master: converges the master chain of a working copy of a song
toward its genre's loudness target.

    auto_master.py <working copy.json> [--genre G]

Up to 8 passes: the copy is rendered to the ".wav" beside it, measured and
judged (as master_report.py); the master "limiter" entry's "drive" (-12..12,
the entry added with "ceiling" -1 when missing) moves toward the target's
loudness, and "masterGainDb" is lowered only while the mix stays too loud
with the drive at its floor. Prints one JSON object: {"master",
"masterGainDb", "report", "pass", "before": {"lufs"}, "after": {"lufs"},
"target", "iterations", "moves"}, or {"error": ...}."""
import json
import os
import sys

from master_report import GENRES, ToolError, measure_song, parse_args
from toolkit import project_root, write_song

MAX_PASSES = 8


def limiter_of(doc, moves):
    master = doc.setdefault("master", [])
    if not isinstance(master, list):
        raise ToolError("the song's master is not a list")
    for entry in master:
        if isinstance(entry, dict) and entry.get("type") == "limiter":
            entry.setdefault("params", {})
            entry["params"].setdefault("ceiling", -1.0)
            entry["params"].setdefault("drive", 0.0)
            return entry
    entry = {"type": "limiter", "params": {"ceiling": -1.0, "drive": 0.0}}
    master.append(entry)
    moves.append("added a master limiter (ceiling -1 dB)")
    return entry


def converge(root, work, genre):
    try:
        with open(work, "r", encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError, RecursionError) as e:
        raise ToolError("could not read the working copy: %s" % e)
    if not isinstance(doc, dict):
        raise ToolError("the working copy is not a song")
    wav = os.path.splitext(work)[0] + ".wav"
    lo, hi = GENRES.get(genre, GENRES["generic"])["lufs"]
    aim = (lo + hi) / 2.0
    moves = []
    limiter = limiter_of(doc, moves)
    write_song(work, doc)
    report = measure_song(root, work, genre, wav)
    before = report["metrics"]["lufs"]
    passes = 1
    while not report["pass"] and passes < MAX_PASSES:
        lufs = report["metrics"]["lufs"]
        if lo <= lufs <= hi:
            break  # loudness is in; what fails is at the source
        params = limiter["params"]
        drive = float(params.get("drive", 0.0))
        step = max(-6.0, min(6.0, aim - lufs))
        new_drive = max(-12.0, min(12.0, drive + step))
        if new_drive != drive:
            params["drive"] = round(new_drive, 2)
            moves.append("limiter drive %+.1f -> %+.1f dB (pass %d: %.1f LUFS, aim %.1f)" % (drive, new_drive, passes, lufs, aim))
        elif lufs > hi:
            gain = float(doc.get("masterGainDb", 0.0))
            doc["masterGainDb"] = round(gain - min(6.0, lufs - aim), 2)
            moves.append("master gain %+.1f -> %+.1f dB (still too loud)" % (gain, doc["masterGainDb"]))
        else:
            break  # nothing left to move
        write_song(work, doc)
        report = measure_song(root, work, genre, wav)
        passes += 1
    return {"master": doc.get("master", []), "masterGainDb": doc.get("masterGainDb", 0.0), "report": report,
            "pass": report["pass"], "before": {"lufs": before}, "after": {"lufs": report["metrics"]["lufs"]},
            "target": report["target"], "iterations": passes, "moves": moves}


def main():
    try:
        work, genre = parse_args(sys.argv[1:], "usage: auto_master.py <working copy.json> [--genre G]")
        if not work.endswith(".json") or not os.path.isfile(work):
            raise ToolError("no such working copy: %s" % work)
        print(json.dumps(converge(project_root(), os.path.abspath(work), genre)))
    except ToolError as e:
        print(json.dumps({"error": str(e)}))
    except SystemExit as e:
        print(json.dumps({"error": "auto-master stopped (%s)" % e}))


if __name__ == "__main__":
    main()
