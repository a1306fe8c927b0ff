// The engraving of songs: staves and clefs, bar counts, quantisation with
// triplet beats, voices, the bar filling (ties over bar lines, the short-note
// fill, the rests of both voices) and the notation marks (accidentals,
// seconds, beams, stems, onsets, accents, dynamics, take marks and crossed
// heads), plus bad input (notes before 0 or past bar 512, odd lists).
#include "ScoreTestSupport.h"
#include "score/NoteValues.h"
#include "score/Spelling.h"

using namespace mivodaw;
using mivodaw::test::engraved;
using mivodaw::test::N;
using mivodaw::test::scoreSong;
using mivodaw::test::scoreTrack;
using mivodaw::test::voiceText;

namespace
{
// One word per staff, as name:track:clef. Clef 0 is treble, 1 bass and 2 drums; the shared kit
// staff has no single track and shows -1.
juce::String staffNames (const EngravedScore& e)
{
    juce::StringArray names;
    for (const auto& s : e.staves)
        names.add (s.name + ":" + juce::String (s.track) + ":" + juce::String (s.clef));
    return names.joinIntoString (" ");
}

// The heads of voice 0's events of a bar, as positions with their shown accidentals.
juce::String headText (const ScoreBar& bar, int voice = 0)
{
    // The value -9 means that no accidental is drawn. It cannot be 0, because 0 is the natural
    // sign. A trailing f marks a head moved to the other side of its stem.
    juce::StringArray words;
    for (const auto& e : bar.voices[voice])
        for (const auto& h : e.heads)
            words.add (juce::String (h.position) + (h.shownAccidental != -9 ? "a" + juce::String (h.shownAccidental) : juce::String())
                       + (h.flipped ? "f" : ""));
    return words.joinIntoString (" ");
}
} // namespace

TEST (ScoreEngraving, StavesClefsAndBarCounts)
{
    SongTrack audio = scoreTrack ("Audio", { { 0, 1, 60 } });
    audio.sourceKind = "audio";
    const auto song = scoreSong ({ scoreTrack ("Low", { { 0, 1, 54 }, { 1, 1, 50 }, { 2, 1, 60 } }),
                                   scoreTrack ("Kick", { { 0, 0.25, 36 } }), scoreTrack ("Mid", { { 0, 1, 55 } }),
                                   scoreTrack ("Two", { { 0, 1, 50 }, { 1, 1, 60 } }), audio, scoreTrack ("Empty", {}),
                                   scoreTrack ("Hats", { { 0, 0.25, 42 } }) },
                                 4.0);
    // Median 54 is bass, 55 treble, of 50 and 60 the upper one (60) treble;
    // no staff for audio or empty tracks; the kit staff last.
    EXPECT_EQ (staffNames (engraved (song)), "Low:0:1 Mid:2:0 Two:3:0 DRUMS:-1:2");
    // Drum tracks are gathered from anywhere in the song, in track order, onto the one kit staff.
    EXPECT_EQ (engraved (song).staves.back().tracks, (std::vector<int> { 1, 6 }));
    // With the last argument false each drum track keeps a staff of its own, at its place in the
    // song and not at the end.
    EXPECT_EQ (staffNames (engraved (song, 0.0, false)), "Low:0:1 Kick:1:2 Mid:2:0 Two:3:0 Hats:6:2");

    struct Case
    {
        double lengthBars, lastNoteEnd;
        int bars;
    };
    // The count is the larger of the song's length and the end of the last note, both rounded up
    // to whole bars and kept within 1 to 512. A note ending at 22 needs 5.5 bars, so 6; one ending
    // at 24 exactly fills 6; one ending at 24.5 opens a seventh.
    const Case cases[] = { { 4, 0, 4 }, { 3.5, 0, 4 }, { 0, 0, 1 }, { 4, 22, 6 }, { 4, 24, 6 }, { 4, 24.5, 7 },
                           { 1e9, 0, 512 }, { 2, 1e7, 512 }, { -3, 0, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lengthBars) + " " + juce::String (c.lastNoteEnd));
        auto s = scoreSong ({}, c.lengthBars);
        // An end of 0 stands for no track at all, and the staff loop below then has nothing to
        // check.
        if (c.lastNoteEnd > 0)
            s.tracks.push_back (scoreTrack ("Lead", { { c.lastNoteEnd - 1, 1, 60 } }));
        const auto e = engraved (s);
        EXPECT_EQ (e.barCount, c.bars);
        // Staves must all have the full number of bars, also past their last note, so that one bar
        // index is valid on each staff.
        for (const auto& staff : e.staves)
            EXPECT_EQ ((int) staff.bars.size(), c.bars);
    }
    EXPECT_TRUE (engraved (scoreSong ({}, 3.0)).staves.empty());
}

TEST (ScoreEngraving, BeatGroupsOfMeters)
{
    struct Case
    {
        int num, den;
        std::vector<double> groups;
    };
    // Lengths are in quarter-note beats, so each group of 3/2 is 2. When the eighths divide by
    // three the bar is split into dotted quarters (6/8, 12/8); otherwise one dotted quarter comes
    // first and quarters follow, with what is left at the end: 8/8 is 1.5 + 1 + 1 + 0.5. A
    // numerator of 0 falls back to one group of 4.
    const Case cases[] = { { 4, 4, { 1, 1, 1, 1 } },     { 6, 8, { 1.5, 1.5 } },          { 7, 8, { 1.5, 1, 1 } },
                           { 3, 2, { 2, 2, 2 } },        { 2, 8, { 1.5 } },               { 4, 8, { 1.5, 0.5 } },
                           { 5, 8, { 1.5, 1 } },         { 8, 8, { 1.5, 1, 1, 0.5 } },    { 12, 8, { 1.5, 1.5, 1.5, 1.5 } },
                           { 0, 4, { 4 } } };
    for (const auto& c : cases)
        EXPECT_EQ (beatGroupsOf (c.num, c.den), c.groups) << c.num << "/" << c.den;
}

TEST (ScoreEngraving, NotesAreWrittenAsValuesWithTiesRestsAndTriplets)
{
    struct Case
    {
        const char* name;
        int num, den;
        std::vector<N> notes;
        double grid;
        const char* bar0;
        const char* bar1;
    };
    // In the expected texts r is a rest, rW a whole-bar rest, a tilde a tie to the next event, t a
    // triplet, a dot a dotted value and s a staccato. A grid of 0 lets the engraver find triplets
    // by itself; a fixed grid of 0.25 moves 1/3 to 0.25 and 2/3 to 0.75, so the three equal notes
    // become a 16th, an eighth and a 16th. The tiny note at 1 is written up to the next beat, or
    // up to the next note if that comes first.
    const Case cases[] = {
        { "an eighth rest pair around a quarter", 4, 4, { { 1.5, 1, 72 } }, 0, "r4 r8 4 r8 r4", "rW" },
        { "over the bar line", 4, 4, { { 3.5, 1, 72 } }, 0, "r2 r4 r8 8~", "8 r8 r4 r2" },
        { "five beats", 4, 4, { { 0, 5, 72 } }, 0, "1~", "4 r4 r2" },
        { "2.5 beats: a half and an eighth", 4, 4, { { 0, 2.5, 72 } }, 0, "2~ 8 r8 r4", "rW" },
        { "6/8: a quarter at 1 crosses the group", 6, 8, { { 1, 1, 72 } }, 0, "r4 8~ 8 r8 r8", "rW" },
        { "triplet eighths", 4, 4, { { 0, 1.0 / 3, 72 }, { 1.0 / 3, 1.0 / 3, 74 }, { 2.0 / 3, 1.0 / 3, 76 } }, 0, "8t 8t 8t r4 r2",
          "rW" },
        { "the same on a sixteenth grid", 4, 4, { { 0, 1.0 / 3, 72 }, { 1.0 / 3, 1.0 / 3, 74 }, { 2.0 / 3, 1.0 / 3, 76 } }, 0.25,
          "16 8 16 r4 r2", "rW" },
        { "a short note takes its room with a staccato", 4, 4, { { 1, 0.05, 72 } }, 0, "r4 4s r2", "rW" },
        { "unless the next note comes first", 4, 4, { { 1, 0.05, 72 }, { 1.25, 0.25, 74 } }, 0, "r4 16 8.s r2", "rW" },
        { "a dotted eighth that sounds 0.7 stays", 4, 4, { { 1, 0.7, 72 } }, 0, "r4 8. r16 r2", "rW" },
        { "one that sounds 0.8 becomes a quarter", 4, 4, { { 1, 0.8, 72 } }, 0, "r4 4 r2", "rW" },
        { "an empty 3/4 bar is one whole-bar rest", 3, 4, {}, 0, "rW", "rW" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto song = scoreSong ({}, 2.0, c.num, c.den);
        auto track = scoreTrack ("Lead", {});
        track.notes.clear();
        for (const auto& n : c.notes)
            track.notes.push_back ({ n.start, n.len, n.pitch, n.vel, 1.0, {} });
        song.tracks.push_back (track);
        // A song without notes has no staves, so the empty case needs a note somewhere. It is put
        // at beat 4 * 3 / 4 * 3 = 9, the start of the fourth bar, which leaves the two bars under
        // test empty.
        if (c.notes.empty())
            song.tracks.push_back (scoreTrack ("Other", { { 4.0 * c.num / c.den * 3, 1, 60 } }));
        const auto e = engraved (song, c.grid);
        ASSERT_FALSE (e.staves.empty());
        const auto& staff = e.staves.front();
        EXPECT_EQ (voiceText (staff.bars[0]), juce::String (c.bar0));
        EXPECT_EQ (voiceText (staff.bars[1]), juce::String (c.bar1));
        // Notes that follow one another without overlapping must stay in the first voice.
        EXPECT_TRUE (staff.bars[0].voices[1].empty());
    }
}

TEST (ScoreEngraving, OverlapsMoveToTheSecondVoiceWhichRestsOnlyBetweenItsNotes)
{
    // A held note over two bars; the second voice plays in bar 2.
    struct Case
    {
        std::vector<N> second;
        const char* voice2;
    };
    // In the second row the voice has three gaps within the bar: [0, 0.5) before its first note,
    // [1, 2) between notes and [2.5, 3.5) before its last one. The expected text has a rest for
    // the middle one alone.
    const Case cases[] = {
        { { { 4, 1, 60 }, { 6, 1, 60 } }, "4 4" },                       // its gaps are its first and last: no rest
        { { { 4.5, 0.5, 60 }, { 6, 0.5, 60 }, { 7.5, 0.5, 60 } }, "8 r4 8 8" }, // only the gap between: [1, 2)
    };
    for (const auto& c : cases)
    {
        // The held note lasts 8 beats and so covers both bars, which forces every added note into
        // the second voice.
        auto track = scoreTrack ("Keys", { { 0, 8, 76 } });
        for (const auto& n : c.second)
            track.notes.push_back ({ n.start, n.len, n.pitch, n.vel, 1.0, {} });
        const auto e = engraved (scoreSong ({ track }, 2.0));
        const auto& bar = e.staves[0].bars[1];
        EXPECT_EQ (voiceText (bar, 1), juce::String (c.voice2));
        EXPECT_TRUE (e.staves[0].bars[0].voices[1].empty()); // an empty second voice gets nothing
        // Both voices hold events: the first stems up, the second down.
        for (const auto& ev : bar.voices[1])
        {
            if (! ev.rest)
            {
                EXPECT_FALSE (ev.stemUp);
            }
        }
        // The held E5 lies above the middle line and would stem down if it were alone. The second
        // voice in the same bar is what turns it up, so the two voices keep apart.
        EXPECT_TRUE (bar.voices[0][0].stemUp);
    }
}

TEST (ScoreEngraving, AccidentalsFollowTheKeyAndTheBar)
{
    // In G major: F sharp, F natural, F natural again, a tied F natural into
    // bar 2, F natural, F sharp; in bar 3 an F natural again.
    auto song = scoreSong ({ scoreTrack ("Lead", { { 0, 1, 66 }, { 1, 1, 65 }, { 2, 1, 65 }, { 3, 2, 65 }, { 5, 1, 65 }, { 6, 1, 66 },
                                                   { 8, 1, 65 } }) },
                           3.0);
    song.key = "G";
    const auto e = engraved (song);
    // F4 is position 1 on a treble staff; 0 is a natural sign.
    EXPECT_EQ (headText (e.staves[0].bars[0]), "1 1a0 1 1");
    EXPECT_EQ (headText (e.staves[0].bars[1]), "1 1 1a1"); // tied in: no sign, but it counts; the sharp comes back
    EXPECT_EQ (headText (e.staves[0].bars[2]), "1a0");     // a new bar: the natural again
}

TEST (ScoreEngraving, SecondsStemsAndBeams)
{
    {
        // Chords: positions 2, 3, 4 flip 3; 2, 3, 4, 5 flip 3 and 5.
        const auto e = engraved (scoreSong ({ scoreTrack ("Keys", { { 0, 2, 67 }, { 0, 2, 69 }, { 0, 2, 71 }, { 2, 2, 67 }, { 2, 2, 69 },
                                                                   { 2, 2, 71 }, { 2, 2, 72 } }) }));
        // In a run of neighbouring steps every second head moves across the stem, counted from the
        // bottom. The run starts afresh with each chord, so the head at 2 stays in place both
        // times.
        EXPECT_EQ (headText (e.staves[0].bars[0]), "2 3f 4 2 3f 4 5f");
    }
    {
        // Heads at 2 and 9: stem down (9 is farther from the middle); at -1 and 6: up.
        const auto e = engraved (scoreSong ({ scoreTrack ("Keys", { { 0, 2, 67 }, { 0, 2, 79 }, { 2, 2, 62 }, { 2, 2, 74 } }) }));
        // The middle line is position 4. Head 9 is 5 away from it and head 2 only 2, so the upper
        // one decides and the stem goes down. In the second chord -1 is 5 away and 6 only 2, so it
        // goes up.
        EXPECT_FALSE (e.staves[0].bars[0].voices[0][0].stemUp);
        EXPECT_TRUE (e.staves[0].bars[0].voices[0][1].stemUp);
    }
    struct Case
    {
        const char* name;
        int num, den;
        std::vector<N> notes;
        size_t beams;
        std::vector<size_t> sizes;
    };
    const std::vector<N> eighthsFrom0 { { 0, 0.5, 72 }, { 0.5, 0.5, 72 }, { 1, 0.5, 72 }, { 1.5, 0.5, 72 } };
    const std::vector<N> eighthsFrom1 { { 1, 0.5, 72 }, { 1.5, 0.5, 72 }, { 2, 0.5, 72 }, { 2.5, 0.5, 72 } };
    const std::vector<N> sixEighths { { 0, 0.5, 72 }, { 0.5, 0.5, 72 }, { 1, 0.5, 72 }, { 1.5, 0.5, 72 }, { 2, 0.5, 72 }, { 2.5, 0.5, 72 } };
    const std::vector<N> tripletsThenEighths { { 0, 1.0 / 3, 72 }, { 1.0 / 3, 1.0 / 3, 72 }, { 2.0 / 3, 1.0 / 3, 72 }, { 1, 0.5, 72 },
                                               { 1.5, 0.5, 72 } };
    // In 4/4 the first two beats may share a beam, but nothing is beamed across the middle of the
    // bar, so the same four eighths starting at beat 1 split into two pairs. In 2/2 the triplets
    // and the eighths lie in one group of two beats and are still beamed apart, since a beam does
    // not mix the two kinds.
    const Case cases[] = {
        { "four eighths on the first two beats", 4, 4, eighthsFrom0, 1, { 4 } },
        { "four eighths on the second and third", 4, 4, eighthsFrom1, 2, { 2, 2 } },
        { "6/8: a beam per dotted-quarter group", 6, 8, sixEighths, 2, { 3, 3 } },
        { "triplets then eighths in one 2/2 group", 2, 2, tripletsThenEighths, 2, { 3, 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto track = scoreTrack ("Lead", {});
        for (const auto& n : c.notes)
            track.notes.push_back ({ n.start, n.len, n.pitch, n.vel, 1.0, {} });
        const auto e = engraved (scoreSong ({ track }, 1.0, c.num, c.den));
        const auto& bar = e.staves[0].bars[0];
        // Stops the test on a wrong count, since the loop below indexes the beams by the expected
        // number.
        ASSERT_EQ (bar.beams.size(), c.beams);
        for (size_t i = 0; i < c.beams; ++i)
        {
            EXPECT_EQ (bar.beams[i].events.size(), c.sizes[i]);
            // The link goes both ways: a beam lists the indexes of its events in voice 0, and each
            // of those events names the beam. Rests count in these indexes, so in the row that
            // starts at beat 1 the first beamed note is not event 0. A change to one side has to
            // keep the other in step.
            for (int ev : bar.beams[i].events)
                EXPECT_EQ (bar.voices[0][(size_t) ev].beamGroup, (int) i);
        }
    }
}

TEST (ScoreEngraving, AccentsDynamicsAndHairpins)
{
    struct Case
    {
        const char* name;
        std::vector<N> notes;
        bool drums;
        const char* dynamics; // "beat:level" words
        const char* hairpins; // "start-end<" crescendo, ">" decrescendo
        int accented;         // index of the accented note, -1 none
    };
    const std::vector<N> swell { { 0, 0.5, 72, 0.5 }, { 1, 0.5, 72, 0.55 }, { 2, 0.5, 72, 0.62 }, { 3, 0.5, 72, 0.7 } };
    // Six even notes at 0.5 set the level that the seventh is measured against, so only its own
    // velocity differs between the cases.
    auto six = [] (double last)
    {
        std::vector<N> v;
        for (int i = 0; i < 6; ++i)
            v.push_back ({ (double) i, 0.5, 72, 0.5 });
        v.push_back ({ 6, 0.5, 72, last });
        return v;
    };
    // Levels run from 0 to 5; 2 is mp and 3 is mf. The level that closes a hairpin is placed 0.001
    // beat after its end, so it sorts behind the hairpin and never shares its beat. At 0.9 the
    // last note is accented as well as reaching level 5; at 0.8 it reaches level 4 without an
    // accent.
    const Case cases[] = {
        { "a swell opens mp and ends mf", swell, false, "0:2 3.001:3", "0-3<", -1 },
        { "a loud seventh note is accented (and ends a swell)", six (0.9), false, "0:2 6.001:5", "0-6<", 6 },
        { "0.8 is not loud enough", six (0.8), false, "0:2 6.001:4", "0-6<", -1 },
        { "drums get accents, never dynamics", six (0.9), true, "", "", 6 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The name makes the track a drum track, although its notes are at pitch 72.
        auto track = scoreTrack (c.drums ? "Snare" : "Lead", {});
        for (const auto& n : c.notes)
            track.notes.push_back ({ n.start, n.len, n.pitch, n.vel, 1.0, {} });
        const auto e = engraved (scoreSong ({ track }, 2.0));
        const auto& staff = e.staves[0];
        juce::StringArray dyn, pins;
        for (const auto& d : staff.dynamics)
            dyn.add (juce::String (d.beat) + ":" + juce::String (d.level));
        for (const auto& h : staff.hairpins)
            pins.add (juce::String (h.startBeat) + "-" + juce::String (h.endBeat) + (h.crescendo ? "<" : ">"));
        EXPECT_EQ (dyn.joinIntoString (" "), juce::String (c.dynamics));
        EXPECT_EQ (pins.joinIntoString (" "), juce::String (c.hairpins));
        int index = 0, accented = -1;
        // The index runs on over the bars and skips rests, so the seventh note is 6 although it
        // stands in the second bar. This matches the order of the notes only because each is short
        // enough not to be split by a tie and no two sound together.
        for (const auto& bar : staff.bars)
            for (const auto& ev : bar.voices[0])
                if (! ev.rest)
                {
                    if ((ev.flags & 2) != 0)
                        accented = index;
                    ++index;
                }
        EXPECT_EQ (accented, c.accented);
    }
    // The two ends of the scale: 0.29 is already the lowest level and 0.86 already the highest.
    EXPECT_EQ (dynamicLevelOf (0.29), 0);
    EXPECT_EQ (dynamicLevelOf (0.86), 5);
}

TEST (ScoreEngraving, TheDrumMapPlacesHeadsAndTheKickInTheSecondVoice)
{
    const auto song = scoreSong ({ scoreTrack ("Kick", { { 0, 0.25, 36 } }), scoreTrack ("Snare", { { 1, 0.25, 38 } }),
                                   scoreTrack ("Hats", { { 0, 0.25, 42 }, { 0, 0.25, 42 } }), scoreTrack ("Ride", { { 2, 0.25, 51 } }),
                                   scoreTrack ("Crash", { { 3, 0.25, 49 } }), scoreTrack ("Open hat", { { 3.5, 0.25, 46 } }) });
    const auto e = engraved (song);
    ASSERT_EQ (e.staves.size(), 1u);
    const auto& bar = e.staves[0].bars[0];
    // Voice 1 in the code is the second voice. The kick is moved there even at beat 0, where it
    // sounds together with the hats, so each part gets its own stem direction.
    EXPECT_EQ (headText (bar, 1), "1");                // the kick, in voice 2
    juce::StringArray shapes;
    for (const auto& ev : bar.voices[0])
        for (const auto& h : ev.heads)
            shapes.add (juce::String (h.position) + "/" + juce::String (h.shape));
    // Hats twice at one time make one head; the ride and the crash take crosses.
    EXPECT_EQ (shapes.joinIntoString (" "), "9/1 5/0 8/1 11/1 9/1");
    for (const auto& ev : bar.voices[0])
    {
        if (! ev.rest)
        {
            EXPECT_TRUE (ev.stemUp);
        }
    }
    // The range reaches two positions past the outermost heads of this song, the kick at 1 and the
    // crash at 11.
    EXPECT_EQ (e.staves[0].lowPosition, -1);
    EXPECT_EQ (e.staves[0].highPosition, 13);
}

TEST (ScoreEngraving, ScoreListsKeySwingAndLyrics)
{
    auto song = scoreSong ({ scoreTrack ("Lead Vox", { { 0, 1, 72 } }), scoreTrack ("Pad", { { 0, 1, 60 } }) }, 4.0);
    song.key = "F#m";
    song.swingAmount = 0.52;
    song.bpm = 92.5;
    // Chord bars count from 1, so 1.0 is index 0 and 2.6 lands on index 2. Bars outside the song
    // move to its last or first bar (99 to 3, -4 to 0), a chord without text is dropped, and the
    // stored order is kept, which is why C comes last although it is in bar 0.
    song.chords = { { 1.0, 0, 0, "Am" }, { 2.6, 0, 0, "F" }, { 99.0, 0, 0, "G" }, { 2.0, 0, 0, "" }, { -4.0, 0, 0, "C" } };
    // Sections count their bars from 0 and round down, unlike the chords: 2.9 is still index 2.
    // Bar 40 moves to the last bar.
    song.sections = { { "Verse", 0.0 }, { "Chorus", 2.9 }, { "Late", 40.0 } };
    song.tempoMap = { { 0.0, 100.0, 1.0 }, { 2.5, 140.0, 1.0 } };
    auto e = engraved (song);
    EXPECT_EQ (e.keyFifths, 3);
    EXPECT_TRUE (e.keyMinor);
    EXPECT_TRUE (e.swingFeel);
    juce::StringArray chords, sections, tempos;
    for (const auto& c : e.chordMarks)
        chords.add (juce::String (c.bar) + c.text);
    for (const auto& s : e.sectionMarks)
        sections.add (juce::String (s.bar) + s.text);
    for (const auto& t : e.tempoMarks)
        tempos.add (juce::String (t.bar) + "=" + juce::String (t.bpm));
    EXPECT_EQ (chords.joinIntoString (" "), "0Am 2F 3G 0C");
    EXPECT_EQ (sections.joinIntoString (" "), "0Verse 2Chorus 3Late");
    // The song's own tempo replaces the map's 100 at the start; the later point keeps its 140 and
    // falls into bar 2, from 2.5 rounded down.
    EXPECT_EQ (tempos.joinIntoString (" "), "0=92.5 2=140");
    EXPECT_EQ (e.lyricStaff, -1); // no lyrics: no lyric staff

    // Flat entries and lines of words are both read, in stored order; odd entries add nothing.
    song.extra = juce::JSON::parse (R"({"lyrics": [{"beat": 0, "text": "sing"}, {"words": [{"beat": 1, "text": "it"}, {"beat": 2}]},
                                        {"beat": 3}, 5, {"words": "not a list"}]})");
    e = engraved (song);
    // Just two entries carry a text: the flat one and the first word of the line. The word at beat
    // 2 and the entry at beat 3 have none, 5 is not an object, and the last one's words are not a
    // list.
    ASSERT_EQ (e.lyricItems.size(), 2u);
    EXPECT_EQ (e.lyricItems[0].text, "sing");
    EXPECT_EQ (e.lyricItems[1].text, "it");
    EXPECT_EQ (e.lyricStaff, 0);
    song.extra = juce::JSON::parse (R"({"lyrics": {"beat": 0, "text": "not an array"}})");
    EXPECT_TRUE (engraved (song).lyricItems.empty());
}

TEST (ScoreEngraving, BadNotesArePlacedOrDroppedNeverCrash)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // Beat 512 * 4 + 3 lies past the last bar that can be written, and 1e300 would overflow an int
    // if it were turned into a bar number before being limited. The negative length has to be
    // handled before any note value is chosen.
    auto track = scoreTrack ("Lead", { { -5, 1, 72 }, { 512 * 4 + 3, 1, 72 }, { 1e300, 1, 72 }, { 1, -3, 72 } });
    track.notes.push_back ({ nan, 1.0, 72, 0.8, 1.0, {} });
    track.notes.push_back ({ 2, inf, 72, 0.8, 1.0, {} });
    track.notes.push_back ({ 3, nan, 72, 0.8, 1.0, {} });
    const auto e = engraved (scoreSong ({ track }, 2.0));
    ASSERT_EQ (e.staves.size(), 1u);
    // The huge starts ask for more bars than the limit, so the count is the limit itself and not
    // the song's 2.
    EXPECT_EQ (e.barCount, 512);
    // The note before 0 (and the one without a start) is placed at 0.
    EXPECT_FALSE (e.staves[0].bars[0].voices[0].front().rest);
    for (const auto& bar : e.staves[0].bars)
        for (const auto& v : bar.voices)
            for (const auto& ev : v)
            {
                EXPECT_TRUE (std::isfinite (ev.start) && std::isfinite (ev.length));
                // Nothing may reach over its bar line, not even the note of infinite length. The
                // small tolerance allows for rounding in the sums of triplets.
                EXPECT_LE (ev.start + ev.length, bar.length + 1e-6);
            }
}

TEST (ScoreEngraving, TheTakeIsEngravedWithItsMarksAndCrossedHeads)
{
    const auto song = scoreSong ({ scoreTrack ("Lead", { { 0, 1, 72 } }), scoreTrack ("Kick", { { 0, 0.25, 36 } }) }, 2.0);
    auto take = song;
    take.tracks[0].notes.push_back ({ 1, 1, 74, 0.8, 1.0, {} });
    // Changes only the take's meter. The song stays in 4/4, so a bar length of 3 below shows that
    // the bars come from the take.
    take.meterMap.push_back ({ 0.0, 3, 4 });
    // A mark finds its note by a key made from the note's own content, not by its index. The key
    // is taken from the take's copy, since the song does not have this note.
    TakeMarkKeys marks { { 0, { scoreNoteKey (take.tracks[0].notes[1]) } } };
    TakeGhostNotes ghosts { { 0, { { 5.5, 1, 76, 0.8, 1.0, {} } } }, { 1, { { 2, 0.25, 36, 0.8, 1.0, {} } } } };
    // The options hold plain pointers, so the take, the marks and the ghosts must live until
    // engraveSong has returned.
    EngraveOptions o;
    o.takeSong = &take;
    o.takeMarks = &marks;
    o.takeGhosts = &ghosts;
    const auto e = engraveSong (song, o);
    ASSERT_EQ (e.staves.size(), 2u);
    EXPECT_EQ (e.staves[0].bars[0].length, 3.0); // the take's meter
    const auto& events = e.staves[0].bars[0].voices[0];
    ASSERT_GE (events.size(), 2u);
    EXPECT_FALSE (events[0].heads[0].marked);
    EXPECT_TRUE (events[1].heads[0].marked);
    ASSERT_EQ (e.staves[0].ghosts.size(), 1u);
    // Bars of 3 beats put 5.5 into the second bar, index 1, at 5.5 - 3 = 2.5. In the song's 4/4
    // the same ghost would stand at 1.5.
    EXPECT_EQ (e.staves[0].ghosts[0].bar, 1);               // beat 5.5 of 3/4 bars
    EXPECT_DOUBLE_EQ (e.staves[0].ghosts[0].beat, 2.5);
    EXPECT_EQ (e.staves[0].ghosts[0].position, 7); // E5 on a treble staff
    ASSERT_EQ (e.staves[1].ghosts.size(), 1u);
    EXPECT_EQ (e.staves[1].ghosts[0].position, 1);           // the kick's place, whatever its pitch
}
