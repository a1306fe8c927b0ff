#!/usr/bin/env python3
"""Standard MIDI files to and from song files.

    midi_bridge.py export <song.json> <out.mid> [--portable]
    midi_bridge.py import <in.mid> <song.json>
Export writes format 1 at 480 ticks per beat: a tempo track with the song's
first tempo, then one track per song track with its notes (pattern clips
expanded). --portable keeps to what any sequencer reads (track names, notes,
one tempo), which is all this bridge writes. Import reads format 0 or 1: the
first tempo and every track's notes become a song with one track each."""
import math
import os
import struct
import sys

from toolkit import fail, read_json, track_notes, write_song

PPQ = 480


def varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def chunk(events):
    body = b"".join(varlen(delta) + data for delta, data in events) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def timed(events):
    """(tick, order, data) to (delta, data)."""
    out, last = [], 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        out.append((tick - last, data))
        last = tick
    return out


def export(song_path, mid_path):
    doc = read_json(song_path, "song")
    bpm = float(doc.get("bpm", 120) or 120)
    tempo = [(0, 0, b"\xff\x51\x03" + struct.pack(">I", int(round(60000000 / bpm)))[1:])]
    tracks = [chunk(timed(tempo))]
    for index, t in enumerate(t for t in doc.get("tracks", []) if isinstance(t, dict)):
        channel = index % 16
        name = str(t.get("name", "track")).encode("utf-8")[:127]
        events = [(0, 0, b"\xff\x03" + varlen(len(name)) + name)]
        for n in track_notes(doc, t):
            start = int(round(float(n.get("start", 0)) * PPQ))
            end = max(start + 1, int(round((float(n.get("start", 0)) + float(n.get("len", 0.25))) * PPQ)))
            pitch = min(127, max(0, int(n.get("pitch", 60))))
            vel = min(127, max(1, int(round(float(n.get("vel", 0.8)) * 127))))
            events.append((start, 2, bytes([0x90 | channel, pitch, vel])))
            events.append((end, 1, bytes([0x80 | channel, pitch, 0])))
        tracks.append(chunk(timed(events)))
    data = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ) + b"".join(tracks)
    tmp = mid_path + ".tmp%d" % os.getpid()
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, mid_path)
    print("wrote %s: %d tracks" % (os.path.basename(mid_path), len(tracks) - 1))


def read_track(data, pos, end):
    """Yields (tick, status, bytes) of one MTrk body."""
    tick, status = 0, 0
    while pos < end:
        delta = 0
        while True:
            b = data[pos]; pos += 1
            delta = (delta << 7) | (b & 0x7F)
            if not b & 0x80:
                break
        tick += delta
        b = data[pos]
        if b & 0x80:
            status = b; pos += 1
        if status == 0xFF:
            kind = data[pos]; pos += 1
            length = 0
            while True:
                c = data[pos]; pos += 1
                length = (length << 7) | (c & 0x7F)
                if not c & 0x80:
                    break
            yield tick, 0xFF, bytes([kind]) + data[pos:pos + length]
            pos += length
        elif status in (0xF0, 0xF7):
            length = data[pos]; pos += 1 + length
        else:
            size = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
            yield tick, status, data[pos:pos + size]
            pos += size


def import_(mid_path, song_path):
    try:
        with open(mid_path, "rb") as f:
            data = f.read()
    except OSError as e:
        fail("could not read %s: %s" % (mid_path, e.strerror))
    if data[:4] != b"MThd" or len(data) < 14:
        fail("%s is not a Standard MIDI file" % mid_path)
    _, fmt, count, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000 or division == 0:
        fail("time-code MIDI files are not read")
    pos, bpm, tracks, last_beat = 14, 120.0, [], 0.0
    try:
        for index in range(count):
            if data[pos:pos + 4] != b"MTrk":
                break
            length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
            name, open_notes, notes = "Track %d" % (index + 1), {}, []
            for tick, status, body in read_track(data, pos + 8, pos + 8 + length):
                beat = tick / float(division)
                if status == 0xFF and body[:1] == b"\x51" and bpm == 120.0 and len(body) == 4:
                    bpm = round(60000000.0 / int.from_bytes(body[1:4], "big"), 3)
                elif status == 0xFF and body[:1] == b"\x03":
                    name = body[1:].decode("utf-8", "replace") or name
                elif status & 0xF0 == 0x90 and body[1] > 0:
                    open_notes.setdefault((status & 0x0F, body[0]), []).append((beat, body[1]))
                elif status & 0xF0 in (0x80, 0x90):
                    started = open_notes.get((status & 0x0F, body[0]))
                    if started:
                        begin, vel = started.pop(0)
                        notes.append({"start": round(begin, 6), "len": round(max(beat - begin, 1.0 / division), 6),
                                      "pitch": body[0], "vel": round(vel / 127.0, 4)})
                        last_beat = max(last_beat, beat)
            pos += 8 + length
            if notes:
                notes.sort(key=lambda n: (n["start"], n["pitch"]))
                tracks.append({"name": name, "source": {"kind": "faust", "id": "piano"}, "notes": notes})
    except IndexError:
        fail("%s ends in the middle of a track" % mid_path)
    if not tracks:
        fail("%s holds no notes" % mid_path)
    doc = {"version": 2, "bpm": bpm, "lengthBars": max(1, int(math.ceil(last_beat / 4.0))), "tracks": tracks}
    write_song(song_path, doc)
    print("imported %d tracks at %g bpm" % (len(tracks), bpm))


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--portable"]
    if len(args) == 3 and args[0] == "export":
        export(args[1], args[2])
    elif len(args) == 3 and args[0] == "import":
        import_(args[1], args[2])
    else:
        fail("usage: midi_bridge.py export <song.json> <out.mid> [--portable] | import <in.mid> <song.json>")
