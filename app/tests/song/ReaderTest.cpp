/*
 * Feeds JSON to the song reader and compares the resulting Song with literal expectations. Text
 * goes in through readSong, songFromVar or loadSong. The tests cover which malformed entries are
 * dropped, clamped or defaulted, how unknown keys are carried through to the writer, and how
 * pattern clips are expanded into notes under a nesting limit and a note budget. Some tests also
 * write the song with songToText or songToVar, so a change to the writer can fail them too.
 */
#include "SongTestSupport.h"

using namespace mivodaw;
using mivodaw::test::readSong;

namespace
{
// The values differ from what the reader fills in by itself (bpm 120, an empty key, a track named
// kick_808), so a field that was reset or overwritten shows up in a comparison.
Song sentinelSong()
{
    Song s;
    s.bpm = 77;
    s.key = "F# minor";
    s.tracks.emplace_back();
    s.tracks[0].name = "Keep me";
    return s;
}

juce::File writeTemp (const juce::String& name, const juce::String& contents)
{
    const auto f = test::makeTempFolder ("reader").getChildFile (name);
    f.replaceWithText (contents);
    return f;
}
} // namespace

// The song is compared as its whole written text, so a change in a written field is noticed
// without naming that field here.
TEST (SongReader, LoadFailuresLeaveTheSongUntouched)
{
    const auto dir = test::makeTempFolder ("fail");
    const struct
    {
        const char* name;
        const char* contents; // nullptr: no file at all
    } cases[] = {
        { "missing.json", nullptr },   { "empty.json", "" },           { "blank.json", " \r\n " },
        { "broken.json", "{\"tracks\": [" }, { "text.json", "hello" }, { "null.json", "null" },
        { "object.json", "{}" },       { "array.json", "[]" },          { "array2.json", "[{\"tracks\": [{}]}]" },
        { "notracks.json", "{\"bpm\": 90, \"tracks\": []}" },          { "trackobj.json", "{\"tracks\": {\"a\": 1}}" },
    };
    for (const auto& c : cases)
    {
        const auto f = dir.getChildFile (c.name);
        // A null entry leaves the file absent, while "" creates a file of no bytes. These are two
        // different failures, and both must be refused.
        if (c.contents != nullptr)
            f.replaceWithText (c.contents);
        auto song = sentinelSong();
        const auto before = songToText (song);
        EXPECT_FALSE (loadSong (f, song)) << c.name;
        EXPECT_EQ (songToText (song), before) << c.name;
        EXPECT_EQ (song.key, "F# minor");
    }

    // The broken fixtures too.
    for (const auto& f : test::songFixture ("").findChildFiles (juce::File::findFiles, false, "broken_*.json"))
    {
        auto song = sentinelSong();
        EXPECT_FALSE (loadSong (f, song)) << f.getFileName();
        EXPECT_EQ (song.tracks[0].name, "Keep me");
    }
}

TEST (SongReader, MinimalDocumentsAndTopLevelDefaults)
{
    bool ok = false;
    // The least that counts as a song: one track, even an empty object. The failure cases above
    // show that "{}" and an empty track list are refused.
    const auto s = readSong (R"({"tracks": [{}]})", &ok);
    EXPECT_TRUE (ok);
    EXPECT_EQ (s.version, 0);
    EXPECT_EQ (s.bpm, 120.0);
    EXPECT_EQ (s.lengthBars, 4.0);
    EXPECT_EQ (s.swingGrid, "16th");
    EXPECT_EQ (s.swingAmount, 0.5);
    ASSERT_EQ (s.tracks.size(), 1u);
    // With neither a source nor a name the track falls back to this instrument, and the name is
    // taken from the source reference.
    EXPECT_EQ (s.tracks[0].name, "kick_808");
    EXPECT_EQ (s.tracks[0].sourceKind, "faust");
    EXPECT_EQ (s.tracks[0].sourceRef, "kick_808");
    EXPECT_TRUE (s.tracks[0].extra.isVoid());

    // Not an object: every track element is still kept.
    const auto t = readSong (R"({"tracks": [7, null, "x"], "swing": 3, "tempoMap": {"bar": 1}})");
    ASSERT_EQ (t.tracks.size(), 3u);
    EXPECT_EQ (t.tracks[2].sourceRef, "kick_808");
    EXPECT_TRUE (t.tempoMap.empty());

    // songFromVar replaces every field whatever the result.
    auto song = sentinelSong();
    // Puts something into a list that is empty by default, so the emptiness check below proves the
    // list was cleared.
    song.patterns.push_back ({ "old", 4, {} });
    // Unlike loadSong, a failed songFromVar does not keep the old song. A caller that needs the
    // old one must read into a separate Song.
    EXPECT_FALSE (songFromVar (juce::var(), song));
    EXPECT_TRUE (song.tracks.empty() && song.patterns.empty() && song.key.isEmpty());
    EXPECT_EQ (song.bpm, 120.0);
}

// One document mixes good and malformed entries in each list. The asserted sizes show how many
// entries were dropped, and the indexes count only the kept ones, so adding or moving an entry in
// the JSON shifts the checks below.
TEST (SongReader, ClampAndKeepRules)
{
    const auto s = readSong (R"({
      "version": "3", "bpm": "96.5", "swing": {"grid": "8th"},
      "meterMap": [{"bar": 4, "num": 40, "den": 5}, {"bar": -1}, {"bar": 2}, {"bar": 6, "num": 0, "den": 16}],
      "tempoMap": [{"bar": 8}, {"bar": 2, "bpm": 140, "curve": 0}],
      "sections": [{}, {"name": "Drop", "startBar": 8}],
      "patterns": [{"lengthBeats": 2}, {"id": "p", "notes": [{}]}],
      "groups": [{"name": "G"}, {"tracks": ["a"]}, {"name": "Drums", "tracks": ["Kick", 5]}],
      "modulators": [{"kind": "LFO", "target": "tracks.Bass.gainDb"}, {"kind": "follower"}],
      "midiMap": [{}, {"cc": 7, "track": "master", "param": "volume"}],
      "master": [{"type": "limiter"}, {"type": "limiter", "params": {"ceiling": -3}}, {"type": "reverb"},
                 {"type": "eq"}, {"type": "faustfx"}, {"id": ""}, {"type": "comp", "bypass": 1}],
      "buses": [{"gainDb": -3}, {"id": "verb", "fx": [{"id": "fx_reverb"}, {}], "automation": [{"target": "gainDb", "points": [[0, -6]]}]}],
      "scenes": [{"name": "A"}, "B", {}, 4],
      "tracks": [{
        "name": null,
        "source": {"kind": "sample", "kit": "k909", "id": "preferred", "voices": 64, "oneshot": false},
        "sends": [{"bus": "verb"}, {"gainDb": 0}],
        "clips": [{"pattern": "q", "repeats": 0}, {"repeats": 3}],
        "slots": [null, {"followChance": 1.5}, {"followChance": -0.2, "notes": [{"chance": 0.1, "id": "s1"}]}, 3],
        "audioClips": [{"file": "a.wav", "crossfade": false}, {"startBeat": 4}],
        "fx": [{}, {"type": "comp"}, {"id": "fx_reverb", "params": {"mix": "0.25"}}],
        "groove": {"name": "mpc"},
        "automation": [{"target": "pan", "points": [[4, 0.5], [4], {"beat": 1, "v": 0.2, "curve": 2}, [2, 0.1, 0.3]]},
                       {"target": "gainDb", "points": [[1]]}, {"points": [[0, 1]]}],
        "notes": [{}, {"start": "2", "pitch": 61.9, "id": 5}]
      }, {"instrument": "fm4_keys", "source": "not an object", "groove": 1,
          "source2": 1, "voices": 9},
         {"source": {"voices": -3, "oneshot": true}, "name": "B"},
         {"source": {"oneshot": null, "plugin": "Dexed", "kind": "vst3"}}]
    })");

    // Numbers written as strings are accepted: "3" reads as 3 and "96.5" as 96.5.
    EXPECT_EQ (s.version, 3);
    EXPECT_EQ (s.bpm, 96.5);
    EXPECT_EQ (s.swingGrid, "8th");
    EXPECT_EQ (s.swingAmount, 0.5);

    // Four entries go in and three come out: bar -1 is dropped and the rest are sorted to bars 2,
    // 4, 6. The numerator is held to 1..32, so 40 becomes 32 and 0 becomes 1. A denominator of 5
    // turns into 4, while 16 stays.
    ASSERT_EQ (s.meterMap.size(), 3u);
    EXPECT_EQ (s.meterMap[0].bar, 2.0);
    EXPECT_EQ (s.meterMap[0].num, 4);
    EXPECT_EQ (s.meterMap[1].bar, 4.0);
    EXPECT_EQ (s.meterMap[1].num, 32);
    EXPECT_EQ (s.meterMap[1].den, 4);
    EXPECT_EQ (s.meterMap[2].num, 1);
    EXPECT_EQ (s.meterMap[2].den, 16);

    ASSERT_EQ (s.tempoMap.size(), 2u); // kept in file order, not sorted
    // A tempo point without a bpm takes the song's own 96.5, not the general default of 120. A
    // missing curve is 1, but an explicit 0 is kept.
    EXPECT_EQ (s.tempoMap[0].bpm, 96.5);
    EXPECT_EQ (s.tempoMap[0].curve, 1.0);
    EXPECT_EQ (s.tempoMap[1].curve, 0.0);
    EXPECT_EQ (s.sections.size(), 2u);

    // The pattern without an id is dropped, since a clip refers to its pattern by id. The one that
    // stays gets the default length of 4 beats.
    ASSERT_EQ (s.patterns.size(), 1u);
    EXPECT_EQ (s.patterns[0].lengthBeats, 4.0);
    EXPECT_EQ (s.patterns[0].notes[0].len, 0.25);
    // A group needs both a name and a track list. The number 5 in the list is kept as the text
    // "5".
    ASSERT_EQ (s.groups.size(), 1u);
    EXPECT_EQ (s.groups[0].tracks.joinIntoString ("|"), "Kick|5");
    // A modulator without a target is dropped, and the kind is lowercased.
    ASSERT_EQ (s.modulators.size(), 1u);
    EXPECT_EQ (s.modulators[0].kind, "lfo");
    // An empty MIDI mapping is kept, with -1 standing for no controller.
    ASSERT_EQ (s.midiMap.size(), 2u);
    EXPECT_EQ (s.midiMap[0].cc, -1);

    // Seven entries give six, because the one whose only key is an empty id is dropped. "limiter"
    // and "reverb" are short names turned into faustfx entries with an id, while "eq" and "comp"
    // stay types of their own.
    ASSERT_EQ (s.master.size(), 6u);
    EXPECT_EQ (s.master[0].id, "master_limiter");
    EXPECT_EQ (s.master[0].type, "faustfx");
    // The short limiter form brings its own ceiling of -1, which a ceiling in the file overrides,
    // as the next entry shows.
    EXPECT_EQ (s.master[0].params.at ("ceiling"), -1.0f);
    EXPECT_EQ (s.master[1].params.at ("ceiling"), -3.0f);
    EXPECT_EQ (s.master[2].id, "reverb");
    EXPECT_EQ (s.master[2].type, "faustfx");
    EXPECT_EQ (s.master[3].type, "eq");
    EXPECT_EQ (s.master[3].id, "eq");
    EXPECT_EQ (s.master[4].id, "faustfx"); // {"type": "faustfx"}: id defaults to the type
    EXPECT_EQ (s.master[5].type, "comp");
    EXPECT_TRUE (s.master[5].bypass);

    // The bus without an id is dropped, and so is the empty effect inside the kept one.
    ASSERT_EQ (s.buses.size(), 1u);
    EXPECT_EQ (s.buses[0].fx.size(), 1u);
    EXPECT_EQ (s.buses[0].automation.size(), 1u);
    // Each scene entry keeps its place: an object gives its name, a string or number its text, and
    // an empty object an empty name.
    EXPECT_EQ (s.scenes.joinIntoString ("|"), "A|B||4");

    ASSERT_EQ (s.tracks.size(), 4u);
    const auto& t = s.tracks[0];
    EXPECT_EQ (t.name, ""); // present but null: empty, not the default
    EXPECT_EQ (t.sourceKind, "sample");
    // The source names both a kit and an id, and the id wins.
    EXPECT_EQ (t.sourceRef, "preferred");
    EXPECT_EQ (t.voices, 32);
    EXPECT_EQ (t.oneshot, 0);
    // A send must name a bus. One without a gain gets -6 dB.
    ASSERT_EQ (t.sends.size(), 1u);
    EXPECT_EQ (t.sends[0].gainDb, -6.0);
    ASSERT_EQ (t.clips.size(), 1u);
    EXPECT_EQ (t.clips[0].repeats, 1);
    // Null and the number 3 still take up a slot, left unfilled, so later slots keep their index.
    // An object counts as filled even without notes, and its follow chance is clamped to 0..1.
    ASSERT_EQ (t.slots.size(), 4u);
    EXPECT_FALSE (t.slots[0].filled);
    EXPECT_EQ (t.slots[0].lengthBeats, 16.0);
    EXPECT_TRUE (t.slots[1].filled);
    EXPECT_EQ (t.slots[1].followChance, 1.0);
    EXPECT_EQ (t.slots[2].followChance, 0.0);
    EXPECT_EQ (t.slots[2].notes[0].chance, 1.0); // a slot note's chance is not read
    EXPECT_EQ (t.slots[2].notes[0].id, "s1");
    EXPECT_FALSE (t.slots[3].filled);
    ASSERT_EQ (t.audioClips.size(), 1u);
    EXPECT_FALSE (t.audioClips[0].crossfade);
    ASSERT_EQ (t.fx.size(), 2u);
    EXPECT_EQ (t.fx[0].type, "comp");
    EXPECT_EQ (t.fx[0].id, "comp");
    EXPECT_EQ (t.fx[1].params.at ("mix"), 0.25f);
    EXPECT_EQ (t.grooveName, "mpc");
    EXPECT_EQ (t.grooveAmount, 1.0);

    // Three lanes go in and one comes out. The gainDb lane's only point has no value, which leaves
    // the lane without points, and the last lane has no target. In the pan lane [4] is dropped,
    // and the other points are sorted by beat.
    ASSERT_EQ (t.automation.size(), 1u);
    const auto& pts = t.automation[0].points;
    ASSERT_EQ (pts.size(), 3u);
    EXPECT_EQ (pts[0].beat, 1.0);
    EXPECT_EQ (pts[0].curve, 2.0);
    EXPECT_EQ (pts[1].beat, 2.0);
    EXPECT_EQ (pts[1].curve, 0.3);
    EXPECT_EQ (pts[2].beat, 4.0);
    EXPECT_EQ (pts[2].v, 0.5);
    // A missing curve is 0 here, whereas a tempo point defaults to 1.
    EXPECT_EQ (pts[2].curve, 0.0);

    // Notes: every element kept (the clip names no pattern, so nothing is generated).
    ASSERT_EQ (t.notes.size(), 2u);
    EXPECT_EQ (t.notes[0].pitch, 60);
    EXPECT_EQ (t.notes[0].vel, 0.8);
    EXPECT_EQ (t.notes[1].start, 2.0);
    // The fraction is cut off, not rounded: 61.9 gives 61.
    EXPECT_EQ (t.notes[1].pitch, 61);
    EXPECT_EQ (t.notes[1].id, "5");

    const auto& legacy = s.tracks[1];
    // The source is a string and not an object, so the reference comes from the track's
    // "instrument" key.
    EXPECT_EQ (legacy.sourceRef, "fm4_keys");
    EXPECT_EQ (legacy.name, "fm4_keys");
    EXPECT_TRUE (legacy.grooveName.isEmpty());
    EXPECT_EQ (legacy.grooveAmount, 0.0);
    // Keys the reader has no track field for are kept in file order. "voices" lands here because
    // it is read only inside "source".
    EXPECT_EQ (test::joined (test::keysOf (legacy.extra)), "instrument,source2,voices");

    EXPECT_EQ (s.tracks[2].voices, 0);
    EXPECT_EQ (s.tracks[2].oneshot, 1);
    // A source object without a reference gives an empty one. The kick_808 fallback is for a track
    // that has no source at all.
    EXPECT_EQ (s.tracks[2].sourceRef, "");
    EXPECT_EQ (s.tracks[3].oneshot, 0); // present, null
    EXPECT_EQ (s.tracks[3].sourceRef, "Dexed");
}

TEST (SongReader, NumbersBeyondIntRangeSaturate)
{
    const auto s = readSong (R"({"version": 1e300, "tracks": [{"source": {"voices": 4294967297},
        "notes": [{"pitch": -1e20}], "clips": [{"pattern": "p", "repeats": -9999999999}]}]})");
    EXPECT_EQ (s.version, std::numeric_limits<int>::max());
    // 4294967297 is 2^32 + 1, so wrapping to 32 bits would give 1 voice. Saturating first and then
    // clamping gives 32.
    EXPECT_EQ (s.tracks[0].voices, 32);
    // Pitch is only saturated to the int range, not limited to the MIDI range of 0..127.
    EXPECT_EQ (s.tracks[0].notes[0].pitch, std::numeric_limits<int>::min());
    EXPECT_EQ (s.tracks[0].clips[0].repeats, 1);
}

TEST (SongReader, StepAutomationKeepsItsOrder)
{
    // Two points on one beat make a step: up then down must stay up then down.
    const auto s = readSong (R"({"automation": [{"target": "masterGainDb", "points":
        [[8, 0], [4, -12], [4, 0], [4, -6], [0, -12]]}], "tracks": [{}]})");
    ASSERT_EQ (s.automation.size(), 1u);
    const auto& p = s.automation[0].points;
    // Sorting by beat has to be stable: the file order is 8, 4, 4, 4, 0, and the three points on
    // beat 4 must stay -12, 0, -6.
    ASSERT_EQ (p.size(), 5u);
    const double expected[][2] = { { 0, -12 }, { 4, -12 }, { 4, 0 }, { 4, -6 }, { 8, 0 } };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (p[i].beat, expected[i][0]) << i;
        EXPECT_EQ (p[i].v, expected[i][1]) << i;
    }
    // And the order survives a write and a read.
    EXPECT_EQ (songToText (readSong (songToText (s))), songToText (s));
}

TEST (SongReader, OtherKeysAndChords)
{
    const auto s = readSong (R"({"zz": [1, {"a": null}], "chords": [{"bar": 1, "chord": "Am7"}, {"bar": 3, "chord": "N.C."},
        {"chord": "F#m7b5"}], "tracks": [{"name": "A", "id": "t-1", "takes": [{"name": "x", "notes": []}]}], "aa": null})");
    EXPECT_EQ (test::joined (test::keysOf (s.extra)), "zz,chords,aa");
    // "N.C." gives no chord entry, so three elements become two and index 1 is the F# chord, whose
    // missing bar reads as 1.
    ASSERT_EQ (s.chords.size(), 2u);
    EXPECT_EQ (s.chords[0].root, 9);
    // Bits are pitch classes counted from C, not from the root: A, C, E and G for Am7.
    EXPECT_EQ (s.chords[0].pitchMask, (1 << 9) | (1 << 0) | (1 << 4) | (1 << 7));
    EXPECT_EQ (s.chords[1].bar, 1.0);
    EXPECT_EQ (s.chords[1].root, 6);
    EXPECT_EQ (s.tracks[0].id, "t-1");
    // The id is read into its own field and also stays among the kept keys.
    EXPECT_EQ (test::joined (test::keysOf (s.tracks[0].extra)), "id,takes");

    // Kept values are shared with the parsed tree, and written back after "scenes".
    const auto doc = songToVar (s);
    EXPECT_EQ (test::joined (test::keysOf (doc)), "version,bpm,lengthBars,masterGainDb,tracks,zz,chords,aa");
    EXPECT_TRUE (doc["aa"].isVoid());
    // The kept raw value is written, not the parsed chords, so the "N.C." entry survives a read
    // and a write.
    EXPECT_EQ (doc["chords"].size(), 3);
}

TEST (SongReader, PatternInstancesAreRebuilt)
{
    const auto s = readSong (R"({"patterns": [{"id": "p1", "lengthBeats": 4,
        "notes": [{"start": 0, "len": 0.5, "pitch": 36, "vel": 0.9, "chance": 0.5}, {"start": 1, "len": 0.5, "pitch": 38}]},
        {"id": "zero", "lengthBeats": 0, "notes": [{}]}],
        "tracks": [{"name": "Clips", "clips": [{"pattern": "p1", "startBeat": 8, "repeats": 2, "skip": ["1:0", "01:1", "x"]},
                                              {"pattern": "zero"}, {"pattern": "nope"}],
                    "notes": [{"start": 9, "pitch": 50}, {"start": 100, "id": "pat:p1:0:0"}, {"start": 0, "pitch": 1}]},
                   {"name": "No clips", "notes": [{"start": 3, "id": "pat:p1:0:0"}, {"start": 1}]}]})");

    const auto& n = s.tracks[0].notes;
    // Two notes of the track's own plus three generated ones. The clip starts at beat 8 and
    // repeats a 4 beat pattern twice, at 8 and 12, and the skip "1:0" removes the note at 12.
    // "01:1" matches nothing, so the note at 13 stays. The stored note at beat 100 has a generated
    // id and is thrown away. The zero length and unknown patterns add nothing.
    ASSERT_EQ (n.size(), 5u);
    const struct
    {
        // The id reads pattern, repeat, note index. On beat 9 the track's own note comes before
        // the generated one.
        double start;
        int pitch;
        const char* id;
    } expected[] = { { 0, 1, "" }, { 8, 36, "pat:p1:0:0" }, { 9, 50, "" }, { 9, 38, "pat:p1:0:1" }, { 13, 38, "pat:p1:1:1" } };
    for (size_t i = 0; i < n.size(); ++i)
    {
        EXPECT_EQ (n[i].start, expected[i].start) << i;
        EXPECT_EQ (n[i].pitch, expected[i].pitch) << i;
        EXPECT_EQ (n[i].id, expected[i].id) << i;
    }
    // A pattern note's chance is read and passed on to its instances, unlike the chance of a slot
    // note.
    EXPECT_EQ (n[1].chance, 0.5);
    EXPECT_EQ (n[1].len, 0.5);

    // A track without clips keeps its notes exactly as read.
    const auto& plain = s.tracks[1].notes;
    ASSERT_EQ (plain.size(), 2u);
    EXPECT_EQ (plain[0].id, "pat:p1:0:0");
    EXPECT_EQ (plain[0].start, 3.0);
}

TEST (SongReader, DeepNestingIsRefusedWithoutCrashing)
{
    const int depth = 200000; // far beyond what a recursive parser's stack would take
    juce::String deep = "{\"tracks\": [{}], \"x\": " + juce::String::repeatedString ("[", depth)
                      + juce::String::repeatedString ("]", depth) + "}";
    EXPECT_TRUE (parseSongText (deep).isVoid());

    auto song = readSong (R"({"tracks": [{"name": "Keep"}]})");
    EXPECT_FALSE (loadSong (writeTemp ("deep.json", deep), song));
    EXPECT_EQ (song.tracks[0].name, "Keep");

    // Brackets inside strings and escaped quotes do not count; text after the
    // document makes it no document at all.
    const auto inString = "{\"tracks\": [{\"name\": \"" + juce::String::repeatedString ("[{", 1000)
                        + "\\\"" + juce::String::repeatedString ("[", 1000) + "\"}]}";
    EXPECT_TRUE (loadSong (writeTemp ("strings.json", inString), song));
    // 1000 times "[{" is 2000 characters, plus one unescaped quote and 1000 brackets.
    EXPECT_EQ (song.tracks[0].name.length(), 3001);
    EXPECT_FALSE (loadSong (writeTemp ("trailing.json", inString + juce::String::repeatedString ("[", 1000)), song));
    EXPECT_EQ (song.tracks[0].name.length(), 3001);

    // Right at the limit is fine; one more level is not.
    const auto nested = [] (int levels) {
        // The enclosing object is itself one level, so only levels - 1 brackets are added.
        return "{\"tracks\": [{}], \"x\": " + juce::String::repeatedString ("[", levels - 1)
             + juce::String::repeatedString ("]", levels - 1) + "}";
    };
    EXPECT_FALSE (parseSongText (nested (maxSongNestingDepth)).isVoid());
    EXPECT_TRUE (parseSongText (nested (maxSongNestingDepth + 1)).isVoid());
    EXPECT_TRUE (loadSong (writeTemp ("limit.json", nested (maxSongNestingDepth)), song));
    EXPECT_FALSE (loadSong (writeTemp ("over.json", nested (maxSongNestingDepth + 1)), song));
}

TEST (SongReader, HugeRepeatsAreBounded)
{
    // Smaller bounds than the default ten million, so the test stays small.
    const SongExpansionLimits bounds { 100000, 1000000 };
    const auto read = [&] (const juce::String& json) {
        Song song;
        songFromVar (base::parseJson (json), song, bounds);
        return song;
    };
    const auto s = read (R"({"patterns": [{"id": "p", "lengthBeats": 1, "notes": [{"start": 0}, {"start": 0.5}]}],
        "tracks": [{"name": "Loop", "clips": [{"pattern": "p", "repeats": 2000000000}, {"pattern": "p", "startBeat": 4}]},
                   {"name": "Other", "clips": [{"pattern": "p", "repeats": 3}]}]})");
    ASSERT_EQ (s.tracks.size(), 2u);
    EXPECT_EQ ((juce::int64) s.tracks[0].notes.size(), bounds.notesPerTrack);
    // The pattern has two notes, so a budget of 100,000 notes allows 50,000 repeats. The clip's
    // repeat count is lowered to what was really expanded.
    EXPECT_EQ (s.tracks[0].clips[0].repeats, bounds.notesPerTrack / 2);
    EXPECT_EQ (s.tracks[0].clips[1].repeats, 1); // the budget is spent: left unexpanded
    EXPECT_EQ (s.tracks[1].notes.size(), 6u);    // other tracks have their own budget

    // The song as a whole is bounded too.
    juce::String many = R"({"patterns": [{"id": "p", "lengthBeats": 1, "notes": [{}]}], "tracks": [)";
    // Each track could fill its own 100,000 notes, so ten of them use up the song's 1,000,000 and
    // the last five get none.
    for (int i = 0; i < 15; ++i)
        many << (i > 0 ? "," : "") << R"({"clips": [{"pattern": "p", "repeats": 2147483647}]})";
    many << "]}";
    const auto big = read (many);
    size_t total = 0;
    for (const auto& t : big.tracks)
        total += t.notes.size();
    EXPECT_EQ ((juce::int64) total, bounds.notesPerSong);
    EXPECT_TRUE (big.tracks.back().notes.empty());

    // Writing such a song folds the generated notes away without expanding anything.
    const auto doc = songToVar (s);
    EXPECT_EQ (doc["tracks"][0]["notes"].size(), 0);
}

TEST (SongReader, FragmentReaders)
{
    std::vector<SongFx> chain { SongFx() };
    // The entry whose id is just "faustfx" adds nothing here, although the master list above keeps
    // one.
    fxListFromVar (juce::JSON::parse (R"([{"id": "fx_delay"}, {"type": "faustfx", "id": "faustfx"}])"), chain);
    ASSERT_EQ (chain.size(), 2u); // appended, not replaced
    EXPECT_EQ (chain[1].id, "fx_delay");
    // A value that is no array leaves the chain as it was.
    fxListFromVar (juce::var (5), chain);
    EXPECT_EQ (chain.size(), 2u);

    std::vector<SongAuto> lanes;
    // Goes through the writer's form, so the two sides are checked against each other, curve
    // included.
    autoFromVar (autoToVar ({ { "pan", { { 1, 0.5, 0 }, { 2, -0.5, 1 } } } }), lanes);
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].points[1].curve, 1.0);

    // This reader wants an object with a "notes" array. Chance and id are not taken over, so 0.1
    // reads as 1 and "x" as empty.
    const auto notes = notesFromVar (juce::JSON::parse (R"({"name": "t", "notes": [{"chance": 0.1, "id": "x"}, {"start": 2, "pitch": 40}]})"));
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].len, 0.25);
    EXPECT_EQ (notes[0].vel, 0.8);
    EXPECT_EQ (notes[0].chance, 1.0);
    EXPECT_TRUE (notes[0].id.isEmpty());
    EXPECT_EQ (notes[1].pitch, 40);
    EXPECT_TRUE (notesFromVar (juce::JSON::parse ("[1]")).empty());
    EXPECT_TRUE (notesFromVar (juce::JSON::parse (R"({"notes": 3})")).empty());
}
