#!/usr/bin/env python3
"""STAND-IN: a finished song as audio, into a session.

    stems_import.py <audio> <name> [--instruments original]
No stem separation or transcription is installed on this machine: the audio
is decoded with ffmpeg into songs/media/<name>_mix.wav (44.1 kHz stereo) and
songs/<name>.json gets one audio track holding the whole mix. Progress goes to
import_progress.json in the exchange folder."""
import json
import math
import os
import sys
import time
import wave

from toolkit import exchange_folder, fail, project_root, run, song_file, write_song, write_whole


def progress(root, stage, pct, detail):
    record = {"ts": time.time(), "stage": stage, "pct": pct, "detail": detail}
    try:
        write_whole(os.path.join(exchange_folder(root), "import_progress.json"), json.dumps(record))
    except OSError:
        pass  # progress is a courtesy; the import goes on


def main(argv):
    original = argv[2:] == ["--instruments", "original"]
    if len(argv) not in (2, 4) or (len(argv) == 4 and not original):
        fail("usage: stems_import.py <audio> <name> [--instruments original]")
    audio, name = argv[0], argv[1]
    root = project_root()
    song = song_file(root, name)
    if not os.path.isfile(audio):
        fail("no such file: %s" % audio)

    print("stand-in importer: no stem separation on this machine - the whole mix lands on one audio track")
    progress(root, "decoding", 0.1, os.path.basename(audio))
    media = os.path.join(root, "songs", "media")
    os.makedirs(media, exist_ok=True)
    target = os.path.join(media, name + "_mix.wav")
    part = os.path.join(media, name + "_mix.part.wav")
    done = run(["ffmpeg", "-nostdin", "-loglevel", "error", "-nostats", "-y", "-i", audio, "-ar", "44100", "-ac", "2", part])
    if done.returncode != 0 or not os.path.isfile(part):
        reason = done.stderr.decode("utf-8", "replace").strip().splitlines()
        fail("ffmpeg could not decode %s: %s" % (audio, reason[-1] if reason else "no output"))
    try:
        with wave.open(part, "rb") as w:
            seconds = w.getnframes() / float(w.getframerate())
    except (wave.Error, EOFError) as e:
        os.remove(part)
        fail("the decoded file is not readable: %s" % e)
    os.replace(part, target)

    bpm = 120.0
    beats = seconds * bpm / 60.0
    doc = {"version": 2, "bpm": bpm, "lengthBars": max(1, int(math.ceil(beats / 4.0))),
           "provenance": {"importedFrom": os.path.basename(audio), "standIn": "no stem separation installed",
                          "instruments": "original" if original else "re-recorded"},
           "tracks": [{"name": "Mix", "source": {"kind": "audio"}, "notes": [],
                       "audioClips": [{"file": os.path.relpath(target, root), "startBeat": 0.0, "lengthBeats": round(beats, 6)}]}]}
    progress(root, "writing the session", 0.95, name)
    write_song(song, doc)
    progress(root, "done", 1.0, name)
    print("wrote songs/%s.json: one audio track of %.1f s" % (name, seconds))


if __name__ == "__main__":
    main(sys.argv[1:])
