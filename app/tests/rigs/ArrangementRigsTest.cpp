// The arrangement rigs' plain parts (switch tokens, the fold probe's text,
// the ripple's bar, the placement's bar count, the marquee's rectangle) as
// tables, and the rigs whose bad values must change nothing, on a window.
#include "mainwindow/MainWindowTestSupport.h"
#include "lanes/Marquee.h"
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

// Checks the arrangement rigs on two levels: plain helpers are fed tables of inputs, and whole
// rigs run on a real window. A window test hands a rig the text its switch would carry, then looks
// at the open song, the lanes, the line printed on standard output or the list of requested
// captures. CountingHarness turns each capture into a list entry, and RigWindow supplies the
// window and the context the rigs run on.
TEST (RigTokens, CommaSeparatedAndNonNumbersReadZero)
{
    struct Case
    {
        const char* value;
        int count;
        int firstInt;
        double lastDouble;
    };
    // An empty token between two commas still counts, so "1,,2" has three. Spaces around a number
    // do no harm: " 7 , y" reads 7 first.
    const Case cases[] = {
        { "400,300,100,120", 4, 400, 120.0 },
        { "3,0", 2, 3, 0.0 },
        { "x,2.5", 2, 0, 2.5 },
        { " 7 , y", 2, 7, 0.0 },
        { "1,,2", 3, 1, 2.0 },
        { "5", 1, 5, 5.0 },
    };
    for (const auto& c : cases)
    {
        const auto t = rigTokens (c.value);
        // A wrong count ends the test here, because the next lines index the first and the last
        // token.
        ASSERT_EQ (t.size(), c.count) << c.value;
        EXPECT_EQ (rigInt (t[0]), c.firstInt) << c.value;
        EXPECT_DOUBLE_EQ (rigDouble (t[t.size() - 1]), c.lastDouble) << c.value;
    }
    EXPECT_EQ (rigTokens ("").size(), 0);
}

TEST (RigMarquee, CornersInAnyOrderGiveOneRectangle)
{
    // The smaller x and y become the origin and the differences the size: 400 - 100 = 300 wide,
    // 300 - 120 = 180 high.
    EXPECT_EQ (lanes::marqueeRect ({ 400, 300 }, { 100, 120 }), juce::Rectangle<int> (100, 120, 300, 180));
    EXPECT_EQ (lanes::marqueeRect ({ 100, 120 }, { 400, 300 }), juce::Rectangle<int> (100, 120, 300, 180));
}

TEST (LaneFoldProbe, NamesFamiliesFoldsAndShownLanes)
{
    struct Case
    {
        std::vector<ProbedFamily> families;
        std::set<juce::String> folded;
        std::vector<int> heights;
        const char* text;
    };
    // The lane count comes from the heights, not from the family sizes: families of 5, 5 and 4
    // with five heights print lanes=5. A height of 0 or below is hidden, so 60, 60, 60, 0, -1
    // gives vis=3 hidden=2. A folded name without a family, such as "gone", is not printed.
    const Case cases[] = {
        { {}, {}, {}, "groups=0 lanes=0 vis=0 hidden=0" },
        { {}, {}, { 60, 60, 0 }, "groups=0 lanes=3 vis=2 hidden=1" },
        { { { "kit", 5 }, { "spectral", 5 }, { "vocals", 4 } }, { "spectral" }, { 60, 60, 60, 0, -1 },
          "groups=3 kit:5 spectral:5(folded) vocals:4 lanes=5 vis=3 hidden=2" },
        { { { "drums", 2 } }, { "drums", "gone" }, { 0, 0 }, "groups=1 drums:2(folded) lanes=2 vis=0 hidden=2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (laneFoldProbe (c.families, c.folded, c.heights), c.text);
}

TEST (RippleBar, TheBarAtBarTwoOfTheMeterMap)
{
    Song plain;
    // Bars count from 0 and an empty meter map means four beats a bar, so bar 2 starts at beat 2 *
    // 4 = 8.
    EXPECT_DOUBLE_EQ (plain.barToBeat (2.0), 8.0);
    EXPECT_DOUBLE_EQ (rigBarLength (plain, 2.0), 4.0);

    Song later = plain;
    later.meterMap.push_back ({ 4.0, 3, 4 }); // after bar 2: no say there
    EXPECT_DOUBLE_EQ (later.barToBeat (2.0), 8.0);
    EXPECT_DOUBLE_EQ (rigBarLength (later, 2.0), 4.0);

    Song waltz = plain;
    waltz.meterMap.push_back ({ 0.0, 3, 4 });
    EXPECT_DOUBLE_EQ (rigBarLength (waltz, 2.0), 3.0);
    Song eighths = plain;
    // A point exactly on the bar already applies to it. Beats are quarter notes, so 6/8 is 6 * 4 /
    // 8 = 3 beats.
    eighths.meterMap.push_back ({ 2.0, 6, 8 }); // on bar 2 itself
    EXPECT_DOUBLE_EQ (rigBarLength (eighths, 2.0), 3.0);
}

TEST (PlacementBars, ThirtyTwoBeatsPastTheEndInWholeBars)
{
    struct Case
    {
        double lengthBars;
        std::vector<SongMeterPoint> meter;
        int bars;
    };
    // A part bar counts as a whole one: 4.5 bars are 18 beats, and 18 + 32 = 50 beats make 12.5
    // bars, given as 13. An empty song still gets the 32 beats, which is 8 bars.
    const Case cases[] = {
        { 4.0, {}, 12 },               // 16 + 32 beats = 48 = 12 bars
        { 4.0, { { 0.0, 6, 8 } }, 15 }, // 12 + 32 beats = 44 = 14.67 bars of 3 beats
        { 0.0, {}, 8 },
        { 4.5, {}, 13 },
    };
    for (const auto& c : cases)
    {
        Song song;
        song.lengthBars = c.lengthBars;
        song.meterMap = c.meter;
        EXPECT_EQ (placementBars (song), c.bars) << c.lengthBars;
    }
}

namespace
{
// The program's harness with its captures counted instead of written.
struct CountingHarness : SnapshotHarness
{
    juce::StringArray captures;
    void snapshotView (const SnapContext&, const juce::String& view, const juce::String& file) override
    {
        captures.add (view + " " + file);
    }
};

struct RigWindow : WindowFixture
{
    // Members are built in the order they are declared, so the switch has to stand above the
    // window that opens with it set.
    ScopedEnv snapshotMode { "MIVODAW_SNAPSHOT", "1" };
    std::unique_ptr<MainComponent> w = openWindow();
    CountingHarness harness;
    // The window pointer is only borrowed from w. An empty folder is enough because the
    // snapshotView override writes no file.
    SnapContext context() { return { w.get(), juce::File(), 1.0f }; }
};
} // namespace

TEST_F (RigWindow, BadValuesChangeNothingAndRebuildNothing)
{
    w->setSize (1680, 1020);
    const auto before = songToText (w->session.song);
    // Only the address is kept and compared, never followed, so the check holds even if the lane
    // is gone.
    const auto* firstLane = w->lanes.getFirst();
    // In turn: an index below the first track, one past the last, a missing colour, and a token
    // too many.
    for (const char* colour : { "-1,#ff00ff", "99,#ff00ff", "1", "1,#ff00ff,x" })
        harness.colorRig (context(), colour);
    harness.reorderRig (context(), "3");
    harness.autoEditRig (context(), "2,0,99,4,0.5"); // a point past the end: captured, unchanged
    harness.autoEditRig (context(), "2,0,0,4");      // four tokens: nothing at all
    EXPECT_EQ (songToText (w->session.song), before);
    EXPECT_EQ (w->lanes.getFirst(), firstLane) << "the lanes were rebuilt";
    // One entry for seven calls: the rejected colours, the one-token reorder and the four-token
    // edit ask for no capture.
    EXPECT_EQ (harness.captures, juce::StringArray ({ "arrange autoedit.png" }));
}

TEST_F (RigWindow, ReorderPutsTheFourthTrackOnTopAndColourSetsTheString)
{
    w->setSize (1680, 1020);
    // A copy rather than a reference, because the reorder moves the tracks underneath.
    const auto fourth = w->session.song.tracks[3].name;
    harness.reorderRig (context(), "3,0");
    EXPECT_EQ (w->session.song.tracks[0].name, fourth);
    harness.colorRig (context(), "1,#ff00ff");
    EXPECT_EQ (w->session.song.tracks[1].color, "#ff00ff");
    // The colour rig takes no capture even when it succeeds, so only the reorder is listed.
    EXPECT_EQ (harness.captures, juce::StringArray ({ "arrange reorder.png" }));
}

TEST_F (RigWindow, TheFocusRingGrowsTheTargetByFivePixels)
{
    w->setSize (1680, 1020);
    w->headerBar.playButton.setBounds (0, 0, 40, 30);
    w->globalFocusChanged (&w->headerBar.playButton);
    // Five pixels on each side: the origin moves from 0 to -5, and 40 by 30 grows by 10 both ways
    // to 50 by 40.
    EXPECT_EQ (w->focusRingRect, juce::Rectangle<int> (-5, -5, 50, 40));
}

// The banked-take rigs edit the open song through the lane's take operations
// and save to the switch's file: a take made live banks the live notes as
// the only take; a comp of beats 0..2 replaces only the live notes there.
TEST_F (RigWindow, TheTakeRigsMakeATakeLiveAndCompTwoBeatsIntoTheOpenSong)
{
    auto& song = w->session.song;
    ASSERT_FALSE (song.tracks.empty());
    auto note = [] (double start, int pitch)
    {
        SongNote n;
        n.start = start;
        n.len = 0.25;
        n.pitch = pitch;
        return n;
    };
    // One note lies inside the comped beats 0..2 and two lie outside, which gives the 1 and the 2
    // in the comp's line.
    song.tracks[0].notes = { note (0.75, 40), note (3.0, 41), note (6.0, 42) };
    const auto target = makeTempFolder ("take_rigs").getChildFile ("comp_target.json");
    testing::internal::CaptureStdout();
    harness.compRig (context(), target.getFullPathName());
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "[comp] live_inside=1->1 live_outside=2->2 take_note_landed=1 take_note_outside_kept_out=1 take_still_banked=1 ok=1\n");
    EXPECT_EQ (w->session.songName, "_rig_comp");
    Song saved;
    ASSERT_TRUE (loadSong (target, saved));
    // The comp swaps one inside note for one take note and keeps the two outside, so the saved
    // file has three again.
    EXPECT_EQ (saved.tracks[0].notes.size(), 3u);

    testing::internal::CaptureStdout();
    harness.takesRig (context(), target.getFullPathName());
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "[takes] before=3 after=2 banked_live_notes=3 takes_left=1 ok=1\n");
    // Pitch 60 is none of the pitches set above, so this note cannot be one of the original three.
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 60);

    // Clearing through the reference empties the session's own song, so both rigs now have no
    // track to work on.
    song.tracks.clear();
    testing::internal::CaptureStdout();
    harness.takesRig (context(), target.getFullPathName());
    harness.compRig (context(), target.getFullPathName());
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "[takes] no song\n[comp] no song\n");
}
