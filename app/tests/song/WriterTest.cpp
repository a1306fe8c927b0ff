/*
 * Pins down the JSON that the song writer produces: which keys appear, in what order, and which
 * are left out. Songs are changed in memory and turned into a juce::var or text, and the key names
 * are compared as one comma-joined string, so a moved key fails like a missing one. The pattern
 * tests start from JSON instead, because the reader expands clips into notes with generated ids,
 * which the writer then folds back. The tests near the end go through the disk and check what a
 * successful or failed save leaves there.
 */
#include "SongTestSupport.h"
#include "song/SongSaving.h"

using namespace mivodaw;
using mivodaw::test::joined;
using mivodaw::test::keysOf;
using mivodaw::test::note;

namespace
{
// Fields other than the name and source stay at their defaults, so a further key in the output
// comes from a default or from what the test itself set.
Song oneTrackSong()
{
    Song s;
    s.tracks.emplace_back();
    s.tracks[0].name = "Lead";
    s.tracks[0].sourceRef = "supersaw";
    return s;
}

// Returned by value: the var shares ownership of the track object, so it stays valid when `doc` is
// a temporary, as in firstTrack (songToVar (s)).
juce::var firstTrack (const juce::var& doc) { return doc["tracks"][0]; }
} // namespace

TEST (SongWriter, EmptySongKeysAndOrder)
{
    const auto doc = songToVar (Song());
    // The track list is written even when empty, while other empty lists, such as groups and
    // buses, get no key.
    EXPECT_EQ (joined (keysOf (doc)), "version,bpm,lengthBars,masterGainDb,tracks");
    EXPECT_TRUE (doc["tracks"].isArray());
    EXPECT_EQ (doc["tracks"].size(), 0);
    EXPECT_TRUE (doc["version"].isInt());
    EXPECT_TRUE (doc["bpm"].isDouble());
}

TEST (SongWriter, VersionRule)
{
    struct Case
    {
        int version;
        bool bus, songLane, send, trackLane;
        int written;
    };
    // Without buses, sends or automation, a version below 1 is raised to 1 and a higher one is
    // kept, as 3 is. Any one of the four features makes the written version exactly 2, which
    // raises 1 and also lowers 5 and 7.
    const Case cases[] = {
        { 0, false, false, false, false, 1 }, { -4, false, false, false, false, 1 }, { 3, false, false, false, false, 3 },
        { 5, true, false, false, false, 2 },  { 1, false, true, false, false, 2 },   { 7, false, false, true, false, 2 },
        { 1, false, false, false, true, 2 },
    };
    for (const auto& c : cases)
    {
        auto s = oneTrackSong();
        s.version = c.version;
        if (c.bus)
            s.buses.push_back ({ "verb", 0.0, {}, {} });
        if (c.songLane)
            s.automation.push_back ({ "masterGainDb", { { 0, 0, 0 } } });
        if (c.send)
            s.tracks[0].sends.push_back ({ "verb", -6.0, false });
        if (c.trackLane)
            s.tracks[0].automation.push_back ({ "pan", { { 0, 0.5, 0 } } });
        EXPECT_EQ ((int) songToVar (s)["version"], c.written) << "version " << c.version;
    }
}

TEST (SongWriter, OmissionThresholds)
{
    auto s = oneTrackSong();
    EXPECT_FALSE (songToVar (s).hasProperty ("swing"));
    // An amount of 0.5 counts as no swing, so the whole object is left out; 0.6 brings it back
    // with both its keys.
    s.swingAmount = 0.5;
    EXPECT_FALSE (songToVar (s).hasProperty ("swing"));
    s.swingAmount = 0.6;
    s.swingGrid = "8th";
    auto swing = songToVar (s)["swing"];
    EXPECT_EQ (joined (keysOf (swing)), "grid,amount");
    EXPECT_EQ (swing["grid"].toString(), "8th");
    EXPECT_EQ ((double) swing["amount"], 0.6);

    auto& notes = s.tracks[0].notes;
    notes = { note (0, 1, 60, 0.8), note (1, 1, 62, 0.8), note (2, 1, 64, 0.8) };
    // A chance of 0.999 counts as certain and gets no key; 0.998 is the first value here that is
    // written.
    notes[0].chance = 0.999;
    notes[1].chance = 0.998;
    // An id that does not mark a pattern instance is kept in the file; PatternFolding below shows
    // generated ids being dropped.
    notes[2].id = "hand-7";
    const auto written = firstTrack (songToVar (s))["notes"];
    EXPECT_EQ (joined (keysOf (written[0])), "start,len,pitch,vel");
    EXPECT_EQ (joined (keysOf (written[1])), "start,len,pitch,vel,chance");
    EXPECT_EQ (joined (keysOf (written[2])), "start,len,pitch,vel,id");
    EXPECT_TRUE (written[0]["pitch"].isInt());

    // The two curves have opposite defaults: a tempo point leaves out curve 1 and writes 0, while
    // an automation point leaves out curve 0.
    s.tempoMap = { { 0, 120, 1 }, { 4, 140, 0 } };
    s.automation = { { "masterGainDb", { { 0, -3, 0 }, { 8, 0, 0.5 } } } };
    const auto doc = songToVar (s);
    EXPECT_EQ (joined (keysOf (doc["tempoMap"][0])), "bar,bpm");
    EXPECT_EQ (joined (keysOf (doc["tempoMap"][1])), "bar,bpm,curve");
    EXPECT_EQ (joined (keysOf (doc["automation"][0]["points"][0])), "beat,v");
    EXPECT_EQ (joined (keysOf (doc["automation"][0]["points"][1])), "beat,v,curve");
}

TEST (SongWriter, EffectEntryForms)
{
    auto s = oneTrackSong();
    // No type is set here. The master chain must name one for each entry, so the writer derives
    // "limiter" from the id "master_limiter".
    SongFx limiter;
    limiter.id = "master_limiter";
    limiter.params["ceiling"] = -1.0f;
    SongFx eq;
    eq.type = "eq";
    // Id and type are equal, so the id adds nothing and only the type is written, in the master
    // chain and on a track.
    eq.id = "eq";
    SongFx reverb;
    reverb.id = "fx_reverb";
    SongFx plain;
    plain.id = "fx_comp";
    plain.bypass = true;
    plain.preset = "glue";
    s.master = { limiter, eq, plain };
    s.tracks[0].fx = { eq, reverb, plain };

    const auto doc = songToVar (s);
    const auto master = doc["master"];
    // Master entries carry "params" even when there are none, as the eq entry shows; on a track an
    // empty params object is left out.
    EXPECT_EQ (joined (keysOf (master[0])), "type,id,params");
    EXPECT_EQ (master[0]["type"].toString(), "limiter");
    EXPECT_EQ (master[0]["id"].toString(), "master_limiter");
    EXPECT_EQ ((double) master[0]["params"]["ceiling"], -1.0);
    EXPECT_EQ (joined (keysOf (master[1])), "type,params");
    EXPECT_EQ (master[1]["type"].toString(), "eq");
    EXPECT_EQ (joined (keysOf (master[2])), "type,id,preset,bypass,params");
    // An id without a type of its own gets the general type "faustfx" in the master chain. The
    // same effect on a track is written by its id alone, without a type.
    EXPECT_EQ (master[2]["type"].toString(), "faustfx");

    const auto fx = firstTrack (doc)["fx"];
    EXPECT_EQ (joined (keysOf (fx[0])), "type");
    EXPECT_EQ (joined (keysOf (fx[1])), "id");
    EXPECT_EQ (fx[1]["id"].toString(), "fx_reverb");
    EXPECT_EQ (joined (keysOf (fx[2])), "id,preset,bypass");
    EXPECT_TRUE ((bool) fx[2]["bypass"]);
    EXPECT_TRUE (fxListToVar (s.tracks[0].fx).isArray());
}

TEST (SongWriter, TrackAndSourceKeyOrder)
{
    auto s = oneTrackSong();
    // A reference into the song, so each later change to `t` shows in the next songToVar (s).
    auto& t = s.tracks[0];
    t.id = "t1";
    t.sourceKind = "sample";
    t.sourceRef = "kit_909";
    t.preset = "tight";
    t.voices = 8;
    // The value has three states: 0 writes false, 1 writes true, and -1, tested at the end, writes
    // no key. Zero is therefore a real choice and must not be treated as unset.
    t.oneshot = 0;
    // Inserted out of order on purpose: the keys come out sorted by character code, where capitals
    // precede small letters, giving B, a, b.
    t.params["b"] = 2.0f;
    t.params["a"] = 0.5f;
    t.params["B"] = 1.0f;
    t.params[""] = 3.0f; // would make the file unreadable; never written
    t.muted = t.locked = true;
    t.color = "#ff8800";
    t.audioClips.push_back ({});
    t.audioClips[0].file = "songs/x.wav";
    t.fx.push_back ({});
    t.fx[0].id = "fx_delay";
    t.sends.push_back ({ "verb", -6, true });
    t.automation.push_back ({ "pan", { { 0, 0, 0 } } });
    // One repeat and an empty skip list are the defaults, so just pattern and startBeat are
    // written. The clip is kept although the song has no pattern "p1".
    t.clips.push_back ({ "p1", 0, 1, {} });
    // The first slot stays unfilled and is written as null. It holds its place, so the filled slot
    // keeps index 1 when the file is read.
    t.slots.resize (2);
    t.slots[1].filled = true;
    t.grooveName = "mpc";
    t.grooveAmount = 0.5;

    const auto track = firstTrack (songToVar (s));
    // gainDb, pan and notes appear although the test never sets them: a track writes these even at
    // their defaults.
    EXPECT_EQ (joined (keysOf (track)),
               "name,id,source,gainDb,pan,muted,locked,color,audioClips,fx,sends,automation,notes,clips,slots,groove");
    EXPECT_EQ (joined (keysOf (track["source"])), "kind,kit,preset,voices,oneshot,params");
    EXPECT_EQ (joined (keysOf (track["source"]["params"])), "B,a,b");
    EXPECT_FALSE ((bool) track["source"]["oneshot"]);
    EXPECT_EQ (joined (keysOf (track["sends"][0])), "bus,gainDb,pre");
    EXPECT_EQ (joined (keysOf (track["audioClips"][0])), "file,startBeat");
    EXPECT_TRUE (track["slots"][0].isVoid());
    EXPECT_EQ (joined (keysOf (track["slots"][1])), "lengthBeats,notes");
    EXPECT_EQ (joined (keysOf (track["groove"])), "name,amount");
    EXPECT_EQ (joined (keysOf (track["clips"][0])), "pattern,startBeat");

    struct KindCase
    {
        const char* kind;
        const char* refKey;
    };
    // The key that names the source depends on its kind and comes second, right after "kind".
    // Kinds without a key of their own, here faust, audio and spectral, use "id".
    for (auto c : { KindCase { "sample", "kit" }, KindCase { "vst3", "plugin" }, KindCase { "sfz", "sfz" },
                    KindCase { "faust", "id" }, KindCase { "audio", "id" }, KindCase { "spectral", "id" } })
    {
        t.sourceKind = c.kind;
        EXPECT_EQ (keysOf (firstTrack (songToVar (s))["source"])[1], c.refKey) << c.kind;
    }

    t.oneshot = 1;
    EXPECT_TRUE ((bool) firstTrack (songToVar (s))["source"]["oneshot"]);
    // With -1 for oneshot, no voices, no params and an empty preset, just two keys remain. The
    // kind is still "spectral" from the loop's last pass, so the second key is "id".
    t.oneshot = -1;
    t.voices = 0;
    t.params.clear();
    t.preset = {};
    EXPECT_EQ (joined (keysOf (firstTrack (songToVar (s))["source"])), "kind,id");
}

TEST (SongWriter, ElementOmissionRules)
{
    auto s = oneTrackSong();
    SongAudioClip clip;
    clip.file = "a.wav";
    clip.startBeat = 4;
    clip.lengthBeats = 8;
    clip.offsetSec = 0.25;
    clip.gainDb = -3;
    clip.sourceBpm = 96;
    clip.stretch = "fast";
    clip.fadeInBeats = 0.5;
    clip.fadeOutBeats = 1;
    clip.fadeCurve = "convex";
    // Turning the crossfade off adds no key: the list expected below ends with fadeCurve and
    // tuning.
    clip.crossfade = false;
    clip.tuning = juce::JSON::parse (R"({"cents": [1, 2]})");
    s.tracks[0].audioClips = { clip };

    SongSlot slot;
    slot.filled = true;
    slot.name = "A";
    slot.audioFile = "loop.wav";
    slot.offsetSec = 0.5;
    slot.sourceBpm = 100;
    slot.stretch = "fast";
    slot.follow = "next";
    slot.followChance = 0.5;
    slot.notes = { note (0, 1, 60, 1.0, "n1") };
    // Notes in a slot are written without their chance, though 0.1 on a track note would be. The
    // id stays, so the expected keys are start, len, pitch, vel and id.
    slot.notes[0].chance = 0.1;
    // The copy keeps offsetSec, sourceBpm and stretch, but the next line clears its audio file.
    // The writer ties those three keys to the file, so they disappear with it, while the follow
    // keys stay.
    SongSlot midiSlot = slot;
    midiSlot.audioFile = {};
    s.tracks[0].slots = { slot, midiSlot };

    SongGroup g;
    g.name = "Drums";
    g.tracks = { "Kick", "Snare" };
    s.groups = { g };
    // The same group twice, first bare and then with a color and gain, shows that those two keys
    // appear only when set.
    s.groups.push_back (g);
    s.groups[1].color = "#123456";
    s.groups[1].gainDb = -2;
    // A modulator is written in full, with all its keys, even at its defaults.
    s.modulators = { SongModulator() };
    s.midiMap = { { 74, "Lead", "cutoff" } };
    // The empty scene name is still written as an object with a "name" key, so the list keeps both
    // entries and the scenes keep their positions.
    s.scenes = { "A", "" };
    s.buses = { { "verb", -1, {}, {} } };
    s.buses[0].fx.push_back ({});
    s.buses[0].fx[0].id = "fx_reverb";
    s.buses[0].automation = { { "gainDb", { { 0, 0, 0 } } } };

    const auto doc = songToVar (s);
    const auto t = firstTrack (doc);
    EXPECT_EQ (joined (keysOf (t["audioClips"][0])),
               "file,startBeat,lengthBeats,offsetSec,gainDb,sourceBpm,stretch,fadeInBeats,fadeOutBeats,fadeCurve,tuning");
    EXPECT_EQ (joined (keysOf (t["slots"][0])), "name,lengthBeats,audioFile,offsetSec,sourceBpm,stretch,follow,followChance,notes");
    EXPECT_EQ (joined (keysOf (t["slots"][1])), "name,lengthBeats,follow,followChance,notes");
    EXPECT_EQ (joined (keysOf (t["slots"][0]["notes"][0])), "start,len,pitch,vel,id");
    EXPECT_EQ (joined (keysOf (doc["groups"][0])), "name,tracks");
    EXPECT_EQ (joined (keysOf (doc["groups"][1])), "name,tracks,color,gainDb");
    EXPECT_EQ (joined (keysOf (doc["modulators"][0])),
               "kind,target,source,sync,rateHz,depth,phase,shape,attackMs,releaseMs,bipolar");
    EXPECT_EQ (joined (keysOf (doc["midiMap"][0])), "cc,track,param");
    EXPECT_EQ (joined (keysOf (doc["scenes"][1])), "name");
    EXPECT_EQ (doc["scenes"].size(), 2);
    // A bus writes its automation before its effects, the reverse of a track.
    EXPECT_EQ (joined (keysOf (doc["buses"][0])), "id,gainDb,automation,fx");
    EXPECT_EQ (joined (keysOf (doc)), "version,bpm,lengthBars,masterGainDb,groups,modulators,midiMap,buses,tracks,scenes");

    // Notes written on their own lose even a handmade id: "x" is gone, where a track or slot would
    // keep it.
    const auto take = notesToVar ("take 1", { note (1, 2, 64, 0.7, "x") });
    EXPECT_EQ (joined (keysOf (take)), "name,notes");
    EXPECT_EQ (joined (keysOf (take["notes"][0])), "start,len,pitch,vel");
    EXPECT_EQ (joined (keysOf (notesToVar ({}, {}))), "name,notes");
}

TEST (SongWriter, OtherKeysGoBackWithoutReplacingTypedOnes)
{
    // The keys zeta, chords, alpha and the track's takes are kept in `extra` and go back after the
    // typed keys, in the order they had in the file. They also make `extra` an object, which the
    // getDynamicObject() calls below rely on.
    auto s = test::readSong (R"({"bpm": 99, "zeta": 1, "chords": [{"bar": 1, "chord": "Am"}],
        "tracks": [{"name": "A", "takes": [], "gainDb": -2, "id": "old"}], "alpha": {"x": [1, 2]}})");
    s.bpm = 128;
    s.extra.getDynamicObject()->setProperty ("bpm", 1); // code put a typed key among the others
    s.tracks[0].id = "new";
    s.tracks[0].extra.getDynamicObject()->setProperty ("gainDb", 5.0);

    const auto doc = songToVar (s);
    EXPECT_EQ (joined (keysOf (doc)), "version,bpm,lengthBars,masterGainDb,tracks,zeta,chords,alpha");
    // At the top level the typed value wins: the 1 put into `extra` is ignored. On a track, below,
    // the kept gainDb wins instead.
    EXPECT_EQ ((double) doc["bpm"], 128.0);

    // Track: a kept key replaces a typed one in place; the typed id wins over a kept "id".
    const auto t = firstTrack (doc);
    EXPECT_EQ (joined (keysOf (t)), "name,id,source,gainDb,pan,notes,takes");
    EXPECT_EQ ((double) t["gainDb"], 5.0);
    EXPECT_EQ (t["id"].toString(), "new");

    // Clearing the typed id must remove the key; the "old" read from the file may not come back
    // through the kept keys.
    s.tracks[0].id = {};
    EXPECT_FALSE (firstTrack (songToVar (s)).hasProperty ("id"));
}

TEST (SongWriter, PatternFolding)
{
    const auto base = test::readSong (R"({"patterns": [{"id": "p1", "lengthBeats": 4,
        "notes": [{"start": 0, "len": 0.5, "pitch": 36, "vel": 0.9}, {"start": 1, "len": 0.5, "pitch": 38, "vel": 0.7}]}],
        "tracks": [{"name": "Drums", "clips": [{"pattern": "p1", "startBeat": 8, "repeats": 2}],
                    "notes": [{"start": 0, "len": 1, "pitch": 60, "vel": 0.5}]}]})");
    const auto& notes = base.tracks[0].notes;
    // One handmade note plus two pattern notes in each of two repeats. The clip starts at beat 8
    // and the pattern is four beats long, so the generated notes start at 8, 9, 12 and 13.
    ASSERT_EQ (notes.size(), 5u);

    auto written = [] (const Song& s) { return firstTrack (songToVar (s)); };
    auto indexOf = [] (const Song& s, const juce::String& id) {
        for (size_t i = 0; i < s.tracks[0].notes.size(); ++i)
            if (s.tracks[0].notes[i].id == id)
                return i;
        return size_t (999);
    };

    {   // unchanged: only the hand-made note is written, the clip without "skip"
        const auto t = written (base);
        EXPECT_EQ (t["notes"].size(), 1);
        EXPECT_EQ ((int) t["notes"][0]["pitch"], 60);
        EXPECT_EQ (joined (keysOf (t["clips"][0])), "pattern,startBeat,repeats");
        EXPECT_EQ ((int) t["clips"][0]["repeats"], 2);
    }
    {   // an edited instance is written as a plain note and skipped by the clip
        auto s = base;
        // A generated id reads pat:pattern:repeat:note, both numbers from zero, so 1:0 is the
        // first note of the second repeat. With its velocity changed it no longer matches the
        // pattern and cannot be folded away.
        s.tracks[0].notes[indexOf (s, "pat:p1:1:0")].vel = 0.3;
        const auto t = written (s);
        ASSERT_EQ (t["notes"].size(), 2);
        // Index 1, because the handmade note at beat 0 stays first. The id must go: the note is
        // now an ordinary one, and the clip's skip entry keeps the instance from being generated
        // again.
        EXPECT_FALSE (t["notes"][1].hasProperty ("id"));
        EXPECT_EQ ((double) t["notes"][1]["vel"], 0.3);
        EXPECT_EQ (t["clips"][0]["skip"].size(), 1);
        EXPECT_EQ (t["clips"][0]["skip"][0].toString(), "1:0");
    }
    {   // a detached instance keeps its values, loses its id, and is skipped
        auto s = base;
        // The "det:" prefix alone detaches the note. Its values still equal the pattern's, so
        // comparing values would wrongly fold it back.
        s.tracks[0].notes[indexOf (s, "pat:p1:0:1")].id = "det:pat:p1:0:1";
        const auto t = written (s);
        ASSERT_EQ (t["notes"].size(), 2);
        EXPECT_FALSE (t["notes"][1].hasProperty ("id"));
        EXPECT_EQ (t["clips"][0]["skip"][0].toString(), "0:1");
        EXPECT_EQ (t["clips"][0]["skip"].size(), 1);
    }
    {   // an instance whose clip is gone is written plainly
        auto s = base;
        // The notes of the second repeat are still in memory but lie past the clip's range.
        // Written plainly beside the handmade note, they make 1 + 2 = 3.
        s.tracks[0].clips[0].repeats = 1;
        const auto t = written (s);
        EXPECT_EQ (t["notes"].size(), 3);
        EXPECT_EQ (t["clips"][0]["skip"].size(), 2);
    }
}

TEST (SongWriter, FoldingThenReadingRebuildsTheSameNotes)
{
    // The pattern id itself contains a colon, so in an id such as pat:a:b:1:1 the repeat and note
    // numbers have to be found from the end.
    const auto base = test::readSong (R"({"patterns": [{"id": "a:b", "lengthBeats": 2,
        "notes": [{"start": 0, "len": 0.25, "pitch": 42, "vel": 0.6}, {"start": 0.5, "len": 0.25, "pitch": 42, "vel": 0.4}]}],
        "tracks": [{"name": "Hats", "clips": [{"pattern": "a:b", "startBeat": 0, "repeats": 4, "skip": ["2:1"]}]}]})");
    // Four repeats of two notes make eight, less the skipped 2:1.
    ASSERT_EQ (base.tracks[0].notes.size(), 7u);
    auto edited = base;
    // Index 3 is instance 1:1, at beat 2.5, and moves to 2.625. The step is exact in binary, so
    // the starts can be compared for equality after the round trip.
    edited.tracks[0].notes[3].start += 0.125; // moved by hand

    const auto text = songToText (edited);
    const auto back = test::readSong (text);
    ASSERT_EQ (back.tracks[0].notes.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
    {
        // Comparing by index also checks order: the moved note is now a plain one in the file and
        // must still land between its generated neighbours.
        EXPECT_EQ (back.tracks[0].notes[i].start, edited.tracks[0].notes[i].start) << i;
        EXPECT_EQ (back.tracks[0].notes[i].pitch, edited.tracks[0].notes[i].pitch);
    }
    // New skips go after those already there instead of being sorted in, so 2:1 stays ahead of
    // 1:1.
    EXPECT_EQ (back.tracks[0].clips[0].skip.joinIntoString (","), "2:1,1:1");
    EXPECT_EQ (songToText (back), text);
}

// A generated note the user deleted is gone from the track's notes; its clip
// must skip the instance or reading the file brings the note back. One
// pattern placed twice on a track yields the same ids from both clips: the
// placement whose note went is the one that skips it.
TEST (SongWriter, DeletedInstancesStayDeletedAfterReading)
{
    const auto base = test::readSong (R"({"patterns": [{"id": "k", "lengthBeats": 4,
        "notes": [{"start": 0, "len": 0.5, "pitch": 36, "vel": 0.9}, {"start": 2, "len": 0.5, "pitch": 36, "vel": 0.8}]}],
        "tracks": [{"name": "Kick", "clips": [{"pattern": "k", "startBeat": 0, "repeats": 2},
                                              {"pattern": "k", "startBeat": 16, "repeats": 1, "skip": ["0:1"]}]}]})");
    // The first clip yields beats 0, 2, 4 and 6. The second skips 0:1 and yields only 16, whose id
    // equals that of the note at 0; just the start beats tell the two placements apart.
    ASSERT_EQ (base.tracks[0].notes.size(), 5u);

    auto without = [&] (std::initializer_list<double> starts)
    {
        auto s = base;
        auto& notes = s.tracks[0].notes;
        // Deleting by start is exact here: the five starts are distinct whole numbers, so each
        // value removes one note.
        for (auto start : starts)
            notes.erase (std::remove_if (notes.begin(), notes.end(), [start] (const SongNote& n) { return n.start == start; }),
                         notes.end());
        return s;
    };
    auto startsOf = [] (const Song& s)
    {
        juce::StringArray out;
        for (const auto& n : s.tracks[0].notes)
            out.add (juce::String (n.start));
        return out.joinIntoString (",");
    };

    const struct
    {
        // The start beats to delete; then the starts expected after saving and reading, and the
        // skip list expected on each clip. The first row deletes nothing and checks that no skip
        // is invented.
        std::initializer_list<double> deleted;
        const char* startsAfter;
        const char* firstSkip;
        const char* secondSkip;
    } cases[] = {
        { {}, "0,2,4,6,16", "", "0:1" },
        { { 6.0 }, "0,2,4,16", "1:1", "0:1" },          // the last note of the second repeat
        { { 16.0 }, "0,2,4,6", "", "0:1,0:0" },         // the second placement's only note: not the first clip's 0:0
        { { 0.0, 2.0, 4.0, 6.0 }, "16", "0:0,0:1,1:0,1:1", "0:1" }, // a cleared placement stays cleared
    };
    for (const auto& c : cases)
    {
        const auto edited = without (c.deleted);
        const auto text = songToText (edited);
        const auto back = test::readSong (text);
        EXPECT_EQ (startsOf (back), c.startsAfter) << text;
        ASSERT_EQ (back.tracks[0].clips.size(), 2u);
        EXPECT_EQ (back.tracks[0].clips[0].skip.joinIntoString (","), c.firstSkip);
        EXPECT_EQ (back.tracks[0].clips[1].skip.joinIntoString (","), c.secondSkip);
        EXPECT_EQ (songToText (back), text) << "a second save writes the same file";
    }
}

TEST (SongWriter, SaveWritesCrlfWithoutBomAndReplacesWhole)
{
    const auto dir = test::makeTempFolder ("save");
    const auto file = dir.getChildFile ("song.json");
    file.replaceWithText ("old contents");

    auto s = oneTrackSong();
    // The name covers text beyond ASCII, quotes and a line feed. The wrapper is needed because
    // juce::String takes a plain char pointer as ASCII. JSON escapes the line feed, so it cannot
    // appear as a lone LF in the scan below.
    s.tracks[0].name = juce::CharPointer_UTF8 ("B\xc3\xa4ss \"x\"\n");
    ASSERT_TRUE (saveSong (s, file));

    const auto bytes = test::fileBytes (file);
    const auto text = bytes.toString();
    ASSERT_GT (bytes.getSize(), 3u);
    EXPECT_NE ((juce::uint8) bytes[0], 0xef); // no byte-order mark
    EXPECT_EQ (bytes[0], '{');
    EXPECT_TRUE (text.contains ("\r\n"));
    for (int i = 0; i < text.length(); ++i)
    {
        // Reading text[i - 1] is in range: the first character was checked to be an opening brace,
        // so a line feed is at index 1 or later.
        if (text[i] == '\n')
        {
            ASSERT_EQ (text[i - 1], '\r') << "lone LF at " << i;
        }
    }
    // songToText already holds the CRLF line ends; saving adds nothing and changes nothing on the
    // way to disk.
    EXPECT_EQ (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()), songToText (s));

    // Nothing but the song is left in the folder.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);

    Song back;
    ASSERT_TRUE (loadSong (file, back));
    EXPECT_EQ (back.tracks[0].name, s.tracks[0].name);
}

TEST (SongWriter, SaveFailureLeavesTheTargetAlone)
{
    const auto dir = test::makeTempFolder ("savefail");
    // Saving does not create missing parent folders; it fails.
    EXPECT_FALSE (saveSong (oneTrackSong(), dir.getChildFile ("missing/sub/song.json")));
    EXPECT_FALSE (saveSong (oneTrackSong(), dir)); // a folder is no file

    const auto locked = dir.getChildFile ("ro");
    locked.createDirectory();
    const auto target = locked.getChildFile ("song.json");
    target.replaceWithText ("keep me");
    locked.setReadOnly (true);
    // Root can create files in a read-only folder, so the probe tests whether the permission holds
    // at all. If the probe is created, the block is skipped, since the save could then succeed.
    if (! locked.getChildFile ("probe").create()) // not running as root
    {
        EXPECT_FALSE (saveSong (oneTrackSong(), target));
        EXPECT_EQ (target.loadFileAsString(), "keep me");
    }
    // Write access returns before the next part, so that what follows depends on the file's own
    // mode and not on the folder's.
    locked.setReadOnly (false);

    // A file its owner marked read-only stays as it is, whoever saves.
    ASSERT_TRUE (saving::setPermissions (target, 0444));
    // The folder is writable again, so swapping in a new file would work despite the target's
    // mode, and root could write to it anyway. The save has to look at the mode itself to refuse.
    EXPECT_FALSE (saveSong (oneTrackSong(), target));
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    ASSERT_TRUE (saving::setPermissions (target, 0644));
    // With just the mode changed back the same save succeeds, so the read-only mark was the reason
    // for the refusal.
    EXPECT_TRUE (saveSong (oneTrackSong(), target));
}

TEST (SongWriter, ValuesSetByCodeNeverMakeTheFileUnreadable)
{
    auto s = oneTrackSong();
    // JUCE prints an undefined var as the bare word undefined, which is not JSON, so one such
    // value would make the whole text fail to parse. It is placed here at three depths: a song
    // field, a kept key and a clip's tuning.
    s.provenance = juce::var::undefined();
    s.extra = juce::var (new juce::DynamicObject());
    s.extra.getDynamicObject()->setProperty ("lost", juce::var::undefined());
    // A void var differs from an undefined one: it is written as null, which is valid JSON, so
    // this key has to survive.
    s.extra.getDynamicObject()->setProperty ("kept", juce::var());
    s.tracks[0].params[""] = 1.0f;
    s.tracks[0].audioClips.resize (1);
    s.tracks[0].audioClips[0].file = "a.wav";
    s.tracks[0].audioClips[0].tuning = juce::var::undefined();

    const auto text = songToText (s);
    Song back;
    // The text is parsed afresh, so one bad value left anywhere in it fails here, before the
    // single fields are checked.
    ASSERT_TRUE (songFromVar (juce::JSON::parse (text), back)) << text;
    EXPECT_EQ (test::joined (test::keysOf (back.extra)), "kept");
    EXPECT_TRUE (back.provenance.isVoid());
    EXPECT_TRUE (back.tracks[0].params.empty());
}
