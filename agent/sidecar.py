#!/usr/bin/env python3
"""Scripted stand-in for the producer agent's sidecar.

This is not the model-backed producer. It keeps the exchange files exactly as
the program expects them, so that the program's agent link can be used and
tested end to end, and so that a real agent can replace this file:

- knows a handful of words ("faster", "slower", "louder", "quieter",
  "mute <track>", "vary [<track>]") and turns the first one it finds in an
  ask into a take, songs/_prop_<song>.json; "vary" streams a half-done take
  first (songs/_prop_<song>.ghost.json) and, when the renderer and ffmpeg are
  there, renders and measures the take before it is done;
- "make a <genre> track" (and the MAKE A TRACK request) hands back a starter
  song as a take: drums, bass, chords and a lead, eight bars from a small
  genre table at the genre's tempo;
- "accept" renames the take over the song file, "reject" deletes it; either
  removes the take's render and its half-done preview, and so does a new take;
- the loop lab and every verb answer that they need the model-backed producer.

Every request ends with "done" (a verdict with "accepted", "rejected" or
"error"), so the window never shows a run that is over as still working.

Started as:  <python> <root>/agent/sidecar.py [--mock]
Standard library only; no network.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

SAFE_NAME = re.compile(r"[A-Za-z0-9_-]+")
STEP_PAUSE_S = float(os.environ.get("MIVODAW_STANDIN_STEP_S", "0.05") or "0.05")
POLL_S = 0.1
MUTE_WORD = re.compile(r"\bmute\s+(?:the\s+)?(\S+)", re.IGNORECASE)
VARY_WORD = re.compile(r"\bvary(?:\s+(?:the\s+)?(\S+))?", re.IGNORECASE)
KNOWN_WORDS = ("faster, slower, louder, quieter, mute <track>, vary [<track>], "
               "make a <genre> track")
MAKE_WORDS = re.compile(r"\bmake\s+(?:me\s+)?(?:a|an|some)\s+(.*?)\s*\b(?:track|song|beat|tune)\b", re.IGNORECASE)
TOOL_TIMEOUT_S = 300


def project_root():
    env = os.environ.get("MIVODAW_ROOT", "")
    if env:
        return os.path.abspath(env)
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def exchange_folder(root):
    env = os.environ.get("MIVODAW_IPC", "")
    if env:
        return os.path.abspath(os.path.expanduser(env))
    return os.path.join(root, "agent", "ipc")


def make_private_dir(path):
    os.makedirs(path, mode=0o700, exist_ok=True)


def write_whole(path, text):
    """Writes a file whole: a temporary file in the same folder, then rename."""
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


class Stopped(Exception):
    """A cancel written after the run began."""


class Sidecar:
    def __init__(self, root, ipc, mock):
        self.root = root
        self.ipc = ipc
        self.mock = mock
        self.songs = os.path.join(root, "songs")
        self.events = os.path.join(ipc, "events.jsonl")
        self.request = os.path.join(ipc, "request.json")
        self.working = self.request + ".working"
        self.cancel = os.path.join(ipc, "cancel")
        self.answer = os.path.join(ipc, "answer.json")
        self.alive = os.path.join(ipc, "alive")
        self.last_alive = 0.0
        self.run_began = 0.0
        self.req = {}

    # ------------------------------------------------------------------ files
    def touch_alive(self):
        now = time.time()
        if now - self.last_alive >= 1.0:
            with open(self.alive, "a"):
                pass
            os.utime(self.alive, None)
            self.last_alive = now

    def emit(self, kind, **fields):
        event = {"kind": kind, "id": self.req.get("id", -1), "song": self.req.get("song", ""), "t": time.time()}
        event.update(fields)
        line = (json.dumps(event, ensure_ascii=False) + "\n").encode("utf-8")
        fd = os.open(self.events, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
        try:
            os.write(fd, line)  # one write per event: readers never see half a line
        finally:
            os.close(fd)

    def say(self, text):
        label = "(mock)" if self.mock else "(stand-in producer)"
        self.emit("activity", text="agent: %s %s" % (label, text))

    def log_line(self, song, role, text=None, **fields):
        """One line of the conversation's log, which the program replays:
        songs/.chat/<song>.jsonl for "main", else <song>~<conv>.jsonl; one
        JSON object per line, appended in one write."""
        conv = str(self.req.get("conv", "main"))
        name = song if conv == "main" else "%s~%s" % (song, conv)
        folder = os.path.join(self.songs, ".chat")
        os.makedirs(folder, exist_ok=True)
        entry = {"t": time.time(), "role": role}
        if text is not None:
            entry["text"] = text
        entry.update(fields)
        line = (json.dumps(entry, ensure_ascii=False) + "\n").encode("utf-8")
        fd = os.open(os.path.join(folder, name + ".jsonl"), os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
        try:
            os.write(fd, line)
        finally:
            os.close(fd)

    def step(self):
        """Between steps: keep the heartbeat and obey a fresh cancel."""
        self.touch_alive()
        time.sleep(STEP_PAUSE_S)
        try:
            if os.path.getmtime(self.cancel) >= self.run_began:
                raise Stopped()
        except FileNotFoundError:
            pass

    def song_path(self, name):
        return os.path.join(self.songs, name + ".json")

    def drop_take_companions(self, song):
        """The render and the half-done preview of the song's take: they go
        with it, so none is ever heard, drawn or measured as another take."""
        for path in (os.path.join(self.songs, "_prop_" + song + ".wav"), self.song_path("_prop_" + song + ".ghost")):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass

    def read_answer(self):
        try:
            with open(self.answer, encoding="utf-8") as f:
                text = f.read()
            os.remove(self.answer)
            return json.loads(text)
        except (OSError, ValueError):
            return None

    # --------------------------------------------------------------- requests
    def take_request(self):
        try:
            os.replace(self.request, self.working)
        except FileNotFoundError:
            return None
        with open(self.working, encoding="utf-8") as f:
            text = f.read()
        try:
            req = json.loads(text)
        except ValueError:
            req = None
        os.remove(self.working)
        return req if isinstance(req, dict) else {"id": -1, "type": "?"}

    def handle(self, req):
        self.req = req
        self.run_began = time.time()
        song = str(req.get("song", ""))
        conv = str(req.get("conv", "main"))
        kind = req.get("type", "")
        if not SAFE_NAME.fullmatch(song) or not SAFE_NAME.fullmatch(conv):
            self.req = dict(req, song=song)
            self.emit("error", text="refused a song or conversation name outside [A-Za-z0-9_-]")
            self.emit("done", stats={"duration_s": 0, "actions": 0})
            return
        self.read_answer()
        try:
            if kind == "prompt":
                self.prompt(song, str(req.get("text", "")), bool(req.get("revise")))
            elif kind == "loops":
                self.say("the loop lab needs the model-backed producer")
                self.emit("done", stats={"duration_s": 0, "actions": 0})
            elif kind == "make_track":
                self.log_line(song, "user", "MAKE A TRACK")
                self.make_track(song, str(req.get("genre", "") or "house"))
            elif kind == "accept":
                self.log_line(song, "verdict", verdict="accept")
                self.verdict(song, True)
            elif kind == "reject":
                reason = str(req.get("reason", "")).strip()
                self.log_line(song, "verdict", reason or None, verdict="reject")
                self.verdict(song, False)
            else:
                verb = str(req.get("verb", kind))
                self.emit("verb_report", verb=verb, text="%s needs the model-backed producer" % verb)
                self.emit("done", stats={"duration_s": time.time() - self.run_began, "actions": 0})
        except (OSError, ValueError) as e:
            self.emit("error", text="%s: %s" % (type(e).__name__, e))
            self.emit("done", stats={"duration_s": time.time() - self.run_began, "actions": 0})
        except Stopped:
            self.say("stopped")
            self.emit("done", stats={"duration_s": time.time() - self.run_began, "actions": 0})

    def verdict(self, song, keep):
        take = self.song_path("_prop_" + song)
        self.drop_take_companions(song)
        if not os.path.isfile(take):
            if not keep:  # the program files a passed take away itself
                self.emit("rejected")
                return
            self.emit("error", text="no take to keep")
            return
        if keep:
            os.replace(take, self.song_path(song))
            self.emit("accepted")
        else:
            os.remove(take)
            self.emit("rejected")

    def prompt(self, song, text, revise):
        began = time.time()
        self.log_line(song, "user", text)
        genre = make_words(text)
        if genre is not None:
            self.make_track(song, genre)
            return
        self.say("reading your ask: %s" % text)
        self.step()
        self.emit("progress", pct=10, text="reading the song")
        source = self.song_path("_prop_" + song) if revise else self.song_path(song)
        if revise and not os.path.isfile(source):
            source = self.song_path(song)
        with open(source, encoding="utf-8") as f:
            doc = json.load(f)
        self.step()
        actions = change_song(doc, text)
        if not actions:
            self.say("I know these words: " + KNOWN_WORDS)
            self.log_line(song, "agent", "I know these words: " + KNOWN_WORDS, actions=0)
            self.emit("done", stats={"duration_s": time.time() - began, "actions": 0})
            return
        half = actions.pop() if actions and actions[-1][0] == "ghost" else None
        self.drop_take_companions(song)  # the take this run replaces had them
        for tool, summary, track in actions:
            self.emit("action", tool=tool, family="mix" if tool != "vary" else "notes", summary=summary, track=track)
            self.step()
        if half is not None:
            ghost = "_prop_" + song + ".ghost"
            write_whole(self.song_path(ghost), json.dumps(half[1], indent=2) + "\n")
            self.emit("proposal_progress", ghost=ghost, pct=50)
            self.step()
        write_whole(self.song_path("_prop_" + song), json.dumps(doc, indent=2) + "\n")
        if half is not None:
            self.measure_take(song)
        self.emit("proposal", proposal="_prop_" + song)
        self.log_line(song, "agent", "here is a take: " + "; ".join(summary for _, summary, _ in actions),
                      actions=len(actions))
        self.emit("done", stats={"duration_s": time.time() - began, "actions": len(actions)})

    def make_track(self, song, genre):
        """A starter song as the take: the genre's drums, bass, chords and lead."""
        began = time.time()
        with open(self.song_path(song), encoding="utf-8") as f:
            doc = json.load(f)
        style = starter_style(genre)
        label = style[0] if style[0] else genre.strip().lower() or "house"
        if not style[0]:
            self.say("%s is not in my small genre table - a starter at %d bpm" % (label, style[1]))
        self.say("making a %s track at %d bpm: drums, bass, chords and a lead" % (label, style[1]))
        self.emit("progress", pct=10, text="laying out 8 bars")
        self.step()
        take = starter_song(doc, style)
        self.drop_take_companions(song)
        for track in take["tracks"]:
            self.emit("action", tool="add_track", family="arrange", summary="%s (%s)" % (track["name"], track["source"]["id"]),
                      track=track["name"])
            self.step()
        write_whole(self.song_path("_prop_" + song), json.dumps(take, indent=2) + "\n")
        self.emit("proposal", proposal="_prop_" + song)
        summary = "a %s starter: %d tracks, 8 bars at %d bpm" % (label, len(take["tracks"]), style[1])
        self.log_line(song, "agent", "here is a take: " + summary, actions=len(take["tracks"]))
        self.emit("done", stats={"duration_s": time.time() - began, "actions": len(take["tracks"])})

    # -------------------------------------------------------- render, measure
    def renderer(self):
        path = os.environ.get("MIVODAW_KESTRUN", "") or os.path.join(
            self.root, "app", "build", "kestrun_artefacts", "Release", "kestrun")
        return path if os.path.isfile(path) and os.access(path, os.X_OK) else None

    def measure_take(self, song):
        """Renders the take (and a missing or stale song render) and sends its
        loudness; says so when it cannot."""
        kestrun = self.renderer()
        if kestrun is None or shutil.which("ffmpeg") is None:
            self.say("the take is unmeasured (no renderer or no ffmpeg here)")
            return
        take_json, take_wav = self.song_path("_prop_" + song), os.path.join(self.songs, "_prop_" + song + ".wav")
        song_json, song_wav = self.song_path(song), os.path.join(self.songs, song + ".wav")
        try:
            if not os.path.isfile(song_wav) or os.path.getmtime(song_wav) < os.path.getmtime(song_json):
                run_tool([kestrun, "render", song_json, song_wav])
            self.step()
            run_tool([kestrun, "render", take_json, take_wav])
            self.step()
            done = run_tool([sys.executable, os.path.join(self.root, "tools", "analyze2.py"), take_wav])
            reading = json.loads(done.stdout.decode("utf-8", "replace").strip().splitlines()[-1])
        except (OSError, ValueError, IndexError, subprocess.SubprocessError) as e:
            self.say("the take is unmeasured (%s)" % str(e)[:160])
            return
        lufs, peak = reading.get("lufs_integrated"), reading.get("true_peak_db")
        if not isinstance(lufs, (int, float)):
            self.say("the take is unmeasured (no loudness reading)")
            return
        peak = peak if isinstance(peak, (int, float)) else -100.0
        self.emit("analysis", which="proposal", lufs=lufs, peak=peak, clipped=1 if peak > 0.0 else 0)

    # ------------------------------------------------------------------- loop
    def run(self):
        while True:
            self.touch_alive()
            req = self.take_request()
            if req is not None:
                self.handle(req)
            else:
                time.sleep(POLL_S)


def run_tool(argv):
    """Runs a tool to its end; a failure raises with its last line."""
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=TOOL_TIMEOUT_S, check=False)
    if done.returncode != 0:
        last = (done.stderr or done.stdout).decode("utf-8", "replace").strip().splitlines()
        raise subprocess.SubprocessError("%s failed: %s" % (os.path.basename(argv[0]), last[-1] if last else "no output"))
    return done


def bar_beats(doc):
    """Beats of the song's first bar (its first meter point, else 4/4)."""
    meters = doc.get("meterMap") or doc.get("meter") or []
    try:
        first = meters[0]
        return float(first.get("num", 4)) * 4.0 / float(first.get("den", 4))
    except (IndexError, AttributeError, TypeError, ValueError, ZeroDivisionError):
        return 4.0


def vary_track(doc, wanted):
    """Varies a track (by name, else the first with notes) in two steps: the
    first busy bar's notes a sixteenth later (the half-done take), then its
    last note gone and an octave-up copy of its first note a bar later.
    Answers (track name, the half-done song) or None."""
    tracks = [t for t in doc.get("tracks", []) if isinstance(t, dict)]
    if wanted:
        tracks = [t for t in tracks if str(t.get("name", "")).lower() == wanted.lower()]
    track = next((t for t in tracks if isinstance(t.get("notes"), list) and t["notes"]), None)
    if track is None:
        return None
    notes = [n for n in track["notes"] if isinstance(n, dict)]
    if not notes:
        return None
    bar = bar_beats(doc)
    start = lambda n: float(n.get("start", 0.0))
    first, last = min(notes, key=start), max(notes, key=start)
    echo = dict(first, start=start(first) + bar, pitch=min(127, int(first.get("pitch", 60)) + 12))
    busy = int(start(first) // bar)
    for n in notes:
        if int(start(n) // bar) == busy:
            n["start"] = start(n) + 0.25
    half = json.loads(json.dumps(doc))
    notes.remove(last)
    notes.append(echo)
    track["notes"] = notes
    return str(track.get("name", "")), half


def change_song(doc, text):
    """Applies the first known word of the ask; answers the actions done.
    A varied take ends with ("ghost", <half-done song>, "")."""
    words = re.findall(r"[a-z]+", text.lower())
    for word in words:
        if word == "vary":
            m = VARY_WORD.search(text)
            varied = vary_track(doc, m.group(1) if m and m.group(1) else "")
            if varied is None:
                continue
            name, half = varied
            return [("vary", "varied %s: a sixteenth later, one note less, an octave echo" % name, name),
                    ("ghost", half, "")]
        if word in ("faster", "slower"):
            before = float(doc.get("bpm", 120))
            doc["bpm"] = before + (4 if word == "faster" else -4)
            return [("set_tempo", "tempo %g -> %g bpm" % (before, doc["bpm"]), "")]
        if word in ("louder", "quieter"):
            before = float(doc.get("masterGainDb", 0))
            after = min(6.0, max(-24.0, before + (2 if word == "louder" else -2)))
            doc["masterGainDb"] = after
            return [("set_master_gain", "master %g -> %g dB" % (before, after), "")]
        if word == "mute":
            m = MUTE_WORD.search(text)
            if not m:
                continue
            wanted = m.group(1).lower()
            for track in doc.get("tracks", []):
                if str(track.get("name", "")).lower() == wanted:
                    track["muted"] = True
                    return [("mute", "muted %s" % track["name"], track["name"])]
    return []


# The starter songs: per genre word, the tempo, the kick, snare and hat steps
# of a bar in sixteenths, the bass line's steps, and the voices of the snare,
# the bass, the chords and the lead.
STARTERS = [
    (("house",), "house", 124, [0, 4, 8, 12], [4, 12], [2, 6, 10, 14], [0, 3, 6, 10, 14],
     "clap_909", "bass_warm", "pad_warm", "supersaw"),
    (("techno",), "techno", 130, [0, 4, 8, 12], [12], [2, 6, 10, 14], [0, 2, 6, 8, 10, 14],
     "clap_909", "acid303", "pad_warm", "lead_legato"),
    (("lofi", "lo-fi", "lo fi"), "lo-fi", 84, [0, 7, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [0, 7, 10],
     "snare", "bass_warm", "rhodes", "lead_legato"),
    (("hip hop", "hiphop", "hip-hop", "boom bap", "rap"), "hip hop", 90, [0, 7, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14],
     [0, 7, 10], "snare", "bass_warm", "rhodes", "lead_legato"),
    (("trap",), "trap", 140, [0, 6, 11], [8], [0, 2, 3, 4, 6, 8, 10, 11, 12, 14], [0, 6, 11],
     "clap_909", "sub_808_slide", "pad_warm", "lead_legato"),
    (("dnb", "drum and bass", "drum & bass", "drum n bass", "jungle"), "drum and bass", 172, [0, 10], [4, 12],
     [0, 2, 4, 6, 8, 10, 12, 14], [0, 10], "snare", "bass_warm", "pad_warm", "supersaw"),
    (("rock",), "rock", 118, [0, 8, 10], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [0, 4, 8, 12],
     "snare", "bass_warm", "ep_bright", "lead_legato"),
    (("funk",), "funk", 104, [0, 3, 10], [4, 12], [0, 1, 2, 4, 6, 8, 9, 10, 12, 14], [0, 3, 6, 9, 12],
     "snare", "bass_warm", "ep_bright", "lead_legato"),
    (("amapiano",), "amapiano", 113, [0, 4, 8, 12], [6, 14], [2, 6, 10, 14], [0, 3, 7, 10],
     "clap_909", "bass_warm", "rhodes", "lead_legato"),
    (("reggaeton",), "reggaeton", 95, [0, 4, 8, 12], [3, 6, 11, 14], [0, 2, 4, 6, 8, 10, 12, 14], [0, 3, 8, 11],
     "snare", "bass_warm", "pad_warm", "lead_legato"),
]
STARTER_DEFAULT = ((), "", 110, [0, 8], [4, 12], [0, 2, 4, 6, 8, 10, 12, 14], [0, 8], "snare", "bass_warm", "pad_warm",
                   "lead_legato")
STARTER_BARS = 8
# A minor: Am, F, C, G, two bars each, as (symbol, bass root, chord notes).
STARTER_CHORDS = [("Am", 33, [57, 60, 64]), ("F", 29, [57, 60, 65]), ("C", 36, [55, 60, 64]), ("G", 31, [55, 59, 62])]
# The lead's two-bar phrase over each chord: (sixteenth, the chord note's index, an octave up).
STARTER_MOTIF = [(0, 2, 1), (6, 1, 1), (10, 0, 1), (16, 2, 1), (20, 1, 1), (28, 0, 1)]


def starter_style(genre):
    g = " " + re.sub(r"[^a-z0-9&-]+", " ", genre.lower()) + " "
    for style in STARTERS:
        for word in style[0]:
            if " " + word + " " in g:
                return style[1:]
    return STARTER_DEFAULT[1:]


def make_words(text):
    """The genre a "make a <genre> track" ask names ("" for none), a bare
    genre of the table, or None when the ask is no such thing."""
    m = MAKE_WORDS.search(text)
    if m:
        return m.group(1).strip()
    bare = re.sub(r"[^a-z0-9&-]+", " ", text.lower()).strip()
    if any(bare == word for style in STARTERS for word in style[0]):
        return bare
    return None


def starter_song(doc, style):
    """Eight bars of the style as a whole song: its master chain and format
    version kept, everything else new."""
    _, bpm, kicks, snares, hats, bass_steps, snare_id, bass_id, chords_id, lead_id = style
    step = 0.25
    kick, snare, hat, bass, chords, lead = [], [], [], [], [], []
    for bar in range(STARTER_BARS):
        base = bar * 4.0
        _, root, triad = STARTER_CHORDS[(bar // 2) % len(STARTER_CHORDS)]
        for s in kicks:
            kick.append({"start": base + s * step, "len": 0.25, "pitch": 36, "vel": 0.95 if s % 8 == 0 else 0.85})
        for s in snares:
            snare.append({"start": base + s * step, "len": 0.25, "pitch": 38, "vel": 0.85})
        for s in hats:
            hat.append({"start": base + s * step, "len": 0.125, "pitch": 42, "vel": 0.6 if s % 4 == 2 else 0.45})
        for s in bass_steps:
            bass.append({"start": base + s * step, "len": 0.45, "pitch": root + 12, "vel": 0.8})
        if bar % 2 == 0:
            for p in triad:
                chords.append({"start": base, "len": 7.5, "pitch": p, "vel": 0.55})
            if bar >= 2:  # the lead comes in with the second chord
                for s, i, up in STARTER_MOTIF:
                    lead.append({"start": base + s * step, "len": 0.75, "pitch": triad[i] + 12 * up, "vel": 0.7})

    def track(name, kind, notes, gain, colour):
        return {"name": name, "source": {"kind": "faust", "id": kind}, "gainDb": gain, "pan": 0.0, "color": colour,
                "notes": notes}

    take = {"version": doc.get("version", 2), "bpm": float(bpm), "key": "A minor", "lengthBars": float(STARTER_BARS),
            "masterGainDb": 0.0, "sections": [{"name": "Intro", "startBar": 0.0}, {"name": "Main", "startBar": 2.0}],
            "tracks": [track("Kick", "kick_808", kick, -1.0, "#e5534b"), track("Snare", snare_id, snare, -4.0, "#f0883e"),
                       track("Hats", "hat_tight", hat, -8.0, "#d29922"), track("Bass", bass_id, bass, -3.0, "#57ab5a"),
                       track("Chords", chords_id, chords, -8.0, "#539bf5"), track("Lead", lead_id, lead, -6.0, "#b083f0")],
            "chords": [{"bar": 1.0 + bar, "chord": STARTER_CHORDS[(bar // 2) % len(STARTER_CHORDS)][0]}
                       for bar in range(0, STARTER_BARS, 2)]}
    if isinstance(doc.get("master"), list):
        take["master"] = doc["master"]
    return take


def write_pid(root):
    folder = os.path.join(root, "agent", "ipc")
    make_private_dir(folder)
    write_whole(os.path.join(folder, "sidecar.pid"), "%d\n" % os.getpid())


def crash_report(root):
    folder = os.path.join(root, "agent", "ipc")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "sidecar_crash.log"), "a", encoding="utf-8") as f:
        f.write(time.strftime("--- %Y-%m-%d %H:%M:%S\n"))
        f.write(traceback.format_exc())


def drop_pid(root):
    """The pid file goes with the process it names (never another's)."""
    path = os.path.join(root, "agent", "ipc", "sidecar.pid")
    try:
        with open(path, encoding="utf-8") as f:
            if f.read().strip() == str(os.getpid()):
                os.remove(path)
    except (OSError, ValueError):
        pass


def main(argv):
    root = project_root()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        ipc = exchange_folder(root)
        make_private_dir(ipc)
        write_pid(root)
        if os.environ.get("MIVODAW_STANDIN_FAIL", ""):
            raise RuntimeError("forced failure: " + os.environ["MIVODAW_STANDIN_FAIL"])
        Sidecar(root, ipc, "--mock" in argv[1:]).run()
    except (SystemExit, KeyboardInterrupt):
        drop_pid(root)
        return 0
    except BaseException:
        crash_report(root)
        drop_pid(root)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
