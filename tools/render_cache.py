#!/usr/bin/env python3
"""Renders a song to a WAV for the hear strip.

    render_cache.py render <song.json> <out.wav>

Runs the project's renderer (`MIVODAW_KESTRUN`, else the build folder's
`kestrun`) on the song into a temporary file beside the target, then moves
it into place in one step: the target is either the whole render or left as
it was. One line on standard error and exit status 1 when it cannot.
"""
import os
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from toolkit import fail, project_root, run  # noqa: E402


def renderer(root):
    env = os.environ.get("MIVODAW_KESTRUN", "")
    build = os.path.join(root, "app", "build", "kestrun_artefacts")
    for path in ([env] if env else [os.path.join(build, "Release", "kestrun"), os.path.join(build, "kestrun")]):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    return None


def is_wav(path):
    try:
        with wave.open(path, "rb") as w:
            return w.getnframes() > 0
    except (OSError, EOFError, wave.Error):
        return False


def main():
    args = sys.argv[1:]
    if len(args) != 3 or args[0] != "render":
        fail("usage: render_cache.py render <song.json> <out.wav>")
    song, out = os.path.abspath(args[1]), os.path.abspath(args[2])
    if not os.path.isfile(song):
        fail("no song at %s" % song)
    if not out.lower().endswith(".wav"):
        fail("the render target must be a .wav file, not %s" % os.path.basename(out))
    root = project_root()
    kestrun = renderer(root)
    if kestrun is None:
        fail("the renderer is not built (set MIVODAW_KESTRUN or build kestrun)")
    folder = os.path.dirname(out)
    os.makedirs(folder, exist_ok=True)
    tmp = os.path.join(folder, ".%s.part%d.wav" % (os.path.splitext(os.path.basename(out))[0], os.getpid()))
    try:
        done = run([kestrun, "render", song, tmp], timeout=1800)
        if done.returncode != 0 or not is_wav(tmp):
            why = (done.stderr or done.stdout).decode("utf-8", "replace").strip().splitlines()
            fail("render failed: %s" % (why[-1][:200] if why else "no output from the renderer"))
        os.replace(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    print("rendered %s" % out)


if __name__ == "__main__":
    main()
