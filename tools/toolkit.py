"""What every tool of the project shares: the project root (found as the
stand-in producer finds it), song names confined to the songs folder, whole
writes, one clear line on failure, and outside programs run from argument
vectors. Python 3 standard library only; no network."""
import json
import os
import re
import subprocess
import sys

SAFE_NAME = re.compile(r"[A-Za-z0-9_-]+")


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


def fail(message):
    """One line on standard error, exit status 1."""
    sys.stderr.write("error: %s\n" % message)
    sys.stdout.flush()
    sys.exit(1)


def song_file(root, name):
    """songs/<name>.json, only for a name of letters, digits, "_" and "-"."""
    if not SAFE_NAME.fullmatch(name or ""):
        fail("refused the song name %r (only letters, digits, _ and -)" % name)
    return os.path.join(root, "songs", name + ".json")


def under_root(root, path):
    """The path made absolute against the root; None when it leads outside."""
    full = os.path.realpath(os.path.join(root, path))
    base = os.path.realpath(root)
    return full if full == base or full.startswith(base + os.sep) else None


def read_json(path, what="file"):
    try:
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        fail("no such %s: %s" % (what, path))
    except (OSError, ValueError, RecursionError) as e:
        fail("could not read %s %s: %s" % (what, path, e))


def write_whole(path, text):
    """A temporary file beside the target, then one rename."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def write_song(path, doc):
    write_whole(path, json.dumps(doc, indent=2).replace("\n", "\r\n"))


def run(argv, timeout=600):
    """Runs a program (no shell); its completed process, or fail()."""
    try:
        return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=timeout, check=False)
    except FileNotFoundError:
        fail("%s is not installed" % argv[0])
    except subprocess.TimeoutExpired:
        fail("%s took longer than %d s" % (argv[0], timeout))


def beats_per_bar(doc):
    meters = doc.get("meterMap") or []
    if meters and isinstance(meters[0], dict):
        num = int(meters[0].get("num", 4) or 4)
        den = int(meters[0].get("den", 4) or 4)
        return num * 4.0 / den
    return 4.0


def track_notes(doc, track):
    """A track's notes with its pattern clips expanded, as dicts sorted by start."""
    patterns = {p.get("id"): p for p in doc.get("patterns", []) if isinstance(p, dict)}
    notes = [dict(n) for n in track.get("notes", []) if isinstance(n, dict)]
    for clip in track.get("clips", []) or []:
        pattern = patterns.get(clip.get("pattern"))
        if not pattern:
            continue
        length = float(pattern.get("lengthBeats", 4) or 4)
        skip = set(str(s) for s in (clip.get("skip", []) or []))  # "<repeat>:<index>" notes left out
        for r in range(int(clip.get("repeats", 1) or 1)):
            for i, n in enumerate(pattern.get("notes", [])):
                if "%d:%d" % (r, i) in skip:
                    continue
                m = dict(n)
                m["start"] = float(clip.get("startBeat", 0)) + r * length + float(n.get("start", 0))
                notes.append(m)
    notes.sort(key=lambda n: (float(n.get("start", 0)), int(n.get("pitch", 60))))
    return notes
