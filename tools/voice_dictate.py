#!/usr/bin/env python3
"""STAND-IN for speech-to-text: no speech model is installed on this machine.

    voice_dictate.py --serve --dir <exchange folder>
answers every voice_req.json with {"gen": n, "error": "speech-to-text is not
installed"} in voice_res.json, and ends after MIVODAW_STT_IDLE_S seconds
without a request (86400 when unset);
    voice_dictate.py --raw <slice.raw>
prints {"error": "speech-to-text is not installed"}."""
import json
import os
import sys
import time

from toolkit import fail, write_whole

NOT_INSTALLED = "speech-to-text is not installed"


def serve(folder):
    try:
        idle = float(os.environ.get("MIVODAW_STT_IDLE_S", "") or "86400")
    except ValueError:
        idle = 86400.0
    request = os.path.join(folder, "voice_req.json")
    answer = os.path.join(folder, "voice_res.json")
    last = time.monotonic()
    answered = -1
    while time.monotonic() - last < idle:
        try:
            with open(request, "r", encoding="utf-8") as f:
                gen = int(json.load(f).get("gen", -1))
        except (OSError, ValueError, AttributeError, TypeError):
            gen = -1
        if gen > answered:
            answered = gen
            last = time.monotonic()
            write_whole(answer, json.dumps({"gen": gen, "error": NOT_INSTALLED}))
        time.sleep(0.05)


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--serve" and args[1] == "--dir":
        serve(args[2])
    elif len(args) == 2 and args[0] == "--raw":
        print(json.dumps({"error": NOT_INSTALLED}))
    else:
        fail("usage: voice_dictate.py --serve --dir <folder> | --raw <slice.raw>")
