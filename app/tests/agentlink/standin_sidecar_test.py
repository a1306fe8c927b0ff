#!/usr/bin/env python3
"""The stand-in producer on its own: a real process over a scratch root.

Usage: standin_sidecar_test.py <path of agent/sidecar.py>
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
# Where the program and the producer meet on disk; the program's suite reads the same table.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "exchange_contract.json"),
          encoding="utf-8") as contract_file:
    CONTRACT = json.load(contract_file)
# Generous: a loaded machine starts Python and ffmpeg slowly; only a failure waits this long.
DEADLINE_S = 60.0
SONG = {"version": 1, "bpm": 120.0, "masterGainDb": 0.0,
        "tracks": [{"name": "Kick"}, {"name": "Bass"}]}


# A renderer that writes one second of a quiet sine for any song.
RENDERER = """
import math, struct, sys, wave
with wave.open(sys.argv[3], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.0575))) for i in range(48000)))
"""


def wait_for(predicate, what):
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError("timed out waiting for " + what)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def load_json(path):
    return json.loads(read_text(path))


class StandIn(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="standin_")
        self.outside = tempfile.mkdtemp(prefix="standin_outside_")
        os.makedirs(os.path.join(self.root, "agent"))
        os.makedirs(os.path.join(self.root, "songs"))
        shutil.copy(SCRIPT, os.path.join(self.root, "agent", "sidecar.py"))
        self.ipc = os.path.join(self.root, "ipc")
        with open(os.path.join(self.root, "songs", "demo.json"), "w") as f:
            json.dump(SONG, f)
        self.proc = None
        self.next_id = 0

    def tearDown(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.outside, ignore_errors=True)

    def start(self, extra_env=None, mock=False):
        env = dict(os.environ, MIVODAW_ROOT=self.root, MIVODAW_IPC=self.ipc, MIVODAW_STANDIN_STEP_S="0.2")
        env.update(extra_env or {})
        argv = [sys.executable, os.path.join(self.root, "agent", "sidecar.py")] + (["--mock"] if mock else [])
        self.proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self.proc

    def events(self):
        try:
            with open(os.path.join(self.ipc, "events.jsonl"), encoding="utf-8") as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []

    def request(self, kind, **fields):
        self.next_id += 1
        req = {"id": self.next_id, "type": kind, "conv": "main", "song": "demo"}
        req.update(fields)
        wait_for(lambda: os.path.isdir(self.ipc), "the exchange folder")
        # Written whole, as the program writes it: a sidecar polling between open and
        # dump would otherwise take an empty request and the run would never start.
        tmp = os.path.join(self.ipc, "request.json.tmp")
        with open(tmp, "w") as f:
            json.dump(req, f)
        os.replace(tmp, os.path.join(self.ipc, "request.json"))
        return self.next_id

    def run_events(self, run_id, last_kind="done"):
        return wait_for(lambda: [e for e in self.events() if e.get("id") == run_id]
                        if any(e.get("id") == run_id and e["kind"] == last_kind for e in self.events()) else None,
                        "a '%s' event of run %d" % (last_kind, run_id))

    def under_root(self, key):
        return os.path.join(self.root, CONTRACT["underRoot"][key])

    def take_file(self, key, song="demo"):
        return os.path.join(self.root, CONTRACT["take"][key].replace("<song>", song))

    def test_start_files(self):
        """The exchange folder is elsewhere (MIVODAW_IPC): the pid still goes
        under the root, as the contract table says; the heartbeat and the
        events go to the exchange folder."""
        self.start()
        self.assertNotEqual(os.path.dirname(self.under_root("pid")), self.ipc)
        wait_for(lambda: os.path.isfile(os.path.join(self.ipc, "alive")), "the heartbeat")
        self.assertIn("alive", CONTRACT["exchangeFolder"]["files"])
        self.assertEqual(int(read_text(self.under_root("pid")).strip()), self.proc.pid)
        self.assertFalse(os.path.exists(os.path.join(self.ipc, "sidecar.pid")))
        self.assertEqual(os.stat(self.ipc).st_mode & 0o777, 0o700)
        self.run_events(self.request("prompt", text="faster"))
        self.assertTrue(os.path.isfile(os.path.join(self.ipc, "events.jsonl")))
        self.assertIn("events.jsonl", CONTRACT["exchangeFolder"]["files"])

    def test_render_and_preview_go_with_the_take(self):
        """A take's render and its half-done preview never outlive it: KEEP,
        PASS and a new take each remove them."""
        self.assertEqual(CONTRACT["take"]["renderAndPreviewGoWithTheTake"], ["accept", "reject", "a new take"])
        render, preview = self.take_file("render"), self.take_file("preview")

        def leave_companions():
            for path in (render, preview):
                with open(path, "w") as f:
                    f.write("left by the take before")

        self.start()
        for verdict, last in (("accept", "accepted"), ("reject", "rejected")):
            with self.subTest(verdict=verdict):
                self.run_events(self.request("prompt", text="louder"))
                self.assertTrue(os.path.isfile(self.take_file("file")))
                leave_companions()
                self.run_events(self.request(verdict), last)
                self.assertFalse(os.path.exists(render))
                self.assertFalse(os.path.exists(preview))
        leave_companions()
        self.run_events(self.request("prompt", text="faster"))
        self.assertTrue(os.path.isfile(self.take_file("file")))
        self.assertFalse(os.path.exists(render), "a new take: the old render goes")
        self.assertFalse(os.path.exists(preview))

    def test_words_change_the_take(self):
        cases = [("make it faster", "bpm", 124.0), ("slower please", "bpm", 116.0),
                 ("louder", "masterGainDb", 2.0), ("a bit quieter", "masterGainDb", -2.0)]
        self.start()
        for text, key, want in cases:
            with self.subTest(text=text):
                run = self.request("prompt", text=text)
                events = self.run_events(run)
                kinds = [e["kind"] for e in events]
                self.assertEqual(kinds[0], "activity")
                self.assertIn("(stand-in producer)", events[0]["text"])
                self.assertIn("progress", kinds)
                self.assertEqual(kinds[-2:], ["proposal", "done"])
                self.assertEqual(kinds.count("action"), 1)
                self.assertEqual(events[-1]["stats"]["actions"], 1)
                for e in events:
                    self.assertEqual((e["song"], e["id"]), ("demo", run))
                    self.assertIn("t", e)
                take = load_json(os.path.join(self.root, "songs", "_prop_demo.json"))
                self.assertEqual(take[key], want)

    def test_mute_any_case_and_revise(self):
        self.start(mock=True)
        run = self.request("prompt", text="MUTE the bass")
        events = self.run_events(run)
        self.assertIn("(mock)", events[0]["text"])
        take = load_json(os.path.join(self.root, "songs", "_prop_demo.json"))
        self.assertTrue(take["tracks"][1]["muted"])
        run = self.request("prompt", text="faster", revise=True)
        self.run_events(run)
        take = load_json(os.path.join(self.root, "songs", "_prop_demo.json"))
        self.assertTrue(take["tracks"][1]["muted"])
        self.assertEqual(take["bpm"], 124.0)

    def test_unknown_words_loops_and_verbs(self):
        self.start()
        events = self.run_events(self.request("prompt", text="make it sparkle"))
        self.assertIn("faster", events[-2]["text"])
        self.assertFalse(os.path.exists(os.path.join(self.root, "songs", "_prop_demo.json")))
        events = self.run_events(self.request("loops", text="drums"))
        self.assertIn("loop lab", events[0]["text"])
        events = self.run_events(self.request("verb", verb="doctor", args={}))
        self.assertEqual([e["kind"] for e in events], ["verb_report", "done"])
        self.assertEqual(events[0]["verb"], "doctor")

    def test_every_request_kind_ends_with_done(self):
        """However it answers, a request's last event is "done" (a verdict's
        is "accepted", "rejected" or "error"): the window never waits for a
        run that is over."""
        requests = [
            ("prompt", {"text": "faster"}), ("prompt", {"text": "make it sparkle"}), ("loops", {"text": "drums"}),
            ("verb", {"verb": "doctor", "args": {}}), ("verb", {"verb": "prescribe", "args": {}}),
            ("verb", {"verb": "color", "args": {"word": "warmer", "amount": 0.4}}),
            ("verb", {"verb": "restyle", "args": {"genre": "funk"}}),
            ("verb", {"verb": "intensify", "args": {"section": "Drop", "amount": 0.5}}),
            ("verb", {"verb": "keep_jam", "args": {"take": "jam_house_1"}}), ("hum_topline", {}),
            ("pick_variant", {"label": "B"}), ("audio_to_midi", {"track": "Kick"}), ("make_track", {}),
            ("make_track", {"genre": "trap"}), ("something_new", {}),
        ]
        self.start()
        for kind, fields in requests:
            with self.subTest(kind=kind, fields=fields):
                events = self.run_events(self.request(kind, **fields))
                self.assertEqual(events[-1]["kind"], "done")
                self.assertEqual(sum(1 for e in events if e["kind"] == "done"), 1)
        for verdict, last in (("accept", "accepted"), ("reject", "rejected"), ("accept", "error")):
            with self.subTest(verdict=verdict):
                if verdict == "reject":
                    self.run_events(self.request("prompt", text="louder"))
                self.assertEqual(self.run_events(self.request(verdict), last)[-1]["kind"], last)

    def test_make_a_house_track_hands_back_a_starter_song(self):
        self.start()
        events = self.run_events(self.request("prompt", text="make a house track"))
        kinds = [e["kind"] for e in events]
        self.assertEqual(kinds[-2:], ["proposal", "done"])
        take = load_json(self.take_file("file"))
        names = [t["name"] for t in take["tracks"]]
        self.assertTrue(4 <= len(names) <= 6, names)
        for role in ("Kick", "Bass", "Chords", "Lead"):
            self.assertIn(role, names)
        self.assertEqual(take["bpm"], 124.0)
        self.assertEqual(take["lengthBars"], 8.0)
        for track in take["tracks"]:
            self.assertTrue(track["notes"], track["name"])
            self.assertEqual(track["source"]["kind"], "faust")
            for n in track["notes"]:
                self.assertTrue(0 <= n["start"] < 32 and n["len"] > 0 and 0 < n["vel"] <= 1 and 0 <= n["pitch"] <= 127, n)
        self.assertEqual(kinds.count("action"), len(names))
        self.assertEqual(events[-1]["stats"]["actions"], len(names))
        # KEEP it like any take.
        self.run_events(self.request("accept"), "accepted")
        self.assertEqual(load_json(os.path.join(self.root, "songs", "demo.json"))["bpm"], 124.0)

    def test_make_track_follows_the_genre_table(self):
        self.start()
        cases = [("make_track", {"genre": "Trap"}, 140.0), ("make_track", {}, 124.0),
                 ("prompt", {"text": "Make me a lo-fi beat"}, 84.0), ("prompt", {"text": "dnb"}, 172.0),
                 ("prompt", {"text": "make a polka song"}, 110.0)]
        for kind, fields, bpm in cases:
            with self.subTest(kind=kind, fields=fields):
                events = self.run_events(self.request(kind, **fields))
                self.assertEqual(events[-2]["kind"], "proposal")
                self.assertEqual(load_json(self.take_file("file"))["bpm"], bpm)
        said = " ".join(e.get("text", "") for e in events if e["kind"] == "activity")
        self.assertIn("polka is not in my small genre table", said)
        # "make it faster" is no request for a track.
        self.run_events(self.request("prompt", text="make it faster"))
        take = load_json(self.take_file("file"))
        self.assertEqual((take["bpm"], [t["name"] for t in take["tracks"]]), (124.0, ["Kick", "Bass"]))

    def test_conversation_log(self):
        """The asks, the replies and the verdicts, one object a line, per conversation."""
        self.start()
        self.run_events(self.request("prompt", text="louder"))
        self.run_events(self.request("accept"), "accepted")
        self.run_events(self.request("prompt", text="make it sparkle", conv="c1a2"))
        self.run_events(self.request("prompt", text="faster", conv="c1a2"))
        self.run_events(self.request("reject", reason=" too busy ", conv="c1a2"), "rejected")
        chat = os.path.join(self.root, "songs", ".chat")

        def lines(name):
            return [json.loads(line) for line in read_text(os.path.join(chat, name)).splitlines()]

        main = lines("demo.jsonl")
        self.assertEqual([(e["role"], e.get("text"), e.get("verdict")) for e in main],
                         [("user", "louder", None), ("agent", "here is a take: master 0 -> 2 dB", None),
                          ("verdict", None, "accept")])
        self.assertEqual(main[1]["actions"], 1, "the replay shows the run's actions")
        other = lines("demo~c1a2.jsonl")
        self.assertEqual([e["role"] for e in other], ["user", "agent", "user", "agent", "verdict"])
        self.assertIn("faster", other[1]["text"])
        self.assertEqual((other[4]["verdict"], other[4]["text"]), ("reject", "too busy"))
        for e in main + other:
            self.assertIsInstance(e["t"], float)

    def write_song(self, doc):
        with open(os.path.join(self.root, "songs", "demo.json"), "w") as f:
            json.dump(doc, f)

    VARIED = {"version": 1, "bpm": 120.0, "tracks": [
        {"name": "Kick"},
        {"name": "Bass", "notes": [{"start": 0.5, "len": 0.5, "pitch": 40}, {"start": 1.0, "pitch": 43},
                                   {"start": 5.0, "pitch": 45}, {"start": 9.0, "pitch": 47}]},
        {"name": "Lead", "notes": [{"start": 2.0, "pitch": 72}, {"start": 3.0, "pitch": 74}]}]}

    def notes_of(self, name, track):
        doc = load_json(os.path.join(self.root, "songs", name + ".json"))
        return sorted((n["start"], n["pitch"]) for n in doc["tracks"][track]["notes"])

    def test_vary_streams_half_then_the_take_unmeasured(self):
        self.write_song(self.VARIED)
        self.start({"MIVODAW_KESTRUN": os.path.join(self.outside, "no_renderer")})
        events = self.run_events(self.request("prompt", text="vary the Bass"))
        kinds = [e["kind"] for e in events]
        self.assertLess(kinds.index("proposal_progress"), kinds.index("proposal"))
        self.assertEqual(events[kinds.index("proposal_progress")]["ghost"], "_prop_demo.ghost")
        self.assertEqual(kinds[-2:], ["proposal", "done"])
        self.assertNotIn("analysis", kinds)
        self.assertTrue(any("unmeasured" in e.get("text", "") for e in events if e["kind"] == "activity"))
        # Half done: the first busy bar a sixteenth later.
        self.assertEqual(self.notes_of("_prop_demo.ghost", 1), [(0.75, 40), (1.25, 43), (5.0, 45), (9.0, 47)])
        # Done: the last note gone, an octave-up echo of the first a bar later.
        self.assertEqual(self.notes_of("_prop_demo", 1), [(0.75, 40), (1.25, 43), (4.5, 52), (5.0, 45)])
        self.assertEqual(self.notes_of("_prop_demo", 2), [(2.0, 72), (3.0, 74)])  # other tracks untouched

    def test_vary_without_a_track_takes_the_first_with_notes(self):
        self.write_song(self.VARIED)
        self.start({"MIVODAW_KESTRUN": os.path.join(self.outside, "no_renderer")})
        self.run_events(self.request("prompt", text="vary"))
        self.assertEqual(self.notes_of("_prop_demo", 1)[2], (4.5, 52))
        self.run_events(self.request("prompt", text="vary Lead"))
        self.assertEqual(self.notes_of("_prop_demo", 2), [(2.25, 72), (6.0, 84)])

    @unittest.skipIf(shutil.which("ffmpeg") is None, "ffmpeg is not installed")
    def test_vary_renders_and_measures_when_it_can(self):
        self.write_song(self.VARIED)
        tools = os.path.join(os.path.dirname(SCRIPT), "..", "tools")
        shutil.copytree(tools, os.path.join(self.root, "tools"))
        renderer = os.path.join(self.outside, "kestrun")
        with open(renderer, "w") as f:
            f.write("#!%s\n" % sys.executable + RENDERER)
        os.chmod(renderer, 0o755)
        self.start({"MIVODAW_KESTRUN": renderer})
        events = self.run_events(self.request("prompt", text="vary Bass"))
        kinds = [e["kind"] for e in events]
        self.assertLess(kinds.index("analysis"), kinds.index("done"))
        analysis = events[kinds.index("analysis")]
        self.assertEqual(analysis["which"], "proposal")
        self.assertLess(analysis["lufs"], 0.0)
        self.assertIn(analysis["clipped"], (0, 1))
        for name in ("_prop_demo.wav", "demo.wav"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, "songs", name)), name)

    def test_accept_and_reject(self):
        self.start()
        self.run_events(self.request("prompt", text="faster"))
        self.assertEqual(self.run_events(self.request("accept"), "accepted")[-1]["kind"], "accepted")
        self.assertEqual(load_json(os.path.join(self.root, "songs", "demo.json"))["bpm"], 124.0)
        # A passed take the program has already filed away is still passed.
        self.assertEqual(self.run_events(self.request("reject"), "rejected")[-1]["kind"], "rejected")
        self.assertEqual(self.run_events(self.request("accept"), "error")[-1]["text"], "no take to keep")
        self.run_events(self.request("prompt", text="faster"))
        self.run_events(self.request("reject"), "rejected")
        self.assertFalse(os.path.exists(os.path.join(self.root, "songs", "_prop_demo.json")))

    def test_hostile_names_write_nothing_outside(self):
        self.start()
        for song, conv in (("../x", "main"), ("a/b", "main"), ("demo", "../x"), ("", "main")):
            with self.subTest(song=song, conv=conv):
                run = self.request("prompt", text="faster", song=song, conv=conv)
                kinds = [e["kind"] for e in self.run_events(run)]
                self.assertEqual(kinds, ["error", "done"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.root, "songs"))), ["demo.json"])
        self.assertFalse(os.path.exists(os.path.join(self.root, "x.json")))

    def test_stale_cancel_ignored_fresh_cancel_stops(self):
        self.start()
        wait_for(lambda: os.path.isdir(self.ipc), "the exchange folder")
        cancel = os.path.join(self.ipc, "cancel")
        with open(cancel, "w") as f:
            f.write("1")
        old = time.time() - 60
        os.utime(cancel, (old, old))
        self.assertEqual(self.run_events(self.request("prompt", text="faster"))[-2]["kind"], "proposal")
        os.remove(os.path.join(self.root, "songs", "_prop_demo.json"))
        run = self.request("prompt", text="faster")
        wait_for(lambda: any(e.get("id") == run and e["kind"] == "progress" for e in self.events()), "progress")
        with open(cancel, "w") as f:
            f.write(str(run))
        kinds = [e["kind"] for e in self.run_events(run)]
        self.assertNotIn("proposal", kinds)
        self.assertFalse(os.path.exists(os.path.join(self.root, "songs", "_prop_demo.json")))

    def test_sigterm_ends_it(self):
        proc = self.start()
        wait_for(lambda: os.path.isfile(os.path.join(self.ipc, "alive")), "the heartbeat")
        self.assertTrue(os.path.isfile(self.under_root("pid")))
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=DEADLINE_S), 0)
        self.assertFalse(os.path.exists(self.under_root("crashLog")))
        self.assertFalse(os.path.exists(self.under_root("pid")), "the pid file goes with the process")

    def test_a_pid_file_of_another_process_is_left_alone(self):
        proc = self.start()
        wait_for(lambda: os.path.isfile(os.path.join(self.ipc, "alive")), "the heartbeat")
        with open(self.under_root("pid"), "w") as f:
            f.write("1\n")  # another producer took the file over
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=DEADLINE_S), 0)
        self.assertEqual(read_text(self.under_root("pid")).strip(), "1")

    def test_forced_exception_leaves_crash_log(self):
        proc = self.start({"MIVODAW_STANDIN_FAIL": "boom"})
        self.assertEqual(proc.wait(timeout=DEADLINE_S), 1)
        self.assertFalse(os.path.exists(os.path.join(self.ipc, "sidecar_crash.log")))
        log = read_text(self.under_root("crashLog")).strip().splitlines()
        self.assertEqual(log[-1], "RuntimeError: forced failure: boom")


if __name__ == "__main__":
    unittest.main()
