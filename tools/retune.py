#!/usr/bin/env python3
"""retune.py: the tune lab's tool. Corrects the pitch of a recorded take
against the song's harmony and writes the tuned audio and a report.

    retune.py <source> <tuned.wav> --song <song.json> --track <name>
              --style transparent|natural|hard|tpain --strength <0..1>
              --report <report.json> [--f0 fcpe] [--guide-track <name>]
              [--region <start beat> <end beat>]

No pitch tracker is installed on this machine, so this is a stand-in: it
renders the source through the program's own chord-following retuner (the
"fx_retune" insert, as the LIVE switch sets it: amount = strength, 4 ms for
hard and tpain, 40 ms for natural and transparent) with the project's
renderer, in a temporary one-track song with the song's tempo, key and
chords, and cut to the source's length. The report lists no notes
("stats" counts 0, "resynth_pct" 100, "stand_in": true). --f0, --guide-track
and --region are accepted and left unused (one line says so).

The tuned audio is written through a temporary name and renamed; the report
is written after it. Without the renderer, or when a render fails, one line
says why and neither file is written (exit status 1)."""
import argparse
import json
import os
import shutil
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import project_root, run, write_whole  # noqa: E402

STYLES = {"transparent": 40.0, "natural": 40.0, "hard": 4.0, "tpain": 4.0}


def renderer(root):
    env = os.environ.get("MIVODAW_KESTRUN", "")
    path = env or os.path.join(root, "app", "build", "kestrun_artefacts", "Release", "kestrun")
    return path if os.path.isfile(path) and os.access(path, os.X_OK) else None


def stop(message):
    sys.stderr.write("retune: %s\n" % message)
    sys.exit(1)


def source_seconds(path):
    """The source's length in seconds: the WAV header, else ffprobe."""
    try:
        with wave.open(path, "rb") as w:
            return w.getnframes() / float(w.getframerate())
    except (wave.Error, EOFError, OSError, ZeroDivisionError):
        pass
    done = run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path], timeout=60)
    try:
        return float(done.stdout.decode("utf-8", "replace").strip())
    except ValueError:
        stop("cannot read the length of %s" % path)


def read_song(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError, RecursionError) as e:
        stop("cannot read the song %s: %s" % (path, e))
    if not isinstance(doc, dict):
        stop("the song %s is not a JSON object" % path)
    return doc


def cut_to(rendered, target, seconds):
    """The first `seconds` of the render into `target` (PCM WAV through the
    standard library, anything else through ffmpeg)."""
    try:
        with wave.open(rendered, "rb") as r:
            frames = min(r.getnframes(), int(round(seconds * r.getframerate())))
            params = r.getparams()
            data = r.readframes(frames)
        with wave.open(target, "wb") as w:
            w.setparams(params)
            w.writeframes(data)
        return
    except (wave.Error, EOFError):
        pass
    done = run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", rendered,
                "-t", "%.6f" % seconds, "-f", "wav", target], timeout=600)
    if done.returncode != 0 or not os.path.isfile(target):
        raise OSError("ffmpeg could not cut the render")


def main():
    p = argparse.ArgumentParser(prog="retune.py", description="tune a take against the song's harmony")
    p.add_argument("source")
    p.add_argument("tuned")
    p.add_argument("--song", required=True)
    p.add_argument("--track", required=True)
    p.add_argument("--style", required=True, choices=sorted(STYLES))
    p.add_argument("--strength", required=True, type=float)
    p.add_argument("--report", required=True)
    p.add_argument("--f0")
    p.add_argument("--guide-track")
    p.add_argument("--region", nargs=2, type=float, metavar=("START", "END"))
    a = p.parse_args()

    unused = [name for name, v in (("--f0", a.f0), ("--guide-track", a.guide_track), ("--region", a.region)) if v]
    if unused:
        print("retune: %s unused by this stand-in (no pitch tracker here)" % ", ".join(unused))

    root = project_root()
    kestrun = renderer(root)
    if kestrun is None:
        stop("no renderer here (build kestrun or set MIVODAW_KESTRUN) - nothing written")
    source = os.path.abspath(a.source)
    if not os.path.isfile(source):
        stop("no such source: %s" % source)
    song = read_song(a.song)
    try:
        bpm = float(song.get("bpm", 120.0))
    except (TypeError, ValueError):
        bpm = 120.0
    if not 1.0 <= bpm <= 999.0:
        bpm = 120.0
    seconds = source_seconds(source)
    if not seconds > 0:
        stop("the source %s holds no audio" % source)
    beats = seconds * bpm / 60.0
    strength = min(1.0, max(0.0, a.strength))

    one_track = {
        "version": 1,
        "bpm": bpm,
        "key": song.get("key", "") if isinstance(song.get("key", ""), str) else "",
        "lengthBars": int(beats // 4) + 2,
        "tracks": [{
            "name": a.track,
            "source": {"kind": "audio", "id": ""},
            "audioClips": [{"file": source, "startBeat": 0.0, "lengthBeats": beats}],
            "fx": [{"id": "fx_retune", "params": {"amount": strength, "retuneMs": STYLES[a.style]}}],
            "notes": [],
        }],
    }
    if isinstance(song.get("chords"), list):
        one_track["chords"] = song["chords"]

    tuned = os.path.abspath(a.tuned)
    report = os.path.abspath(a.report)
    work = tempfile.mkdtemp(prefix="retune_")
    staged = "%s.tmp%d.wav" % (tuned, os.getpid())
    try:
        song_path = os.path.join(work, "retune.json")
        rendered = os.path.join(work, "retune.wav")
        with open(song_path, "w", encoding="utf-8") as f:
            json.dump(one_track, f)
        done = run([kestrun, "render", song_path, rendered], timeout=900)
        if done.returncode != 0 or not os.path.isfile(rendered):
            lines = (done.stdout + done.stderr).decode("utf-8", "replace").strip().splitlines()
            stop("render failed: %s - nothing written" % (lines[-1] if lines else "no output"))
        os.makedirs(os.path.dirname(tuned), exist_ok=True)
        cut_to(rendered, staged, seconds)
        os.replace(staged, tuned)
    except OSError as e:
        stop("could not write %s: %s - nothing written" % (tuned, e))
    finally:
        if os.path.exists(staged):
            os.remove(staged)
        shutil.rmtree(work, ignore_errors=True)

    doc = {
        "stats": {"corrected": 0, "events": 0, "median_abs_cents_off": 0, "resynth_pct": 100},
        "notes": [],
        "style": a.style,
        "strength": round(strength, 4),
        "stand_in": True,
    }
    try:
        write_whole(report, json.dumps(doc, indent=2) + "\n")
    except OSError as e:
        os.remove(tuned)
        stop("could not write %s: %s - nothing written" % (report, e))
    print("retune: %s -> %s (%s, strength %.2f)" % (os.path.basename(source), tuned, a.style, strength))


if __name__ == "__main__":
    main()
