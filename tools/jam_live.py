#!/usr/bin/env python3
"""jam_live.py <genre> <vibe> --phrases N --name NAME --human FILE --follow F
[--bpm B] [--key K]: a small stand-in band for the live jam.

It plays two bars of drums and bass at a time in the genre, each phrase
rendered ahead by the project's renderer (MIVODAW_KESTRUN, else the build
folder's kestrun) into songs/.jamlive_ipc/, and tells the window through
songs/.jamlive_ipc/live.jsonl: "session" first, a "phrase_ready" per phrase,
a "decide" naming the human notes read from FILE since the last phrase, a
"punch_ready" (a bass answer inside the next phrase) after the human played
mid-phrase, and "vibe_change" when vibe.txt changes. When the stop file holds
"1" (or after N phrases; N 0 plays until stopped, at most 256) it lets the
phrase playing finish, writes songs/NAME.json whole and sends "done".

The genre and the vibe are data only: they never name a file. Everything it
writes is under songs/. It ends with its parent."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import SAFE_NAME, fail, project_root, run, write_song, write_whole  # noqa: E402

MAX_PHRASES = 256
BARS = 2

# Tempo, kick, snare (or clap) and hat steps of one bar in sixteenths, and
# the bass line's steps and scale degrees, by a word of the genre.
STYLES = [
    ("house", 124, [0, 4, 8, 12], [4, 12], [2, 6, 10, 14], [(0, 0), (3, 0), (6, 7), (10, 0), (14, 5)]),
    ("techno", 130, [0, 4, 8, 12], [12], [2, 6, 10, 14], [(0, 0), (2, 0), (6, 0), (8, 0), (10, 3), (14, 0)]),
    ("lofi", 84, [0, 7, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [(0, 0), (7, 3), (10, 5)]),
    ("hip", 90, [0, 7, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [(0, 0), (7, 3), (10, 5)]),
    ("trap", 140, [0, 6, 11], [8], [0, 2, 3, 4, 6, 8, 10, 11, 12, 14], [(0, 0), (6, 0), (11, -2)]),
    ("drum", 172, [0, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [(0, 0), (10, 3)]),
    ("rock", 118, [0, 8, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [(0, 0), (4, 0), (8, 5), (12, 7)]),
    ("funk", 104, [0, 3, 10], [4, 12], [0, 1, 2, 4, 6, 8, 9, 10, 12, 14], [(0, 0), (3, 0), (6, 7), (9, 10), (12, 5)]),
]
DEFAULT_STYLE = ("", 110, [0, 8], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [(0, 0), (8, 5)])
NOTE_NAMES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
VIBE_ENERGY = {"build": 0.6, "peak": 1.0, "breakdown": 0.3, "wave": 0.7, "steady": 0.6}


def style_for(genre):
    g = genre.lower()
    for style in STYLES:
        if style[0] in g:
            return style
    return DEFAULT_STYLE


def key_root(key):
    """The bass's root note (MIDI, second octave) of a key such as "A minor"."""
    k = (key or "").strip().lower()
    if not k or k[0] not in NOTE_NAMES:
        return 33
    pc = NOTE_NAMES[k[0]]
    if len(k) > 1 and k[1] in "#b":
        pc += 1 if k[1] == "#" else -1
    return 24 + pc % 12


def parse_args(argv):
    if len(argv) < 2:
        fail("usage: jam_live.py <genre> <vibe> --phrases N --name NAME --human FILE --follow F [--bpm B] [--key K]")
    opts = {"genre": argv[0], "vibe": argv[1], "phrases": 0, "name": "_jamlive", "human": "", "follow": 0.6,
            "bpm": None, "key": ""}
    i = 2
    while i < len(argv):
        flag = argv[i]
        if flag not in ("--phrases", "--name", "--human", "--follow", "--bpm", "--key") or i + 1 >= len(argv):
            fail("unknown or incomplete option %r" % flag)
        value = argv[i + 1]
        try:
            if flag == "--phrases":
                opts["phrases"] = max(0, min(MAX_PHRASES, int(value)))
            elif flag == "--follow":
                opts["follow"] = max(0.0, min(1.0, float(value)))
            elif flag == "--bpm":
                opts["bpm"] = max(30.0, min(300.0, float(value)))
            else:
                opts[flag[2:]] = value
        except ValueError:
            fail("%s needs a number, not %r" % (flag, value))
        i += 2
    if not SAFE_NAME.fullmatch(opts["name"]):
        fail("refused the session name %r (only letters, digits, _ and -)" % opts["name"])
    return opts


def renderer(root):
    env = os.environ.get("MIVODAW_KESTRUN", "")
    build = os.path.join(root, "app", "build", "kestrun_artefacts")
    for path in ([env] if env else [os.path.join(build, "Release", "kestrun"), os.path.join(build, "kestrun")]):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    return None


def phrase_tracks(style, root_note, energy, offset_beats, answer=False):
    """Two bars of drums and bass from `offset_beats` on, as song tracks."""
    _, _, kicks, snares, hats, bass = style
    step = 0.25
    kick, snare, hat, low = [], [], [], []
    for bar in range(BARS):
        base = offset_beats + bar * 4
        for s in kicks:
            kick.append({"start": base + s * step, "len": 0.25, "pitch": 36, "vel": round(0.7 + 0.25 * energy, 2)})
        for s in snares:
            snare.append({"start": base + s * step, "len": 0.25, "pitch": 38, "vel": round(0.55 + 0.3 * energy, 2)})
        for s in hats if energy >= 0.45 else hats[::2]:
            hat.append({"start": base + s * step, "len": 0.125, "pitch": 42, "vel": round(0.35 + 0.3 * energy, 2)})
        for s, degree in bass:
            lift = 12 if answer and bar == BARS - 1 else 0
            low.append({"start": base + s * step, "len": 0.45, "pitch": root_note + degree + lift,
                        "vel": round(0.6 + 0.3 * energy, 2)})
    return [
        {"name": "jam kick", "source": {"kind": "faust", "id": "kick_808"}, "notes": kick},
        {"name": "jam snare", "source": {"kind": "faust", "id": "clap_909"}, "notes": snare},
        {"name": "jam hat", "source": {"kind": "faust", "id": "hat_tight"}, "notes": hat},
        {"name": "jam bass", "source": {"kind": "faust", "id": "bass_warm"}, "notes": low},
    ]


def render(kestrun, folder, stem, bpm, tracks):
    song_path = os.path.join(folder, stem + ".json")
    wav = os.path.join(folder, stem + ".wav")
    write_whole(song_path, json.dumps({"version": 1, "bpm": bpm, "lengthBars": BARS, "tracks": tracks}, indent=1) + "\n")
    done = run([kestrun, "render", song_path, wav], timeout=120)
    if done.returncode != 0 or not os.path.isfile(wav):
        fail("render failed: %s" % done.stderr.decode("utf-8", "replace").strip()[-200:])
    return wav


class Events:
    def __init__(self, path):
        self.path = path
        with open(path, "w", encoding="utf-8"):
            pass

    def send(self, **fields):
        with open(self.path, "a", encoding="utf-8") as f:
            f.write(json.dumps(fields) + "\n")
            f.flush()


class HumanNotes:
    """New whole lines of the human-notes file since the last read."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = b""

    def read(self):
        if not self.path:
            return []
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read(1 << 20)
        except OSError:
            return []
        self.offset += len(data)
        data = self.rest + data
        lines = data.split(b"\n")
        self.rest = lines.pop()
        notes = []
        for line in lines:
            try:
                note = json.loads(line.decode("utf-8"))
            except (ValueError, UnicodeDecodeError):
                continue
            if isinstance(note, dict) and isinstance(note.get("pitch"), (int, float)):
                notes.append(note)
        return notes


def read_text(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            return f.read(64).strip()
    except (OSError, UnicodeDecodeError):
        return ""


def main():
    opts = parse_args(sys.argv[1:])
    root = project_root()
    songs = os.path.join(root, "songs")
    folder = os.path.join(songs, ".jamlive_ipc")
    os.makedirs(folder, exist_ok=True)
    kestrun = renderer(root)
    if kestrun is None:
        fail("no renderer here (build kestrun or set MIVODAW_KESTRUN)")

    style = style_for(opts["genre"])
    bpm = opts["bpm"] or float(style[1])
    key = opts["key"] or "A minor"
    root_note = key_root(key)
    phrase_dur = BARS * 4 * 60.0 / bpm
    limit = opts["phrases"] or MAX_PHRASES
    stop_file = os.path.join(folder, "stop")
    vibe_file = os.path.join(folder, "vibe.txt")
    parent = os.getppid()

    events = Events(os.path.join(folder, "live.jsonl"))
    events.send(ev="session", bpm=bpm, phrases=opts["phrases"], phrase_dur=round(phrase_dur, 4), genre=opts["genre"],
                key=key)
    human = HumanNotes(opts["human"])
    vibe = opts["vibe"].lower()
    played_tracks = phrase_tracks(style, root_note, 0.0, 0.0)
    for t in played_tracks:
        t["notes"] = []

    sent = 0
    t0 = None
    heard_since = []
    punched = set()
    ending = False
    last = None  # phrases heard once the band ends
    while True:
        if os.getppid() != parent:
            return  # the window went away
        now = time.monotonic()
        playing = 0 if t0 is None else int((now - t0) // phrase_dur)
        if not ending and read_text(stop_file) == "1":
            ending = True
            last = 0 if t0 is None else min(sent, playing + 1)
        new_vibe = read_text(vibe_file).lower()
        if new_vibe and new_vibe != vibe:
            vibe = new_vibe
            events.send(ev="vibe_change", vibe=vibe)
        notes = human.read()
        heard_since.extend(notes)
        if notes and t0 is not None and sent > playing + 1 and (playing + 1) not in punched:
            # The human played while a phrase sounds: the band answers inside the next one.
            k = playing + 1
            punched.add(k)
            tracks = phrase_tracks(style, root_note, VIBE_ENERGY.get(vibe, 0.6), 0.0, answer=True)
            wav = render(kestrun, folder, "punch_%d" % k, bpm, tracks)
            events.send(ev="punch_ready", phrase=k, wav=wav, at_beat=k * BARS * 4 + BARS * 2, dur_s=round(phrase_dur / 2, 4))

        done_sending = ending or sent >= limit
        if not done_sending and (t0 is None or sent < playing + 2):
            energy = VIBE_ENERGY.get(vibe, 0.6)
            if vibe == "build":
                energy = min(1.0, 0.4 + 0.1 * sent)
            elif vibe == "wave":
                energy = 0.5 + 0.4 * (sent % 4 in (1, 2))
            repeat = vibe == "steady" and sent >= 2 and sent % 4 in (2, 3)
            if repeat:
                wav = os.path.join(folder, "phrase_%d.wav" % (sent - 2))
            else:
                wav = render(kestrun, folder, "phrase_%d" % sent, bpm, phrase_tracks(style, root_note, energy, 0.0))
            for mine, part in zip(played_tracks, phrase_tracks(style, root_note, energy, sent * BARS * 4.0)):
                mine["notes"].extend(part["notes"])
            if sent > 0:
                pitches = [int(n["pitch"]) for n in heard_since]
                events.send(ev="decide", phrase=sent - 1, human=({"notes": len(pitches), "pitches": pitches[:16]} if pitches else {}),
                            move="answer" if pitches else "hold", target=round(energy, 2), heard=len(pitches))
                heard_since = []
            events.send(ev="phrase_ready", phrase=sent, wav=wav, dur_s=round(phrase_dur, 4), bars=BARS,
                        start_beat=sent * BARS * 4, repeat=repeat)
            if t0 is None:
                t0 = time.monotonic()
            sent += 1
            continue

        if done_sending:
            # Only the phrase playing is heard to its end (the window drops the rest).
            if last is None:
                last = sent
            if t0 is None or now >= t0 + last * phrase_dur:
                for t in played_tracks:
                    t["notes"] = [n for n in t["notes"] if n["start"] < last * BARS * 4]
                path = os.path.join(songs, opts["name"] + ".json")
                write_song(path, {"version": 1, "bpm": bpm, "key": key, "lengthBars": max(1, last * BARS),
                                  "genre": opts["genre"], "tracks": played_tracks})
                events.send(ev="done", song=path)
                return
        time.sleep(0.05)


if __name__ == "__main__":
    main()
