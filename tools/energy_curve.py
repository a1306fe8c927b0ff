#!/usr/bin/env python3
"""The song's energy per bar (0..1): the notes' velocity times length in each
bar, pattern clips expanded, scaled to the loudest bar.

    energy_curve.py <song>
prints one line: ENERGY_JSON {"curve": [...]}"""
import json
import math
import sys

from toolkit import beats_per_bar, fail, project_root, read_json, song_file, track_notes


def curve(doc):
    bar = beats_per_bar(doc)
    notes = [n for t in doc.get("tracks", []) if isinstance(t, dict) and not t.get("muted") for n in track_notes(doc, t)]
    last = max([float(n.get("start", 0)) + float(n.get("len", 0.25)) for n in notes] + [0.0])
    bars = max(int(doc.get("lengthBars", 0) or 0), int(math.ceil(last / bar)), 1)
    energy = [0.0] * bars
    for n in notes:
        index = int(float(n.get("start", 0)) // bar)
        if 0 <= index < bars:
            energy[index] += float(n.get("vel", 0.8)) * float(n.get("len", 0.25))
    peak = max(energy) or 1.0
    return [round(e / peak, 4) for e in energy]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: energy_curve.py <song>")
    doc = read_json(song_file(project_root(), sys.argv[1]), "song")
    print("ENERGY_JSON " + json.dumps({"curve": curve(doc)}))
