// Bars inserted, duplicated and deleted with every map rippled; the section
// marker commands; the roll's receipts; drum steps and accents.
#include "EditingTestSupport.h"
#include "editing/DrumSteps.h"
#include "editing/SectionCommands.h"
#include "editing/TimeEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using test::clip;
using test::note;

namespace
{
// Checks that edits to the time line move notes, clips, automation, tempo, meter, sections and
// chords together. The song keeps its chords twice, as typed entries and as a raw list under
// extra, and the helpers here build the raw list and read the bars of both so that tests can
// compare them. openSong places material just before, on and just after beat 32, the line where
// several edits cut. The later tests cover the section commands, which work by section index, then
// the receipts of the roll and the drum step functions, which find a hit by its beat.
juce::var storedChords (std::initializer_list<double> bars)
{
    juce::Array<juce::var> list;
    for (auto b : bars)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("bar", b);
        o->setProperty ("chord", "Am");
        list.add (juce::var (o));
    }
    return list;
}

// Reads the raw list under extra and gives an empty result when there is no array. An edit that
// moved just the typed chords would show up as a difference from typedBars.
std::vector<double> storedBars (const Song& s)
{
    std::vector<double> bars;
    if (auto* a = s.extra["chords"].getArray())
        for (const auto& o : *a)
            bars.push_back ((double) o["bar"]);
    return bars;
}

std::vector<double> typedBars (const Song& s)
{
    std::vector<double> bars;
    for (const auto& c : s.chords)
        bars.push_back (c.bar);
    return bars;
}

struct TimeFixture : test::EditingFixture
{
    // 16 bars of 4/4: intro at bar 0, verse at bar 8; notes, a clip, automation.
    void openSong()
    {
        auto s = test::namedTracks ({ "Keys", "Loop" });
        s.sections = { { "intro", 0 }, { "verse", 8 } };
        auto& keys = s.tracks[0];
        // Beat 32 is the start of bar index 8 in 4/4. The note at 30 lasts 10 beats and so sounds
        // across that line, the one at 32 lies exactly on it, and the one at 4 carries a chance
        // and an origin tag to show what a copy keeps.
        keys.notes = { note (0), { 4, 1, 64, 0.8, 0.3, "pat:x:0:1" }, note (30, 10, 50), note (32, 1, 67), note (40, 1, 69) };
        keys.automation = { { "gainDb", { { 2, -3, 0 }, { 36, 0, 0 } } } };
        s.tracks[1].sourceKind = "audio";
        s.tracks[1].audioClips = { clip (8, 4), clip (33, 4) };
        // Tempo entries are placed by bar counted from zero, notes and clips by beat.
        s.tempoMap = { { 0, 120, 1 }, { 10, 100, 1 } };
        s.automation = { { "masterGainDb", { { 33, -1, 0 } } } };
        // Chord bars count from one, unlike sections and tempo: bar 9 starts at beat 32. The
        // delete test depends on this.
        s.chords = { { 9, 9, 0, "Am" }, { 12, 9, 0, "Am" }, { 13, 9, 0, "Am" } };
        auto* extra = new juce::DynamicObject();
        extra->setProperty ("chords", storedChords ({ 9, 12, 13 }));
        s.extra = juce::var (extra);
        open (s);
    }
};
} // namespace

TEST_F (TimeFixture, DuplicatingBarsCopiesThemAndMovesEverythingLater)
{
    openSong();
    // Opens 32 beats at beat 32 and fills them with a copy from beat 0. Notes at 0, 4 and 30 are
    // copied to 32, 36 and 62, and those at 32 and 40 move to 64 and 72. The copy at 36 has chance
    // 1, not the 0.3 of its source.
    insertTime (ctx, 32, 32, 0, "intro");
    const auto& keys = song().tracks[0];
    std::vector<std::pair<double, double>> notes;
    for (const auto& n : keys.notes)
        notes.emplace_back (n.start, n.chance);
    EXPECT_EQ (notes, (std::vector<std::pair<double, double>> {
                          { 0, 1 }, { 4, 0.3 }, { 30, 1 }, { 32, 1 }, { 36, 1 }, { 62, 1 }, { 64, 1 }, { 72, 1 } }));
    EXPECT_EQ (keys.notes[4].id, ""); // the copy drops the origin tag
    EXPECT_DOUBLE_EQ (keys.notes[2].len, 10);   // a note over the gap keeps its start and length
    EXPECT_EQ (song().tracks[1].audioClips.size(), 3u);
    // Clips are not sorted by start: the moved one (33 to 65) keeps its place and the copy (8 to
    // 40) is added at the end. Notes and automation points do come out in time order.
    EXPECT_DOUBLE_EQ (song().tracks[1].audioClips[1].startBeat, 65);
    EXPECT_DOUBLE_EQ (song().tracks[1].audioClips[2].startBeat, 40);
    ASSERT_EQ (keys.automation[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ (keys.automation[0].points[1].beat, 34);
    EXPECT_DOUBLE_EQ (keys.automation[0].points[2].beat, 68);
    ASSERT_EQ (song().sections.size(), 3u);
    EXPECT_EQ (song().sections[1].name, "intro");
    EXPECT_DOUBLE_EQ (song().sections[1].startBar, 8);
    EXPECT_EQ (song().sections[2].name, "verse");
    EXPECT_DOUBLE_EQ (song().sections[2].startBar, 16);
    EXPECT_DOUBLE_EQ (song().lengthBars, 24);
    EXPECT_DOUBLE_EQ (song().automation[0].points[0].beat, 65);
    EXPECT_EQ (typedBars (song()), (std::vector<double> { 17, 20, 21 }));
    EXPECT_EQ (storedBars (song()), (std::vector<double> { 17, 20, 21 }));
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.duplicate_section");
    // Receipts count bars from one, so beat 32 is bar 9.
    EXPECT_EQ (lastReceipt()["summary"].toString(), "duplicated 8 bars at bar 9");
    EXPECT_EQ (namesOf (lastReceipt()), juce::StringArray ({ "*" }));
    EXPECT_EQ (sectionSyncs, 1);

    // Undo brings back the stored chords untouched.
    session.undo();
    EXPECT_EQ (storedBars (song()), (std::vector<double> { 9, 12, 13 }));
}

TEST_F (TimeFixture, TheMeterAtTheStartCountsTheBars)
{
    openSong();
    song().meterMap = { { 8, 3, 4 } };
    // The 3/4 meter begins right at the insert, so 12 beats make 4 bars. Entries on the insert
    // point move as well: the meter goes from 8 to 12 and the tempo from 10 to 14.
    insertTime (ctx, 32, 12, -1, {});
    EXPECT_EQ (lastReceipt()["summary"].toString(), "inserted 4 bars at bar 9");
    EXPECT_DOUBLE_EQ (song().meterMap[0].bar, 12);
    EXPECT_DOUBLE_EQ (song().tempoMap[1].bar, 14);
    EXPECT_DOUBLE_EQ (song().lengthBars, 20);

    openSong();
    song().tempoMap = { { 8, 90, 1 } };
    // Beat 28 is bar index 7 in plain 4/4, so the same 12 beats now make 3 bars and the tempo
    // entry moves from 8 to 11.
    insertTime (ctx, 28, 12, -1, {});
    EXPECT_EQ (lastReceipt()["summary"].toString(), "inserted 3 bars at bar 8");
    EXPECT_DOUBLE_EQ (song().tempoMap[0].bar, 11);
    EXPECT_DOUBLE_EQ (song().tracks[0].notes[2].start, 30 + 12);

    const auto depth = undoDepth();
    // A length of zero or less does nothing and takes no step.
    insertTime (ctx, 4, 0, -1, {});
    deleteTime (ctx, 4, -1);
    EXPECT_EQ (undoDepth(), depth);
}

TEST_F (TimeFixture, DeletingBarsDropsWhatStartsInsideAndClosesTheGap)
{
    openSong();
    // Removes beats 32 to 48, which are bar indices 8 to 11. The notes at 32 and 40, the clip at
    // 33 and the points at 33 and 36 start inside and go.
    deleteTime (ctx, 32, 16);
    const auto& keys = song().tracks[0];
    ASSERT_EQ (keys.notes.size(), 3u);
    EXPECT_DOUBLE_EQ (keys.notes[2].start, 30); // sustained across the span: untouched
    EXPECT_DOUBLE_EQ (keys.notes[2].len, 10);
    EXPECT_EQ (song().tracks[1].audioClips.size(), 1u);
    EXPECT_EQ (keys.automation[0].points.size(), 1u);
    EXPECT_DOUBLE_EQ (song().tempoMap[1].bar, 10); // inside the span: stays
    EXPECT_TRUE (song().automation[0].points.empty());
    // Chords at bars 9 and 12 lie inside the span, since bar 12 starts at beat 44. Bar 13 starts
    // at beat 48, just past it, and moves back four bars to 9.
    EXPECT_EQ (typedBars (song()), (std::vector<double> { 9 }));
    EXPECT_EQ (storedBars (song()), (std::vector<double> { 9 }));
    EXPECT_EQ (storedBars (onDisk()), (std::vector<double> { 9 })); // the file agrees
    EXPECT_EQ (typedBars (onDisk()), (std::vector<double> { 9 }));
    EXPECT_DOUBLE_EQ (song().lengthBars, 12);
    EXPECT_EQ (lastReceipt()["summary"].toString(), "deleted 4 bars at bar 9");

    // A span longer than the song is allowed, but the length stops at one bar.
    deleteTime (ctx, 0, 1000);
    EXPECT_DOUBLE_EQ (song().lengthBars, 1);
    EXPECT_TRUE (song().sections.empty());
}

TEST_F (TimeFixture, SectionCommands)
{
    openSong();
    song().sections = { { "a", 0 }, { "b", 7.5 }, { "c", 10 }, { "d", 10.125 } };
    sectionCommand (ctx, "insert_before", 1, {});
    EXPECT_DOUBLE_EQ (song().sections[1].startBar, 12); // 7.5 to the bar line 8, plus four
    // The insert is 4.5 bars, because the half bar up to the line is added to the four. This also
    // moves c to 14.5 and d to 14.625.
    EXPECT_DOUBLE_EQ (song().lengthBars, 16 + 4.5);
    EXPECT_EQ (lastStatus(), "inserted 4 bars before 'b'");

    const auto depth = undoDepth();
    sectionCommand (ctx, "duplicate", 2, {}); // half a beat long: nothing
    sectionCommand (ctx, "delete_time", 2, {});
    sectionCommand (ctx, "rename", 0, {});
    sectionCommand (ctx, "duplicate", 9, {});
    EXPECT_EQ (undoDepth(), depth);

    const auto receiptsBefore = receipts().size();
    const auto length = song().lengthBars;
    // Removing a marker leaves the time line alone: the song keeps its length and just the section
    // entry goes.
    sectionCommand (ctx, "remove_marker", 2, {});
    EXPECT_EQ (receipts().size(), receiptsBefore + 1);
    EXPECT_EQ (lastReceipt()["summary"].toString(), "removed marker 'c'");
    EXPECT_EQ (song().sections.size(), 3u);
    EXPECT_DOUBLE_EQ (song().lengthBars, length);

    // Section a now runs from 0 to b at 12, hence 12 bars. Its copy lands at index 1, between a
    // and b.
    sectionCommand (ctx, "duplicate", 0, {});
    EXPECT_EQ (lastStatus(), "duplicated section 'a' (12 bars)");
    EXPECT_EQ (song().sections[1].name, "a");

    // Start and name are read before the delete because the section is gone afterwards. The last
    // section has no next marker to end it, so the song then ends where it began, though never
    // below one bar.
    const double lastStart = song().sections.back().startBar;
    const auto lastName = song().sections.back().name;
    sectionCommand (ctx, "delete_time", (int) song().sections.size() - 1, {}); // the last: to the song end
    EXPECT_DOUBLE_EQ (song().lengthBars, std::max (1.0, lastStart));
    EXPECT_TRUE (lastStatus().startsWith ("deleted section '" + lastName + "' and its ")) << lastStatus();
    EXPECT_NE (song().sections.back().name, lastName);

    juce::String briefFor;
    sectionCommand (ctx, "brief", 0, [&] (const juce::String& name) { briefFor = name; });
    EXPECT_EQ (briefFor, "a");
}

TEST_F (TimeFixture, RollReceiptsNameTheTrackAndTheDetail)
{
    openSong();
    // An empty detail leaves out the brackets in the summary. A receipt is only a record, so the
    // undo depth stays at zero.
    rollReceipt (session, "bass", "quantize", 3, {});
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.roll_quantize");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "quantize on 3 notes");
    EXPECT_EQ (namesOf (lastReceipt()), juce::StringArray ({ "bass" }));
    rollReceipt (session, "bass", "velocity", 2, "x0.5");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "velocity on 2 notes (x0.5)");
    EXPECT_EQ (undoDepth(), 0u);
}

//==============================================================================
TEST_F (TimeFixture, StepsFindTheirHitWithinTheTolerance)
{
    SongTrack t;
    // Both notes lie half a millionth of a beat before their step and still count as on it. The
    // result is the index of the note in the track, or -1 when none is near.
    t.notes = { note (1.9999995), note (2.2499995) };
    EXPECT_EQ (stepHit (t, 2.0), 0);
    EXPECT_EQ (stepHit (t, 2.25), 1);
    EXPECT_EQ (stepHit (t, 2.5), -1);

    struct Case
    {
        const char* name;
        std::vector<int> pitches;
        int expected;
    };
    // Without notes the name decides, in any letter case, and "snare clap" counts as a snare. With
    // notes the name is passed over: "snare" holding 39, 39 and 40 gives 39, not 38. When 38 and
    // 36 occur once each, the lower one is taken, not the first.
    for (const auto& c : std::vector<Case> { { "Open Hat", {}, 46 }, { "HATS", {}, 42 }, { "snare clap", {}, 38 }, { "Clap", {}, 39 },
                                             { "Kick", {}, 36 }, { "snare", { 39, 39, 40 }, 39 }, { "x", { 38, 36 }, 36 } })
    {
        SongTrack track;
        track.name = c.name;
        for (auto p : c.pitches)
            track.notes.push_back (note (0, 1, p));
        EXPECT_EQ (stepPitch (track), c.expected) << c.name;
    }
}

TEST_F (TimeFixture, TogglingAndCyclingAccents)
{
    auto s = test::namedTracks ({ "Open hat" });
    open (s);
    // An empty step gains a full hit, with its pitch taken from the track name because there are
    // no notes yet. The save is delayed by the countdown instead of made at once.
    toggleStepHit (ctx, 0, 2.0);
    ASSERT_EQ (song().tracks[0].notes.size(), 1u);
    EXPECT_EQ (song().tracks[0].notes[0].pitch, 46);
    EXPECT_DOUBLE_EQ (song().tracks[0].notes[0].len, 0.24);
    EXPECT_DOUBLE_EQ (song().tracks[0].notes[0].vel, 0.9);
    EXPECT_EQ (session.saveCountdown, 30);

    std::vector<double> velocities;
    // The accent goes from 0.9 to 0.6, then 0.35 and back to 0.9. Steps are a quarter of a beat
    // and counted from one, so beat 2.0 is step 9.
    for (int i = 0; i < 3; ++i)
        velocities.push_back (cycleStepAccent (ctx, 0, 2.0));
    EXPECT_EQ (velocities, (std::vector<double> { 0.6, 0.35, 0.9 }));
    EXPECT_EQ (statuses, juce::StringArray ({ "Open hat step 9: accent medium", "Open hat step 9: accent ghost", "Open hat step 9: accent FULL" }));

    const auto depth = undoDepth();
    EXPECT_DOUBLE_EQ (cycleStepAccent (ctx, 0, 3.0), 0.9); // an empty step: one hit, one step
    EXPECT_EQ (undoDepth(), depth + 1);
    // A track that does not exist gives -1, which cannot be mistaken for a velocity.
    EXPECT_EQ (cycleStepAccent (ctx, 4, 3.0), -1);
    // The step at 2.0 is filled, so this takes its hit away and leaves the one at 3.0. One undo
    // brings it back.
    toggleStepHit (ctx, 0, 2.0);
    EXPECT_EQ (song().tracks[0].notes.size(), 1u);
    session.undo();
    EXPECT_EQ (song().tracks[0].notes.size(), 2u);
}
