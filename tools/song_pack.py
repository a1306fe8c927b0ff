#!/usr/bin/env python3
"""A song and every file it uses, in one archive.

    song_pack.py pack <song> <out.zip>
packs songs/<song>.json and each file the song names (audio clips, launcher
slots, SFZ instruments) found under the project root, with their paths
relative to the root. A name that leads outside the root is left out, with
one line saying so."""
import os
import sys
import zipfile

from toolkit import fail, project_root, read_json, song_file, under_root


def named_files(doc):
    for t in doc.get("tracks", []):
        if not isinstance(t, dict):
            continue
        source = t.get("source")
        if isinstance(source, dict) and source.get("sfz"):
            yield str(source["sfz"])
        for clip in t.get("audioClips", []) or []:
            if isinstance(clip, dict) and clip.get("file"):
                yield str(clip["file"])
        for slot in t.get("slots", []) or []:
            if isinstance(slot, dict) and slot.get("audioFile"):
                yield str(slot["audioFile"])


def pack(name, out):
    root = project_root()
    song = song_file(root, name)
    doc = read_json(song, "song")
    tmp = out + ".tmp%d" % os.getpid()
    packed = 0
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(song, os.path.relpath(song, root))
        for named in sorted(set(named_files(doc))):
            path = under_root(root, named)
            if path is None:
                print("left out %s: it leads outside the project" % named)
            elif not os.path.isfile(path):
                print("left out %s: no such file" % named)
            else:
                z.write(path, os.path.relpath(path, os.path.realpath(root)))
                packed += 1
    os.replace(tmp, out)
    print("packed %s with %d files -> %s" % (name, packed, os.path.basename(out)))


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "pack":
        fail("usage: song_pack.py pack <song> <out.zip>")
    pack(sys.argv[2], sys.argv[3])
