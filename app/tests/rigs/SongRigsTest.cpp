// The song rigs' plain parts as tables (the frozen transport text, the face
// capture's file name, the lane and glass state lines, the drum names, bar 4
// through a meter map), and the rigs whose bad input must print their line
// and change nothing, on a window.
#include "mainwindow/MainWindowTestSupport.h"
#include "rigs/RigTexts.h"
#include "rigs/SnapshotHarness.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (SnapAlive, TheFrozenTransportTextOfTheSong)
{
    struct Case
    {
        double lengthBars, bpm;
        double beat;
        const char* text;
    };
    const Case cases[] = {
        { 16, 120, 22.4, "6.3.1  |  0:11.2" }, // 64 beats: 35 % in
        { 1, 120, 4.0, "2.1.1  |  0:02.0" },   // 4 beats: the floor, seconds padded to four
        { 64, 60, 89.6, "23.2.1  |  1:29.6" },
        { 1, 0.5, 4.0, "2.1.1  |  4:00.0" }, // a tempo of 1 or less: 60 s a beat
    };
    for (const auto& c : cases)
    {
        Song song;
        song.lengthBars = c.lengthBars;
        song.bpm = c.bpm;
        EXPECT_NEAR (snapAliveBeat (song), c.beat, 1e-9) << c.lengthBars;
        EXPECT_EQ (snapAliveText (snapAliveBeat (song), song.bpm), c.text) << c.lengthBars;
    }
    // Twenty bars of 3/4 make 60 beats, so the result is 21; counting four beats to a bar would
    // give 28.
    Song waltz; // with a meter map the song's beats come from it
    waltz.lengthBars = 20;
    waltz.meterMap.push_back ({ 0.0, 3, 4 });
    EXPECT_NEAR (snapAliveBeat (waltz), 0.35 * 60.0, 1e-9);
}

// Separators, spaces and the accented letter each turn into one underscore. In these rows a dot
// survives when something other than a dot follows it: "bass.v2" is kept, ".." becomes "_.", and
// the last dot of "x." goes because it would meet the one of ".png".
TEST (FaceCaptureFile, StaysInsideTheFolderAndKeepsPlainNames)
{
    struct Case
    {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        { "kick_808", "face_kick_808.png" },
        { "Pro-Q 3", "face_Pro-Q_3.png" },
        { "../../x", "face__.__._x.png" },
        { "a/b\\c", "face_a_b_c.png" },
        { "...", "face____.png" },
        { "x.", "face_x_.png" },
        { "", "face_.png" },
        { "bass.v2", "face_bass.v2.png" },
        { "caf\xc3\xa9", "face_caf_.png" },
    };
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("faces");
    for (const auto& c : cases)
    {
        // Decoding the name as UTF-8 first makes the two bytes of the accented letter one
        // character, hence one underscore.
        const auto file = faceCaptureFileName (juce::String::fromUTF8 (c.name));
        EXPECT_EQ (file, c.file) << c.name;
        EXPECT_FALSE (file.contains ("..")) << c.name;
        // A separator left in the name would make getChildFile descend or climb, and the parent
        // would no longer be the folder itself.
        EXPECT_EQ (folder.getChildFile (file).getParentDirectory(), folder) << c.name;
    }
}

// Several pitches share a name, as 35 and 36 do, and a pitch without a drum name, even a negative
// one, gives "(note)". Track names match by a word inside them whatever its case, so "KICK 2" and
// "808 sub" count as drums.
TEST (DrumStageNames, GeneralMidiNamesAndDrumWords)
{
    const std::pair<int, const char*> names[] = { { 35, "KICK" }, { 36, "KICK" }, { 37, "RIM" }, { 38, "SNARE" }, { 40, "SNARE" },
                                                  { 39, "CLAP" }, { 41, "TOM LO" }, { 42, "HAT" }, { 46, "HAT OPEN" }, { 48, "TOM HI" },
                                                  { 49, "CRASH" }, { 59, "RIDE" }, { 54, "TAMB" }, { 56, "COWBELL" }, { 70, "SHAKER" },
                                                  { 75, "CLAVE" }, { 60, "(note)" }, { -1, "(note)" } };
    for (const auto& [pitch, name] : names)
        EXPECT_EQ (rigGmDrumName (pitch), name) << pitch;
    for (const char* drum : { "Drums", "KICK 2", "hihat", "Kit", "808 sub", "Conga" })
        EXPECT_TRUE (rigIsDrumTrackName (drum)) << drum;
    for (const char* melodic : { "Keys", "Lead", "bass", "" })
        EXPECT_FALSE (rigIsDrumTrackName (melodic)) << melodic;
}

// Bars count from 0, so this is where four full bars end, in quarter beats. Bars before the first
// meter point are 4/4: with 3/4 from bar 2 the sum is 2 * 4 + 2 * 3 = 14. A 6/8 bar is 3 quarters
// long, a 7/8 bar 3.5.
TEST (AuditionCycle, BarFourThroughTheMeterMap)
{
    struct Case
    {
        std::vector<SongMeterPoint> meter;
        double beat;
    };
    const Case cases[] = {
        { {}, 16.0 },
        { { { 0.0, 3, 4 } }, 12.0 },
        { { { 0.0, 6, 8 } }, 12.0 },
        { { { 2.0, 3, 4 } }, 14.0 },
        { { { 0.0, 7, 8 }, { 4.0, 4, 4 } }, 14.0 }, // a point at bar 4 itself does not count
    };
    for (const auto& c : cases)
    {
        Song song;
        song.meterMap = c.meter;
        EXPECT_NEAR (rigBeatOfBar4 (song), c.beat, 1e-9);
    }
}

namespace
{
struct SongRigWindow : WindowFixture
{
    // Declared ahead of w because members are initialised in order: the variable has to be set by
    // the time openWindow runs.
    ScopedEnv snapshotMode { "MIVODAW_SNAPSHOT", "1" };
    std::unique_ptr<MainComponent> w = openWindow();
    SnapshotHarness harness;
    SnapContext context() { return { w.get(), juce::File(), 1.0f }; }

    // What the rig printed on standard output.
    template <typename Rig>
    std::string printed (Rig&& rig)
    {
        ::testing::internal::CaptureStdout();
        // The rig has to run and print between the start and the end of the capture; its text is
        // then compared whole, newline included.
        rig();
        return ::testing::internal::GetCapturedStdout();
    }
};
} // namespace

TEST_F (SongRigWindow, TheLaneAndGlassLinesAfterAShot)
{
    w->setSize (1680, 1020);
    w->resized();
    // Stops the test here if the window has no lanes, since the next lines write through the first
    // one.
    ASSERT_FALSE (w->lanes.isEmpty());
    auto* lane = w->lanes.getFirst();
    // The hit range is set by hand after the layout, so the clip part of the line has known
    // numbers.
    lane->hitTop = 0;
    lane->hitBottom = 16777216;
    const auto text = snapLaneState (lane);
    EXPECT_TRUE (text.startsWith ("sel=")) << text;
    EXPECT_TRUE (text.contains (" clip=0..16777216 b=")) << text;
    EXPECT_EQ (snapLaneState (nullptr), "");

    // A fresh glass prints its keys and rects labels with nothing after them, so the line keeps
    // its shape.
    GhostGlass glass;
    EXPECT_EQ (snapGlassState (glass), "mode=0/0 n=0 flash=0 vis=0 keys= rects=");
    // Six panes are two more than the line shows as rectangles: n and the keys count all six,
    // rects ends after the fourth. Pane 3 reads 3:30:100:20, that is its index, 30, 100 and 20.
    for (int i = 0; i < 6; ++i)
    {
        glass.panes.push_back ({ i, 10 * i, 100, 20 });
        glass.paneNames.add ("t" + juce::String (i));
    }
    glass.phase = glass.previousPhase = 2;
    EXPECT_EQ (snapGlassState (glass), "mode=2/2 n=6 flash=0 vis=0 keys=t0,t1,t2,t3,t4,t5 rects=0:0:100:20;1:10:100:20;2:20:100:20;3:30:100:20;");
}

TEST_F (SongRigWindow, SongsThatCannotRunTheRigSayTheirLineAndChangeNothing)
{
    // The rigs get this path as their value. It does not exist at the start, so finding it later
    // would show that a rig saved a song before checking what it needs.
    const auto target = makeTempFolder ("song_rigs").getChildFile ("saved.json");
    // A reference into the window's session, so the assignments below replace the song the rigs
    // work on.
    auto& song = w->session.song;
    Song one;
    one.tracks.resize (1);
    one.tracks[0].name = "lead";
    song = one; // one track, no sections, no kick or bass, no notes
    // The lanes are rebuilt after the song is swapped, so that they match the tracks the rigs are
    // about to look for.
    w->laneStack.rebuild();
    const auto before = songToText (song);
    const auto file = w->session.songFile;
    const auto v = target.getFullPathName();
    EXPECT_EQ (printed ([&] { harness.lyricEditRig (context(), v); }), "[lyricedit] no sections\n");
    EXPECT_EQ (printed ([&] { harness.harmonyEditRig (context(), v); }), "[harmedit] no sections\n");
    EXPECT_EQ (printed ([&] { harness.groupsRig (context(), v); }), "[groups] need 4 tracks\n");
    EXPECT_EQ (printed ([&] { harness.groupTrimRig (context(), v); }), "[gtrim] need tracks\n");
    EXPECT_EQ (printed ([&] { harness.modsRig (context(), v); }), "[mods] skip=no kick/bass\n");
    EXPECT_EQ (printed ([&] { harness.drumStageRig (context(), v); }), "[drumstage] no drum lane\n");
    EXPECT_EQ (printed ([&] { harness.undoCycleRig (context(), v); }), "[undocycle] need a sectioned song\n");
    EXPECT_EQ (printed ([&] { harness.audioCycleRig (context(), v); }), "[audcycle] need tracks\n");
    EXPECT_EQ (printed ([&] { harness.mirrorSelfTest (*w); }), "[mirror] no notes\n");
    // The song is compared as text after the whole series, so a change by any of the nine rigs
    // above shows here.
    EXPECT_EQ (songToText (song), before);
    EXPECT_EQ (w->session.songFile, file);
    EXPECT_FALSE (target.exists());

    // The accent and roll rigs get by with fewer needs than the others, so it takes a song without
    // tracks to make them refuse.
    song = Song();
    w->laneStack.rebuild();
    EXPECT_EQ (printed ([&] { harness.accentRig (context(), v); }), "[accent] no song\n");
    EXPECT_EQ (printed ([&] { harness.rollCycleRig (context(), v); }), "[rollcycle] no tracks\n");
    EXPECT_FALSE (target.exists());
}

// The line reports a run of 2:05, yet afterwards the chat panel's model must be back at no run:
// busy false and a start time of 0.
TEST_F (SongRigWindow, RunClockLeavesNoRunMarked)
{
    EXPECT_EQ (printed ([&] { harness.runClockRig (context(), {}); }), "[runclock] long=2:05 short=composing ok=1\n");
    EXPECT_FALSE (w->chatPanel.model.busy);
    EXPECT_EQ (w->chatPanel.model.runStartMs, 0u);
}

// The rig must not send its probes to the page's own handler, and must have that handler back in
// place when it returns, even when it cannot do its test.
TEST_F (SongRigWindow, ChartSeekPutsTheOwnSeekBackAndWantsTwoSections)
{
    w->setSize (1680, 1020);
    bool ownCalled = false;
    w->views.scorePage.onSeek = [&ownCalled] (double) { ownCalled = true; };
    // With one section there is no second one to seek to, and the rig reports want=-2.0 and ok=0.
    w->session.song.sections.resize (1);
    const auto line = printed ([&] { harness.chartSeekRig (context(), {}); });
    EXPECT_TRUE (juce::String (line).endsWith ("want=-2.0 ok=0\n")) << line;
    EXPECT_FALSE (ownCalled);
    ASSERT_TRUE (w->views.scorePage.onSeek);
    w->views.scorePage.onSeek (1.0);
    EXPECT_TRUE (ownCalled);
}
