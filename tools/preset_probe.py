#!/usr/bin/env python3
"""preset_probe.py <plug-in> <name>: renders a short example of a sound so
that it can be heard before it is chosen. For the plug-in "__faust__" the
name is a built-in instrument: two seconds of it (a phrase, or hits for a drum
name) rendered by the project's renderer into songs/.preview/<name>.wav
(reused when present), whose path is the last line printed. Any other plug-in
cannot be rendered on this machine: one line says so, exit status 1."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import SAFE_NAME, fail, project_root, run, write_whole  # noqa: E402

DRUM_WORDS = ("kick", "snare", "hat", "clap", "perc", "808", "drum", "909", "rim", "shaker", "tom",
              "cymbal", "clave", "timpani", "conga", "tabla", "cowbell")


def renderer(root):
    env = os.environ.get("MIVODAW_KESTRUN", "")
    build = os.path.join(root, "app", "build", "kestrun_artefacts")
    for path in ([env] if env else [os.path.join(build, "Release", "kestrun"), os.path.join(build, "kestrun")]):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    return None


def example_notes(name):
    """Two seconds at 120 BPM: four beats."""
    if any(w in name.lower() for w in DRUM_WORDS):
        return [{"start": b * 0.5, "len": 0.25, "pitch": 36, "vel": 0.9} for b in range(8)]
    phrase = [60, 64, 67, 72, 67, 64, 60, 55]
    return [{"start": i * 0.5, "len": 0.45, "pitch": p, "vel": 0.8} for i, p in enumerate(phrase)]


def main():
    if len(sys.argv) != 3:
        fail("usage: preset_probe.py <plug-in> <name>")
    plugin, name = sys.argv[1], sys.argv[2]
    if plugin != "__faust__":
        fail("cannot render %r of %r: that plug-in is not on this machine" % (name, plugin))
    if not SAFE_NAME.fullmatch(name):
        fail("refused the instrument name %r (only letters, digits, _ and -)" % name)
    root = project_root()
    folder = os.path.join(root, "songs", ".preview")
    wav = os.path.join(folder, name + ".wav")
    if os.path.isfile(wav) and os.path.getsize(wav) > 44:
        print(wav)
        return
    kestrun = renderer(root)
    if kestrun is None:
        fail("no renderer here (build kestrun or set MIVODAW_KESTRUN)")
    os.makedirs(folder, exist_ok=True)
    song = {"version": 1, "bpm": 120, "lengthBars": 1,
            "tracks": [{"name": name, "source": {"kind": "faust", "id": name}, "notes": example_notes(name)}]}
    song_path = os.path.join(folder, name + ".json")
    write_whole(song_path, json.dumps(song, indent=2) + "\n")
    done = run([kestrun, "render", song_path, wav], timeout=120)
    if done.returncode != 0 or not os.path.isfile(wav):
        fail("render failed: %s" % done.stderr.decode("utf-8", "replace").strip()[-200:])
    print(wav)


if __name__ == "__main__":
    main()
