#!/usr/bin/env python3
"""Stand-in parse server for the ask routing preview.

    parse_preview.py <exchange folder> <songs folder> [--once]

Polls parse_preview_req.json in the exchange folder every 50 ms and answers
each new request in parse_preview_out.json (a temporary file, then a rename)
with the request's "seq". Only the simplest asks are routed "instant":
"mute", "unmute" or "solo" followed by the name of a track of
songs/<song>.json (any case, "the" allowed); the answer names the track
exactly as the song spells it. Everything else goes to the producer model:
route "cloud", why "miss:no_pattern". No instant edit is applied here.

It ends when the process that started it is gone. --once answers the
current request and ends (for tests). Python 3 standard library only; no
network."""
import json
import os
import re
import sys
import time

SAFE_NAME = re.compile(r"[A-Za-z0-9_-]+")
ASK = re.compile(r"^\s*(mute|unmute|solo)\s+(?:the\s+)?(.+?)\s*[.!]?\s*$", re.IGNORECASE)
MAX_FILE_BYTES = 64 << 20
MAX_REQUEST_BYTES = 1 << 20


def read_json(path, limit):
    """The parsed file, or None (missing, too large, not JSON, too deep)."""
    try:
        if os.path.getsize(path) > limit:
            return None
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError, RecursionError):
        return None


def track_names(songs_dir, song):
    if not isinstance(song, str) or not SAFE_NAME.fullmatch(song):
        return []
    doc = read_json(os.path.join(songs_dir, song + ".json"), MAX_FILE_BYTES)
    tracks = doc.get("tracks") if isinstance(doc, dict) else None
    if not isinstance(tracks, list):
        return []
    return [t["name"] for t in tracks if isinstance(t, dict) and isinstance(t.get("name"), str)]


def route(text, names):
    m = ASK.match(text if isinstance(text, str) else "")
    if m:
        verb, wanted = m.group(1).lower(), m.group(2).casefold()
        for name in names:
            if name.casefold() == wanted:
                return {"route": "instant", "summary": "%s %s" % (verb, name), "track": name}
    return {"route": "cloud", "why": "miss:no_pattern"}


def write_whole(path, text):
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def answer(exchange, songs_dir, request):
    started = time.monotonic()
    seq = request.get("seq")
    if not isinstance(seq, int) or isinstance(seq, bool):
        return
    out = {"seq": seq}
    out.update(route(request.get("text"), track_names(songs_dir, request.get("song"))))
    out["ms"] = round((time.monotonic() - started) * 1000.0, 2)
    write_whole(os.path.join(exchange, "parse_preview_out.json"), json.dumps(out))


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("error: usage: parse_preview.py <exchange folder> <songs folder> [--once]\n")
        return 1
    exchange, songs_dir, once = argv[1], argv[2], "--once" in argv[3:]
    request_path = os.path.join(exchange, "parse_preview_req.json")
    parent = os.getppid()
    last_seen = None
    while True:
        try:
            st = os.stat(request_path)
            stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
        except OSError:
            stamp = None
        if stamp is not None and stamp != last_seen:
            last_seen = stamp
            request = read_json(request_path, MAX_REQUEST_BYTES)
            if isinstance(request, dict):
                try:
                    answer(exchange, songs_dir, request)
                except OSError as e:
                    sys.stderr.write("error: could not answer: %s\n" % e)
        if once:
            return 0
        if os.getppid() != parent:
            return 0
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
