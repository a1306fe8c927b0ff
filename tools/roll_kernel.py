#!/usr/bin/env python3
"""Note kernels of the piano roll.

    roll_kernel.py humanize <song.json> <track> <seed> <i>...
answers {"notes": [{"i", "start", "vel"}...]}: each chosen note moved by up to
0.02 beats and its velocity scaled by up to 8 %, the same for the same seed;
or {"error": text}."""
import json
import random
import sys


def answer(obj):
    print(json.dumps(obj))
    sys.exit(0)


def humanize(notes, indices, seed):
    rng = random.Random("humanize:" + seed)
    out = []
    for i in indices:
        if not 0 <= i < len(notes):
            continue
        n = notes[i]
        start = max(0.0, float(n.get("start", 0)) + rng.uniform(-0.02, 0.02))
        vel = min(1.0, max(0.0, float(n.get("vel", 0.8)) * (1.0 + rng.uniform(-0.08, 0.08))))
        out.append({"i": i, "start": round(start, 6), "vel": round(vel, 6)})
    return out


def main(argv):
    if len(argv) < 5:
        answer({"error": "usage: roll_kernel.py <kernel> <song.json> <track> <param> <i>..."})
    kernel, path, track, param = argv[0], argv[1], argv[2], argv[3]
    if kernel != "humanize":
        answer({"error": "no kernel named %s" % kernel})
    try:
        with open(path, "r", encoding="utf-8") as f:
            doc = json.load(f)
        notes = doc["tracks"][int(track)]["notes"]
        indices = [int(i) for i in argv[4:]]
    except (OSError, ValueError, KeyError, IndexError, TypeError, RecursionError) as e:
        answer({"error": "could not read the staged song: %s" % e.__class__.__name__})
    answer({"notes": humanize(notes, indices, param)})


if __name__ == "__main__":
    main(sys.argv[1:])
