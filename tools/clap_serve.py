#!/usr/bin/env python3
"""clap_serve.py <exchange folder>: **stand-in** for the listening service
behind describe search. Every 100 ms it reads describe_req.json ({"seq",
"text", "k"}) and answers a new "seq" in describe_out.json, written whole:
"phase" "ready", "available" true, "results" (the sample kits, "kit:" + the
folders of <root>/kits) and "voices" (built-in designs, "voice:" + name),
each scored by how many of the request's words its name and tags share. It
matches words, not sound (describe.log says so). It ends when its parent is
gone."""
import json
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import fail, project_root, write_whole  # noqa: E402

# A few built-in designs and the words that describe them.
VOICES = {
    "acid303": "acid bass squelch resonant analog 303 lead",
    "bass_warm": "warm analog bass round soft deep",
    "sub_bass": "sub bass deep low sine dark",
    "reese_bass": "reese bass dark detuned heavy dnb",
    "supersaw_fat": "supersaw lead bright wide trance big",
    "pad_warm": "warm pad soft analog lush slow",
    "fm_bell": "fm bell bright glass metallic keys",
    "rhodes_mk1": "electric piano rhodes warm keys vintage soft",
    "organ_soul": "organ soul warm vintage keys gospel",
    "kick_808": "kick 808 drum deep boom low",
    "snare_909": "snare 909 drum crisp bright",
    "marimba": "marimba mallet wood warm percussion",
    "tanpura_drone": "tanpura drone indian warm string",
    "nylon_guitar": "nylon guitar acoustic warm pluck soft",
    "flute": "flute wind airy soft breath",
    "brass_stab": "brass stab bright punchy horn",
}

WORD = re.compile(r"[a-z0-9]+")


def words(text):
    return set(WORD.findall(text.lower().replace("_", " ")))


def score(query, name, tags=""):
    q = words(query)
    if not q:
        return 0.0
    return round(len(q & (words(name) | words(tags))) / len(q), 3)


def answer(root, req):
    text = str(req.get("text", ""))
    k = req.get("k", 24)
    k = k if isinstance(k, int) and 0 < k <= 100 else 24
    kits_dir = os.path.join(root, "kits")
    kits = sorted(d for d in os.listdir(kits_dir) if os.path.isdir(os.path.join(kits_dir, d))) if os.path.isdir(kits_dir) else []
    results = sorted(({"id": "kit:" + d, "score": score(text, d)} for d in kits), key=lambda r: -r["score"])
    voices = sorted(({"id": "voice:" + n, "score": score(text, n, t)} for n, t in VOICES.items()), key=lambda r: -r["score"])
    return {"seq": req.get("seq", -1), "phase": "ready", "available": True,
            "results": [r for r in results if r["score"] > 0][:k], "voices": [v for v in voices if v["score"] > 0][:k]}


def main():
    if len(sys.argv) != 2:
        fail("usage: clap_serve.py <exchange folder>")
    ipc = os.path.abspath(sys.argv[1])
    os.makedirs(ipc, exist_ok=True)
    root = project_root()
    req_path, out_path = os.path.join(ipc, "describe_req.json"), os.path.join(ipc, "describe_out.json")
    with open(os.path.join(ipc, "describe.log"), "a", encoding="utf-8") as log:
        log.write("clap_serve stand-in: matches the words of a description against kit folder names and voice tags, not sound\n")
    parent, answered = os.getppid(), None
    while os.getppid() == parent:
        try:
            if os.path.getsize(req_path) <= 65536:
                with open(req_path, "r", encoding="utf-8") as f:
                    req = json.load(f)
                if isinstance(req, dict) and req.get("seq") != answered:
                    write_whole(out_path, json.dumps(answer(root, req)) + "\n")
                    answered = req.get("seq")
        except (OSError, ValueError, RecursionError):
            pass
        time.sleep(0.1)


if __name__ == "__main__":
    main()
