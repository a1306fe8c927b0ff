/*
 * Compares pairs of small songs with describeSongChanges and pins down what comes back: song-wide
 * text lines, and for each track position its own lines, notes and automation. Most tests build a
 * base song, alter a copy, and check the exact text of the result, so the wording and the order of
 * lines are part of what is fixed here. The text helpers are checked first, because signatures and
 * note keys round their numbers, and that rounding decides which edits count as a difference. The
 * last tests cover notes, where a removed and an added note can also be reported together as one
 * move.
 */
#include "SongTestSupport.h"
#include "Support/FxEntries.h"
#include "song/SongChanges.h"
#include <cmath>
#include <functional>
#include <map>

using namespace mivodaw;
using mivodaw::test::fxEntry;
using mivodaw::test::note;

namespace
{
// Both tracks hold the same two notes, so a test can alter one track and use the other as the
// unchanged neighbour.
Song twoTracks()
{
    Song s;
    for (auto [name, ref] : { std::pair { "Kick", "kick_808" }, std::pair { "Bass", "acid303" } })
    {
        SongTrack t;
        t.name = name;
        t.sourceRef = ref;
        t.notes = { note (0, 1, 36, 0.8), note (1, 1, 36, 0.8) };
        s.tracks.push_back (t);
    }
    return s;
}

// Joining with a bar lets one comparison check the wording, number and order of the lines; an
// empty text means no line at all.
juce::String songLines (const Song& a, const Song& b) { return describeSongChanges (a, b).lines.joinIntoString ("|"); }
// The index is a track position. A position that does not exist throws through at() and fails the
// test.
juce::String trackLines (const Song& a, const Song& b, size_t i = 0)
{
    return describeSongChanges (a, b).tracks.at (i).lines.joinIntoString ("|");
}
} // namespace

TEST (SongChanges, TextHelpers)
{
    EXPECT_EQ (compactNumber (120), "120");
    EXPECT_EQ (compactNumber (0.5), "0.5");
    EXPECT_EQ (compactNumber (0.25), "0.25");
    EXPECT_EQ (compactNumber (0), "0");
    EXPECT_EQ (compactNumber (100), "100");
    EXPECT_EQ (compactNumber (-1.5), "-1.5");
    // Two decimals are kept and trailing zeros dropped, so 1.999 becomes 2.00 and then "2".
    EXPECT_EQ (compactNumber (1.999), "2");

    // The key is start, pitch, length and velocity, with times in thousandths and velocity in
    // hundredths: 1.5 gives 1500, 0.25 gives 250 and 0.8 gives 80.
    EXPECT_EQ (noteKey (note (1.5, 0.25, 60, 0.8)), "1500:60:250:80");
    EXPECT_EQ (noteKey (note (0.0005, 0.0015, 1, 0.005)), "1:1:2:1"); // halves away from zero
    EXPECT_EQ (noteKey (note (-0.0005, 1, 1, 1)), "-1:1:1000:100");

    // The numeric id agrees with the key: equal exactly when the keys are,
    // and read back from any key noteKey writes.
    const std::vector<SongNote> notes { note (1.5, 0.25, 60, 0.8), note (1.5004, 0.25, 60, 0.8), note (1.5005, 0.25, 60, 0.8),
                                        note (-0.0005, 1, 1, 1), note (1.5, 0.25, 61, 0.8), note (1.5, 0.2504, 60, 0.804),
                                        note (std::nan (""), 1e300, -5, -2), note (0, 0, 0, 0) };
    // The first, second and sixth notes share the key 1500:60:250:80, since 1.5004, 0.2504 and
    // 0.804 round back to it. The inner loop therefore meets equal pairs of different notes as
    // well as unequal ones. Not-a-number, huge and negative values must still give a key that
    // reads back.
    for (const auto& a : notes)
    {
        NoteId back;
        ASSERT_TRUE (noteIdFromKey (noteKey (a), back)) << noteKey (a);
        EXPECT_EQ (back, noteId (a)) << noteKey (a);
        for (const auto& b : notes)
            EXPECT_EQ (noteId (a) == noteId (b), noteKey (a) == noteKey (b)) << noteKey (a) << " / " << noteKey (b);
    }
    // Text noteKey never writes stands for no note.
    for (const char* bad : { "", "1:2:3", "1:2:3:4:5", "01:60:250:80", "+1:60:250:80", "a:60:250:80", "1::250:80",
                             "1:99999999999:250:80", " 1:60:250:80", "1.5:60:250:80" })
    {
        // A leading zero, a plus sign and a leading space are refused although they could be read
        // as numbers. Otherwise two different texts could stand for the same note.
        NoteId id;
        EXPECT_FALSE (noteIdFromKey (bad, id)) << bad;
    }

    SongFx fx;
    fx.id = "fx_reverb";
    fx.preset = "hall";
    fx.bypass = true;
    fx.params = { { "mix", 0.25f }, { "decay", 2.0f } };
    SongFx eq;
    eq.id = "eq";
    eq.type = "eq";
    // Each effect reads id, type, preset, bypass and parameters, closed by a semicolon. The
    // parameters come out in name order, decay before mix, although mix was listed first, so
    // listing order makes no difference. The first effect's type was left at its default.
    EXPECT_EQ (fxChainSignature ({ fx, eq }), "fx_reverb|faustfx|hall|1|decay=2.0000,mix=0.2500,;eq|eq||0|;");
    // The readable form drops the "fx_" prefix and shows no settings, so it cannot stand in for
    // the signature when chains are compared.
    EXPECT_EQ (fxChainText ({ fx, eq }), "reverb+eq");

    // Beats are scaled by 1000, values by 10000 and the third number by 100. The value 0.12345
    // becomes 1234.5 and rounds to 1235.
    EXPECT_EQ (automationSignature ({ { "pan", { { 1.5, 0.12345, 0.5 }, { 2, -1, 0 } } } }), "pan|1500,1235,50;2000,-10000,0;");
    EXPECT_EQ (automationText ({ { "pan", { { 0, 0, 0 }, { 1, 1, 0 } } }, { "gainDb", { { 0, 0, 0 } } } }), "pan(2),gainDb(1)");
    // Gains are rounded to one decimal, -12.26 to -12.3, and the third field of a send leaves no
    // trace in the text.
    EXPECT_EQ (sendsText ({ { "verb", -6, false }, { "dly", -12.26, true } }), "verb-6.0,dly-12.3");
    // The chain inside a bus is written exactly as fxChainSignature writes it, so a difference in
    // an effect's signature also shows in that of the bus.
    EXPECT_EQ (busesSignature ({ { "verb", -1.5, { fx }, {} } }),
               "verb|-1.50|fx_reverb|faustfx|hall|1|decay=2.0000,mix=0.2500,;| ");

    SongAudioClip c;
    c.file = "a.wav";
    c.startBeat = 1;
    c.lengthBeats = 2;
    c.gainDb = -3;
    c.offsetSec = 0.5;
    c.sourceBpm = 120;
    c.stretch = "fast";
    c.fadeInBeats = 0.25;
    c.fadeOutBeats = 1;
    EXPECT_EQ (audioClipsSignature ({ c }), "a.wav|1.000|2.000|-3.00|0.500|120.00|fast|0.25,1.00;");

    SongTrack t;
    t.sourceRef = "acid303";
    t.preset = "squelch";
    t.params = { { "cutoff", 0.5f } };
    // The leading "faust" is the default source kind, as the test sets only the reference, preset
    // and parameters.
    EXPECT_EQ (sourceSignature (t), "faust|acid303|squelch|cutoff=0.5000,");
}

TEST (SongChanges, EqualSongsGiveNothing)
{
    const auto a = twoTracks();
    const auto c = describeSongChanges (a, a);
    EXPECT_TRUE (c.lines.isEmpty());
    // An unchanged track still has its entry, so a position in the result matches the track
    // position in the songs.
    ASSERT_EQ (c.tracks.size(), 2u);
    for (const auto& t : c.tracks)
        EXPECT_TRUE (t.lines.isEmpty() && t.added.empty() && t.removed.empty() && t.moved.empty() && t.automation.empty());
}

TEST (SongChanges, SongLevelLines)
{
    const auto base = twoTracks();
    struct Case
    {
        std::function<void (Song&)> change;
        const char* expected;
    };
    // A bpm difference of 0.005 is ignored, but a swing difference of 0.002 gives a line even
    // though both sides print as 0.5. Scenes, the swing grid and patterns give no line. The last
    // row changes three things at once and fixes their order.
    const Case cases[] = {
        { [] (Song& s) { s.bpm = 120.005; }, "" },
        { [] (Song& s) { s.bpm = 128; }, "bpm 120->128" },
        { [] (Song& s) { s.swingAmount = 0.502; }, "swing 0.5->0.5" },
        { [] (Song& s) { s.masterGainDb = -1.5; }, "master 0->-1.5 dB" },
        { [] (Song& s) { s.lengthBars = 16; }, "bars 4->16" },
        { [] (Song& s) { s.master.push_back ({}); }, "master chain changed" },
        { [] (Song& s) { s.buses = { { "verb", 0, { fxEntry ("fx_reverb") }, {} }, { "dly", 0, {}, {} } }; },
          "buses: verb:reverb dly:" },
        { [] (Song& s) { s.automation = { { "masterGainDb", { { 0, 0, 0 } } } }; }, "song auto: masterGainDb(1)" },
        { [] (Song& s) { s.key = "A minor"; }, "key (none)->A minor" },
        { [] (Song& s) { s.sections = { { "Intro", 0 } }; }, "sections changed" },
        { [] (Song& s) { s.tempoMap = { { 4, 140, 1 } }; }, "tempo map changed" },
        { [] (Song& s) { s.modulators = { SongModulator() }; }, "motion: 1 modulator" },
        { [] (Song& s) { s.modulators = { SongModulator(), SongModulator() }; }, "motion: 2 modulators" },
        { [] (Song& s) { s.groups = { { "Drums", { "Kick" }, {}, 0 } }; }, "families: 1" },
        { [] (Song& s) { s.meterMap = { { 0, 3, 4 } }; }, "time signatures changed" },
        { [] (Song& s) { s.chords = { { 1, 9, 0, "Am" } }; }, "chords changed" },
        { [] (Song& s) { s.scenes = { "A" }; s.swingGrid = "8th"; s.patterns.push_back ({}); }, "" },
        { [] (Song& s) { s.bpm = 90; s.key = "C"; s.meterMap = { { 0, 6, 8 } }; },
          "bpm 120->90|key (none)->C|time signatures changed" },
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy, so changes do not pile up from row to row.
        auto changed = base;
        c.change (changed);
        EXPECT_EQ (songLines (base, changed), c.expected);
    }

    // Clearing is reported as such; a cleared key is not.
    auto full = base;
    full.key = "A minor";
    full.modulators = { SongModulator() };
    full.groups = { { "Drums", { "Kick" }, {}, 0 } };
    full.buses = { { "verb", 0, {}, {} } };
    full.automation = { { "masterGainDb", { { 0, 0, 0 } } } };
    // The fuller song is passed first, so everything set above counts as taken away. An emptied
    // bus list reads "(none)", the other lists "(cleared)".
    EXPECT_EQ (songLines (full, base), "buses: (none)|song auto: (cleared)|motion: (cleared)|families: (cleared)");
}

TEST (SongChanges, TrackLines)
{
    const auto base = twoTracks();
    struct Case
    {
        std::function<void (SongTrack&)> change;
        const char* expected;
    };
    // A new source reference gives only the source line, even when a parameter changes with it; a
    // parameter or preset change alone reads "source params". The pan row gives a line although
    // 0.004 prints as 0. The fields in the last row can differ without a line.
    const Case cases[] = {
        { [] (SongTrack& t) { t.name = "Kick 2"; }, "renamed->Kick 2" },
        { [] (SongTrack& t) { t.gainDb = -3; }, "gain 0->-3" },
        { [] (SongTrack& t) { t.pan = 0.004; }, "pan 0->0" },
        { [] (SongTrack& t) { t.muted = true; }, "muted" },
        { [] (SongTrack& t) { t.color = "#ff0000"; }, "recolored" },
        { [] (SongTrack& t) { t.fx = { fxEntry ("fx_reverb"), fxEntry ("eq", "eq") }; }, "fx: reverb+eq" },
        { [] (SongTrack& t) { t.automation = { { "pan", { { 0, 0, 0 } } } }; }, "auto: pan(1)" },
        { [] (SongTrack& t) { t.sends = { { "verb", -6, false } }; }, "sends: verb-6.0" },
        { [] (SongTrack& t) { t.audioClips.resize (1); t.audioClips[0].file = "a.wav"; }, "audio: 1 clip" },
        { [] (SongTrack& t) { t.sourceRef = "kick_909"; t.params["x"] = 1; }, "source->kick_909" },
        { [] (SongTrack& t) { t.params["tone"] = 0.5f; }, "source params" },
        { [] (SongTrack& t) { t.preset = "tight"; }, "source params" },
        { [] (SongTrack& t) { t.voices = 4; t.oneshot = 1; t.locked = true; t.id = "x"; t.grooveName = "mpc"; }, "" },
    };
    for (const auto& c : cases)
    {
        auto changed = base;
        c.change (changed.tracks[0]);
        EXPECT_EQ (trackLines (base, changed), c.expected);
    }

    auto withChain = base;
    withChain.tracks[0].fx = { fxEntry ("fx_reverb") };
    withChain.tracks[0].sends = { { "verb", -6, false } };
    withChain.tracks[0].automation = { { "pan", { { 0, 0, 0 } } } };
    withChain.tracks[0].muted = true;
    withChain.tracks[0].audioClips.resize (2);
    // Removing everything gives the lines in their fixed order. The clip count takes the plural
    // for 0, while a single clip reads "1 clip".
    EXPECT_EQ (trackLines (withChain, base), "unmuted|fx: (none)|auto: (cleared)|sends: (none)|audio: 0 clips");

    auto prePost = withChain;
    // Only the pre switch differs here. The text of the sends leaves it out, so the comparison
    // stays silent.
    prePost.tracks[0].sends[0].pre = true;
    EXPECT_EQ (trackLines (withChain, prePost), "");

    // The new automation is copied into the entry.
    auto automated = base;
    automated.tracks[1].automation = { { "gainDb", { { 0, -6, 0 }, { 4, 0, 0 } } } };
    const auto c = describeSongChanges (base, automated);
    ASSERT_EQ (c.tracks[1].automation.size(), 1u);
    EXPECT_EQ (c.tracks[1].automation[0].points.size(), 2u);
    EXPECT_TRUE (c.tracks[0].automation.empty());
}

TEST (SongChanges, TracksPairedByPosition)
{
    const auto base = twoTracks();
    auto more = base;
    SongTrack pad;
    pad.name = "Pad";
    pad.sourceRef = "pad_warm";
    pad.notes = { note (0, 4, 60, 0.7) };
    more.tracks.push_back (pad);

    const auto grown = describeSongChanges (base, more);
    ASSERT_EQ (grown.tracks.size(), 3u);
    // A track with no partner gives this one line in place of separate lines for its settings, and
    // its notes all count as added.
    EXPECT_EQ (grown.tracks[2].lines.joinIntoString ("|"), "NEW TRACK: Pad (pad_warm)");
    EXPECT_EQ (grown.tracks[2].added.size(), 1u);

    auto fewer = base;
    fewer.tracks.pop_back();
    const auto shrunk = describeSongChanges (base, fewer);
    // The result is as long as the longer of the two songs, so the dropped track keeps its entry.
    // Its two notes appear as removed, but no line is written for it.
    ASSERT_EQ (shrunk.tracks.size(), 2u);
    EXPECT_TRUE (shrunk.tracks[1].lines.isEmpty());
    EXPECT_EQ (shrunk.tracks[1].removed.size(), 2u);
    EXPECT_TRUE (shrunk.tracks[1].added.empty());
}

TEST (SongChanges, NotesAddedRemovedAndMoved)
{
    auto before = twoTracks();
    auto& notes = before.tracks[0].notes;
    notes = { note (0, 1, 36, 0.8), note (4, 1, 38, 0.8), note (8, 4, 40, 0.8), note (12, 1, 42, 0.8), note (16, 1, 43, 0.8) };
    // The copy has to follow the new note list, or the two songs would differ in all their notes.
    auto after = before;
    auto& moved = after.tracks[0].notes;
    moved[0].start = 0.25;     // moved a little: a move
    moved[1].start = 6;        // length 1 moved by 2: no move
    moved[2].start = 10;       // length 4 moved by 2: a move
    moved[3].vel = 0.9;        // velocity changed: a move at distance 0
    moved.push_back (moved[4]); // a duplicate of an existing note counts once

    const auto c = describeSongChanges (before, after);
    const auto& t = c.tracks[0];
    // Four notes change their key; the fifth has the same key on both sides. Notes that form a
    // move stay in both lists, which is why there are four added and four removed beside three
    // moves.
    EXPECT_EQ (t.added.size(), 4u);
    EXPECT_EQ (t.removed.size(), 4u);

    // Both lists are in ascending order of the key text.
    for (const auto* list : { &t.added, &t.removed })
        for (size_t i = 1; i < list->size(); ++i)
            EXPECT_LT (noteKey ((*list)[i - 1]), noteKey ((*list)[i]));

    // The allowed distance grows with the length of the note: a shift of 2 beats is accepted for
    // length 4 and refused for length 1.
    ASSERT_EQ (t.moved.size(), 3u);
    // Each note before the change has its own pitch and a move keeps the pitch, so the pitch
    // identifies the move whatever order the list has.
    std::map<int, std::pair<double, double>> byPitch;
    for (const auto& m : t.moved)
    {
        EXPECT_EQ (m.before.pitch, m.after.pitch);
        byPitch[m.before.pitch] = { m.before.start, m.after.start };
    }
    EXPECT_EQ (byPitch[36], std::make_pair (0.0, 0.25));
    EXPECT_EQ (byPitch[40], std::make_pair (8.0, 10.0));
    EXPECT_EQ (byPitch[42], std::make_pair (12.0, 12.0));
    EXPECT_EQ (byPitch.count (38), 0u);
}

TEST (SongChanges, MoveMatchingTakesTheNearestFreeCandidate)
{
    auto before = twoTracks();
    before.tracks[0].notes = { note (4, 1, 36, 0.8), note (4.2, 1, 36, 0.8) };
    auto after = before;
    after.tracks[0].notes = { note (4.1, 1, 36, 0.8), note (4.4, 1, 36, 0.8) };
    // The entry is copied, because the result it comes from is gone at the end of this statement.
    const auto t = describeSongChanges (before, after).tracks[0];
    // Both notes are nearest to 4.1: it lies 0.1 away from 4 and from 4.2. The first one takes it,
    // so 4.2 has to settle for 4.4, at a distance of 0.2.
    ASSERT_EQ (t.moved.size(), 2u);
    // removed in key order: 4000 then 4200; 4000 takes 4100 (nearest), 4200 gets what is left.
    EXPECT_EQ (t.moved[0].before.start, 4.0);
    EXPECT_EQ (t.moved[0].after.start, 4.1);
    EXPECT_EQ (t.moved[1].before.start, 4.2);
    EXPECT_EQ (t.moved[1].after.start, 4.4);
}
