#!/usr/bin/env python3
"""ear_ledger.py verdict --round ID --winner L --words W [--rejected|--accepted]:
records the ruling of a blind ear round.

Appends one JSON line to the ledger (MIVODAW_EAR_LEDGER, else
telemetry/ear_verdicts.jsonl under the project root) holding "pair": the round
id, the crowned letter ("none" without one), the verdict ("rejected" for all
far, "accepted" for winner good, "prefer" otherwise), his words verbatim, the
time, and from the round's mapping file (MIVODAW_EAR_ROUNDS, else
telemetry/ear_rounds) the letters' sources and the winner's. Prints "round
<ID> engraved" as its last line; on failure one "error: ..." line, exit 1.

A stand-in: it measures nothing and embeds no ride; it only keeps the ruling.
Each option takes the next argument as it is, so words may begin with "-"."""
import fcntl
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import fail, project_root  # noqa: E402

USAGE = "usage: ear_ledger.py verdict --round ID --winner L --words W [--rejected|--accepted]"


def parse_args(argv):
    if not argv or argv[0] != "verdict":
        fail(USAGE)
    opts = {"round": None, "winner": "none", "words": "", "verdict": "prefer"}
    i = 1
    while i < len(argv):
        arg = argv[i]
        if arg in ("--rejected", "--accepted"):
            if opts["verdict"] != "prefer":
                fail("--rejected and --accepted exclude each other")
            opts["verdict"] = arg[2:]
            i += 1
        elif arg in ("--round", "--winner", "--words"):
            if i + 1 >= len(argv):
                fail("%s needs a value" % arg)
            opts[arg[2:]] = argv[i + 1]
            i += 2
        else:
            fail("unknown argument %r (%s)" % (arg, USAGE))
    rid = opts["round"]
    if not rid:
        fail("no round id (%s)" % USAGE)
    # The program finds a ruling by the id written as it is in the line.
    if any(c in rid for c in '"\\') or any(ord(c) < 0x20 for c in rid):
        fail("the round id %r cannot be recorded (quotes, backslashes and control characters)" % rid)
    return opts


def place(env, root, default):
    value = os.environ.get(env, "")
    return os.path.abspath(value) if value else os.path.join(root, default)


def mapping_sources(rounds_folder, rid):
    """The letters' sources from <id>.mapping.json; {} when there is none."""
    if "/" in rid or rid in (".", ".."):
        return {}
    try:
        with open(os.path.join(rounds_folder, rid + ".mapping.json"), "r", encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError, RecursionError):
        return {}
    letters = doc.get("letters") if isinstance(doc, dict) else None
    return letters if isinstance(letters, dict) else {}


def main(argv):
    opts = parse_args(argv)
    root = project_root()
    ledger = place("MIVODAW_EAR_LEDGER", root, os.path.join("telemetry", "ear_verdicts.jsonl"))
    sources = mapping_sources(place("MIVODAW_EAR_ROUNDS", root, os.path.join("telemetry", "ear_rounds")), opts["round"])
    line = {
        "pair": opts["round"],
        "winner": opts["winner"],
        "verdict": opts["verdict"],
        "words": opts["words"],
        "ts": round(time.time(), 3),
        "sources": sources,
    }
    if opts["winner"] in sources:
        line["winner_source"] = sources[opts["winner"]]
    # The default separators write "pair": "<id>" with one space, as the program reads it.
    text = json.dumps(line, ensure_ascii=False) + "\n"
    try:
        os.makedirs(os.path.dirname(os.path.abspath(ledger)), exist_ok=True)
        with open(ledger, "a", encoding="utf-8") as f:
            fcntl.flock(f.fileno(), fcntl.LOCK_EX)
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
    except OSError as e:
        fail("could not write the ledger %s: %s" % (ledger, e.strerror or e))
    print("round %s engraved" % opts["round"])


if __name__ == "__main__":
    main(sys.argv[1:])
