#!/usr/bin/env python3
"""One chord per bar of a song, voted from the pitch classes that sound in
the bar: every note of every pitched track (pattern clips expanded, muted and
drum tracks left out) weighs its velocity times the time it sounds there. The
bar takes the major or minor triad whose three notes weigh most, when at
least two of them sound; else "N.C.".

    chordvote.py <song> --all
prints one line: CHORDS_JSON {"chords": [{"bar": 1, "chord": "Am", "conf": 0.8}, ...]}"""
import json
import math
import re
import sys

from toolkit import beats_per_bar, fail, project_root, read_json, song_file, track_notes

NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"]
DRUMS = re.compile(r"kick|snare|hat|clap|drum|perc|tom|ride|crash|cym|shaker|rim", re.IGNORECASE)
MAX_BARS = 100000


def pitched(track):
    if not isinstance(track, dict) or track.get("muted"):
        return False
    source = track.get("source") if isinstance(track.get("source"), dict) else {}
    words = " ".join(str(x) for x in (track.get("name", ""), source.get("id", ""), source.get("kind", "")))
    return source.get("kind") not in ("audio", "sample") and not DRUMS.search(words)


def bar_weights(doc):
    bar = beats_per_bar(doc)
    bars = min(max(int(math.ceil(float(doc.get("lengthBars", 0) or 0))), 1), MAX_BARS)
    weights = [[0.0] * 12 for _ in range(bars)]
    for track in doc.get("tracks", []) or []:
        if not pitched(track):
            continue
        for n in track_notes(doc, track):
            try:
                start = float(n.get("start", 0))
                end = start + max(float(n.get("len", 0.25)), 0.0)
                pc = int(n.get("pitch", 60)) % 12
                vel = float(n.get("vel", 0.8))
            except (TypeError, ValueError, OverflowError):
                continue
            if not (math.isfinite(start) and math.isfinite(end) and math.isfinite(vel)):
                continue
            first = max(int(start // bar), 0)
            last = min(int(math.ceil(end / bar)), bars)
            for b in range(first, last):
                overlap = min(end, (b + 1) * bar) - max(start, b * bar)
                if overlap > 0:
                    weights[b][pc] += vel * overlap
    return weights


def vote(weights):
    total = sum(weights)
    best, best_score = None, 0.0
    for root in range(12):
        for third, suffix in ((4, ""), (3, "m")):
            tones = (root, (root + third) % 12, (root + 7) % 12)
            if sum(1 for t in tones if weights[t] > 0) < 2 or weights[root] <= 0:
                continue
            score = sum(weights[t] for t in tones)
            if score > best_score:
                best, best_score = NAMES[root] + suffix, score
    if best is None or total <= 0:
        return "N.C.", 0.0
    return best, round(best_score / total, 2)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] != "--all":
        fail("usage: chordvote.py <song> --all")
    doc = read_json(song_file(project_root(), sys.argv[1]), "song")
    if not isinstance(doc, dict):
        fail("the song is not a JSON object")
    chords = []
    for index, w in enumerate(bar_weights(doc)):
        chord, conf = vote(w)
        chords.append({"bar": index + 1, "chord": chord, "conf": conf})
    print("CHORDS_JSON " + json.dumps({"chords": chords}))
