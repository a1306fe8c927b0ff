#!/usr/bin/env python3
"""The master check: renders a song and judges its loudness, true peak and
low end against a genre target.

    master_report.py <song> [--genre G]
    master_report.py --wav <file.wav> --platform P


renders songs/<song>.json with the project's renderer into a private
temporary folder, measures it with ffmpeg's ebur128 filter (as analyze2.py)
and once more through a 150 Hz low-pass, and prints one JSON object:
{"pass", "score", "target", "metrics": {"lufs", "true_peak", "low_end_db"},
"fix_first", "checks": [{"name", "ok", "got", "want", "hint"}, ...]}, or
{"error": ...} when it cannot.

The second form measures an exported file as it is (no render) against one
streaming platform's loudness target and true-peak ceiling, for the delivery
sheet: {"pass", "platform", "checks": [{"name": "lufs", ...},
{"name": "true_peak", ...}]}."""
import json
import os
import re
import shutil
import sys
import tempfile

from toolkit import project_root, run, song_file

# Loudness window (LUFS), true-peak ceiling (dBTP) and the low end's level
# below the whole mix's (dB, a window).
GENRES = {
    "generic": {"lufs": (-16.0, -9.0), "peak": -1.0, "low": (-14.0, -3.0)},
    "techno": {"lufs": (-11.0, -7.0), "peak": -1.0, "low": (-10.0, -2.0)},
    "house": {"lufs": (-11.0, -7.5), "peak": -1.0, "low": (-11.0, -3.0)},
    "hiphop": {"lufs": (-12.0, -8.0), "peak": -1.0, "low": (-9.0, -1.0)},
    "pop": {"lufs": (-12.0, -8.0), "peak": -1.0, "low": (-13.0, -4.0)},
    "ambient": {"lufs": (-20.0, -12.0), "peak": -1.0, "low": (-18.0, -4.0)},
}


# Loudness each platform normalises to (LUFS) and the true-peak ceiling it
# asks of a delivered master (dBTP). A master within a loudness unit of the
# target is left nearly as mixed; further off it is turned up or down.
PLATFORMS = {
    "spotify": {"lufs": -14.0, "peak": -1.0},
    "apple": {"lufs": -16.0, "peak": -1.0},
    "youtube": {"lufs": -14.0, "peak": -1.0},
    "amazon": {"lufs": -14.0, "peak": -2.0},
    "deezer": {"lufs": -15.0, "peak": -1.0},
}
LUFS_TOLERANCE = 1.0


class ToolError(Exception):
    pass


def renderer(root):
    return os.path.join(root, "app", "build", "kestrun_artefacts", "Release", "kestrun")


def render(root, song_path, wav):
    done = run([renderer(root), "render", song_path, wav], timeout=900)
    if done.returncode != 0 or not os.path.isfile(wav):
        text = (done.stdout + done.stderr).decode("utf-8", "replace").strip().splitlines()
        raise ToolError("render failed: %s" % (text[-1] if text else "no output"))


def ebur128(wav, low_pass=False):
    chain = "lowpass=f=150,ebur128=peak=true" if low_pass else "ebur128=peak=true"
    done = run(["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", "file:" + os.path.abspath(wav), "-filter_complex", chain, "-f", "null", "-"])
    log = done.stderr.decode("utf-8", "replace")
    integrated = re.findall(r"^\s*I:\s*(-?[0-9.]+|-inf)\s*LUFS", log, re.MULTILINE)
    peak = re.findall(r"^\s*Peak:\s*(-?[0-9.]+|-inf)\s*dBFS", log, re.MULTILINE)
    if done.returncode != 0 or not integrated:
        raise ToolError("ffmpeg could not measure the render")
    number = lambda t: -120.0 if t == "-inf" else float(t)
    return number(integrated[-1]), number(peak[-1]) if peak else -120.0


def window_text(lo, hi):
    return "%g..%g" % (lo, hi)


def judge(lufs, peak, low_db, genre):
    target = GENRES.get(genre, GENRES["generic"])
    lo, hi = target["lufs"]
    checks = [
        {"name": "loudness", "ok": lo <= lufs <= hi, "got": round(lufs, 2), "want": window_text(lo, hi),
         "hint": "raise the master limiter's drive" if lufs < lo else "lower the master gain or the limiter's drive"},
        {"name": "truePeak", "ok": peak <= target["peak"], "got": round(peak, 2), "want": "<= %g" % target["peak"],
         "hint": "set the limiter's ceiling to -1 dBTP"},
    ]
    llo, lhi = target["low"]
    checks.append({"name": "lowEnd", "ok": llo <= low_db <= lhi, "got": round(low_db, 2), "want": window_text(llo, lhi),
                   "hint": "the bass and kick are too quiet under 150 Hz" if low_db < llo
                   else "cut the sub: too much under 150 Hz"})
    for c in checks:
        if c["ok"]:
            c["hint"] = ""
    passed = sum(1 for c in checks if c["ok"])
    failing = [c["name"] for c in checks if not c["ok"]]
    return {"pass": not failing, "score": round(passed / len(checks), 2),
            "target": genre if genre in GENRES else "generic",
            "metrics": {"lufs": round(lufs, 1), "true_peak": round(peak, 1), "low_end_db": round(low_db, 1)},
            "fix_first": failing[0] if failing else "", "checks": checks}


def measure_song(root, song_path, genre, wav=None):
    """Renders (into `wav`, else a private temporary folder) and judges."""
    folder = None
    try:
        if wav is None:
            folder = tempfile.mkdtemp(prefix="mivodaw_mr_")
            wav = os.path.join(folder, "render.wav")
        render(root, song_path, wav)
        lufs, peak = ebur128(wav)
        low_lufs, _ = ebur128(wav, low_pass=True)
        return judge(lufs, peak, low_lufs - lufs, genre)
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)


def platform_report(wav, platform):
    target = PLATFORMS.get(platform)
    if target is None:
        raise ToolError("unknown platform %r (one of %s)" % (platform, ", ".join(PLATFORMS)))
    if not os.path.isfile(wav):
        raise ToolError("no such file: %s" % wav)
    lufs, peak = ebur128(wav)
    checks = [
        {"name": "lufs", "ok": abs(lufs - target["lufs"]) <= LUFS_TOLERANCE, "got": round(lufs, 1),
         "want": "%g" % target["lufs"]},
        {"name": "true_peak", "ok": peak <= target["peak"], "got": round(peak, 1), "want": "<= %g" % target["peak"]},
    ]
    return {"pass": all(c["ok"] for c in checks), "platform": platform, "checks": checks}


def wav_main(argv):
    wav = platform = None
    i = 0
    while i < len(argv):
        if argv[i] in ("--wav", "--platform") and i + 1 < len(argv):
            if argv[i] == "--wav":
                wav = argv[i + 1]
            else:
                platform = argv[i + 1].lower()
            i += 2
        else:
            raise ToolError("usage: master_report.py --wav <file.wav> --platform P")
    if not wav or not platform:
        raise ToolError("usage: master_report.py --wav <file.wav> --platform P")
    return platform_report(wav, platform)


def parse_args(argv, usage):
    genre = "generic"
    rest = []
    i = 0
    while i < len(argv):
        if argv[i] == "--genre" and i + 1 < len(argv):
            genre = argv[i + 1].lower()
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    if len(rest) != 1:
        raise ToolError(usage)
    return rest[0], genre


def main():
    try:
        if "--wav" in sys.argv[1:]:
            print(json.dumps(wav_main(sys.argv[1:])))
            return
        name, genre = parse_args(sys.argv[1:], "usage: master_report.py <song> [--genre G]")
        root = project_root()
        if not re.fullmatch(r"[A-Za-z0-9_-]+", name):
            raise ToolError("refused the song name %r (only letters, digits, _ and -)" % name)
        path = song_file(root, name)
        if not os.path.isfile(path):
            raise ToolError("no such song: %s" % name)
        print(json.dumps(measure_song(root, path, genre)))
    except ToolError as e:
        print(json.dumps({"error": str(e)}))
    except SystemExit as e:
        print(json.dumps({"error": "the check stopped (%s)" % e}))


if __name__ == "__main__":
    main()
