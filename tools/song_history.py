#!/usr/bin/env python3
"""The history of one song for the time machine: one JSON line per commit
that touched songs/<song>.json, newest first, with what each version added
and removed against the version before it.

    song_history.py <song> [--limit N]

Keys of a line: sha, age, subject, path, epoch, kind (0 accept, 3 rejected
take, 4 revision, else 2), added and removed (notes, by their start, pitch
and length), mass (added + removed), beats (the version's length), touched
(track names) and strips: per touched track "n" (its name), "pr" (1 when the
track holds notes), "a" and "r" ([start, pitch, length] added and removed)
and "g" (one text: the track's notes per bar, one hex digit a bar).
Python standard library and git only; one clear line on failure."""
import argparse
import collections
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toolkit  # noqa: E402

KINDS = (("accept proposal on ", 0), ("reject take on ", 3), ("revise take on ", 4))


def git(root, *args):
    done = toolkit.run(["git", "-C", root] + list(args), timeout=120)
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else None


def version(root, sha, path):
    text = git(root, "show", "%s:%s" % (sha, path))
    if not text:
        return {}
    try:
        doc = json.loads(text)
    except (ValueError, RecursionError):
        return {}
    return doc if isinstance(doc, dict) else {}


def notes_by_track(doc):
    tracks = collections.OrderedDict()
    for t in doc.get("tracks", []) or []:
        if not isinstance(t, dict):
            continue
        name = str(t.get("name", ""))
        keys = []
        for n in toolkit.track_notes(doc, t):
            try:
                keys.append((round(float(n.get("start", 0)), 4), int(n.get("pitch", 60)), round(float(n.get("len", 0)), 4)))
            except (TypeError, ValueError):
                continue
        tracks.setdefault(name, []).extend(keys)
    return tracks


def density(keys, bars, per_bar):
    counts = [0] * max(1, bars)
    for start, _pitch, _length in keys:
        bar = int(start // per_bar) if per_bar > 0 else 0
        if 0 <= bar < len(counts):
            counts[bar] += 1
    return "".join("%x" % min(15, c) for c in counts)


def describe(root, sha, short, epoch, age, subject, path):
    now, before = version(root, sha, path), version(root, sha + "^", path)
    new_tracks, old_tracks = notes_by_track(now), notes_by_track(before)
    per_bar = toolkit.beats_per_bar(now) if now else 4.0
    try:
        bars = int(float(now.get("lengthBars", 0) or 0))
    except (TypeError, ValueError):
        bars = 0
    added = removed = 0
    touched, strips = [], []
    for name in list(new_tracks) + [n for n in old_tracks if n not in new_tracks]:
        new, old = collections.Counter(new_tracks.get(name, [])), collections.Counter(old_tracks.get(name, []))
        plus, minus = sorted((new - old).elements()), sorted((old - new).elements())
        if not plus and not minus:
            continue
        added += len(plus)
        removed += len(minus)
        touched.append(name)
        strips.append({"n": name, "pr": 1 if new_tracks.get(name) else 0,
                       "a": [[s, p, length] for s, p, length in plus], "r": [[s, p, length] for s, p, length in minus],
                       "g": [density(new_tracks.get(name, []), bars, per_bar)]})
    kind = next((k for prefix, k in KINDS if subject.startswith(prefix)), 2)
    return {"sha": short, "age": age, "subject": subject, "path": path, "epoch": epoch, "kind": kind,
            "added": added, "removed": removed, "mass": added + removed, "beats": bars * per_bar,
            "touched": touched, "strips": strips}


def main():
    parser = argparse.ArgumentParser(description="one JSON line per version of a song, newest first")
    parser.add_argument("song")
    parser.add_argument("--limit", type=int, default=150)
    args = parser.parse_args()
    root = toolkit.project_root()
    toolkit.song_file(root, args.song)  # refuses a name that is not plain
    path = "songs/%s.json" % args.song
    log = git(root, "log", "--format=%H%x1f%h%x1f%ct%x1f%ar%x1f%s", "-%d" % max(1, args.limit), "--", path)
    if log is None:
        toolkit.fail("git could not list the history of %s" % path)
    for line in log.splitlines():
        parts = line.split("\x1f", 4)
        if len(parts) != 5:
            continue
        sha, short, epoch, age, subject = parts
        try:
            epoch = int(epoch)
        except ValueError:
            epoch = 0
        sys.stdout.write(json.dumps(describe(root, sha, short, epoch, age, subject, path)) + "\n")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
