// The scenario dispatcher over its table: order, what an asynchronous rig
// ends, the rigs tested inside other rigs, the gallery filter, the quit; and
// every rig this build does not have yet says so plainly.
#include "TestSupport.h"
#include "rigs/SnapDispatcher.h"
#include "rigs/SnapStaging.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Runs the scenario dispatcher without a window and checks what it calls and in which order.
// TableHarness overrides the places where a run would have an outward effect and logs a short text
// for each one instead. DispatcherTest first clears the switches, then a test sets the ones it
// needs, and run() returns the log for comparison with an expected list. The remaining tests check
// the gallery filter, the text a plain harness prints for a waiting rig, and how a row's value is
// read from its switch.
struct TableHarness : SnapshotHarness
{
    // The one log the overrides share, in call order. It is emptied at the start of each run.
    juce::StringArray calls;
    // With a bare component as the main window, a built rig reports through here, so its operation
    // name in the log shows that the dispatcher reached it and when.
    void notBuilt (const juce::String& operation, const juce::String&, bool) override { calls.add (operation); }
    // Logged only, so the test process lives on after a run that reaches the quit.
    void scenarioQuitAction() override { calls.add ("quit"); }
    void snapshotView (const SnapContext&, const juce::String& view, const juce::String& file) override { calls.add ("snap " + view + " " + file); }
    void exportScorePdf (const SnapContext&, const juce::File& pdf) override { calls.add ("pdf " + pdf.getFileName()); }
    void snapshotFaces (const SnapContext&, const juce::File&) override { calls.add ("faces"); }
};

struct DispatcherTest : ::testing::Test
{
    // The guards last as long as the fixture, so they cover switches a test sets later with set().
    std::vector<std::unique_ptr<ScopedEnv>> cleared;
    TableHarness harness;
    juce::Component main; // no window: the built rigs say they cannot run

    DispatcherTest()
    {
        // A row may have no switch, hence the null check. The nested rows below are used without
        // one, so each of them must name a variable.
        for (const auto& row : dispatchRows())
            if (row.variable != nullptr)
                cleared.push_back (std::make_unique<ScopedEnv> (row.variable, nullptr));
        for (const auto& row : nestedRows())
            cleared.push_back (std::make_unique<ScopedEnv> (row.variable, nullptr));
        // A value inherited from the shell would alter the expected lists: the tower switch, for
        // example, adds two captures to the roll filter.
        for (const char* extra : { "MIVODAW_SCORE_PDF", "MIVODAW_SNAP_TOWER", "MIVODAW_SNAP_FACES" })
            cleared.push_back (std::make_unique<ScopedEnv> (extra, nullptr));
    }

    // Overwrites an earlier value, so one test can go through several. It makes no guard of its
    // own: a name used here must be among those the constructor covers, or it stays set for later
    // tests in the same process.
    void set (const char* name, const char* value = "1") { ::setenv (name, value, 1); }

    // The calls of one dispatcher run without the gallery's captures.
    juce::StringArray run()
    {
        // Some tests run the dispatcher several times, and each result must hold that run's calls
        // alone.
        harness.calls.clear();
        harness.runSnapScenarios ({ &main, juce::File ("/tmp/snaps"), 1.0f });
        return harness.calls;
    }
    // Drops the entries that begin with "snap " and keeps the rest, so "faces", "pdf" and "quit"
    // still appear beside the rigs.
    juce::StringArray rigCalls()
    {
        juce::StringArray calls;
        for (const auto& c : run())
            if (! c.startsWith ("snap "))
                calls.add (c);
        return calls;
    }
};
} // namespace

TEST_F (DispatcherTest, TheTableHoldsEveryRowInOrderWithItsKind)
{
    const auto& rows = dispatchRows();
    ASSERT_EQ (rows.size(), 80u); // 79 rows and the block drag beside the marquee
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const juce::String number (rows[i].number);
        // "41b" would read as 41 while the formula below gives 42 at its index, so it is left out
        // of the check.
        if (number == "41b")
            continue;
        // Numbers start at 1 and indexes at 0, so index 40 is row 41. The extra row takes index 41
        // and uses up the difference: from there index 42 is row 42 and index 79 is row 79.
        EXPECT_EQ (number.getIntValue(), (int) i + (i > 41 ? 0 : 1)) << number;
    }
    EXPECT_STREQ (rows[40].variable, "MIVODAW_SNAP_MARQUEE");
    EXPECT_STREQ (rows[41].variable, "MIVODAW_SNAP_BLOCKDRAG");
    juce::StringArray async;
    for (const auto& row : rows)
        if (row.run == RowRun::async)
            async.add (row.number);
    EXPECT_EQ (async, juce::StringArray ({ "52", "53", "61", "76", "77", "78" }));
    // The quit must stay last, since a row placed after it would come too late in a synchronous
    // run.
    EXPECT_EQ (rows.back().run, RowRun::quit);
}

TEST_F (DispatcherTest, NoSwitchWritesTheGalleryThenQuits)
{
    const auto calls = run();
    juce::StringArray expected;
    for (const auto& e : galleryEntries())
        expected.add (juce::String ("snap ") + e.view + " " + e.file);
    // No "pdf" entry is expected although the score is captured, because the PDF's own switch is
    // unset.
    expected.addArray ({ "faces", "quit" });
    EXPECT_EQ (calls, expected);
}

TEST_F (DispatcherTest, EverySetRowRunsInTableOrderInOneRun)
{
    // Set in reverse table order: the table decides, not the environment.
    set ("MIVODAW_SNAP_PINS");
    set ("MIVODAW_SNAP_RUNCLOCK");
    set ("MIVODAW_SNAP_TEMPOCHIPS");
    set ("MIVODAW_SNAP_ARMRACE");
    // Pins comes after "faces", so its row lies past the gallery, while the other three lie before
    // it.
    EXPECT_EQ (rigCalls(), juce::StringArray ({ "armRaceRig", "tempoChipsRig", "runClockRig", "faces", "pinsRig", "quit" }));
}

TEST_F (DispatcherTest, TheFirstAsynchronousRigEndsIt)
{
    // This row comes after the audio stream's, so manyRig is missing from the first run and
    // appears once the stream's switch is removed.
    set ("MIVODAW_SNAP_MANY");
    set ("MIVODAW_SNAP_AUDSTREAM");
    set ("MIVODAW_SNAP_LAB");
    // The audio stream skips rows 54 on, the gallery and the quit: it ends the run itself.
    EXPECT_EQ (run(), juce::StringArray ({ "labRig", "audioStreamRig" }));

    ::unsetenv ("MIVODAW_SNAP_AUDSTREAM");
    set ("MIVODAW_SNAP_REFPLAYER", "ref.wav");
    // Set but not reached in the next run, as the reference player ends it earlier. It shows up in
    // the last run.
    set ("MIVODAW_SNAP_PINS");
    EXPECT_EQ (run(), juce::StringArray ({ "labRig", "manyRig", "referencePlayerRig" }));

    ::unsetenv ("MIVODAW_SNAP_REFPLAYER");
    set ("MIVODAW_SNAP_KEEPWATCH");
    // The wave proof's row comes after the keep watch's, so neither it nor the quit is in the last
    // list. Lab, many and pins are still set from the steps above.
    set ("MIVODAW_SNAP_WAVEPROOF");
    const auto calls = rigCalls();
    EXPECT_EQ (calls, juce::StringArray ({ "labRig", "manyRig", "faces", "pinsRig", "keepWatchRig" }));
}

TEST_F (DispatcherTest, NestedSwitchesRunOnlyInsideTheirRigs)
{
    set ("MIVODAW_SNAP_NOTETOGGLE");
    // This one stays set for the second run too and is still absent there: the marquee opens the
    // note toggle only.
    set ("MIVODAW_SNAP_SONGPICK_Q");
    EXPECT_EQ (rigCalls(), juce::StringArray ({ "faces", "quit" }));

    set ("MIVODAW_SNAP_MARQUEE", "0,0,10,10");
    // With no window the marquee says so; the note toggle then runs inside it.
    EXPECT_EQ (rigCalls(), juce::StringArray ({ "marqueeRig", "noteToggleRig", "faces", "quit" }));
}

TEST_F (DispatcherTest, TheGalleryFilterIsReadInItsRow)
{
    set ("MIVODAW_SNAP_ONLY", "roll");
    set ("MIVODAW_SNAP_TOWER");
    EXPECT_EQ (run(), juce::StringArray ({ "snap roll roll.png", "snap rolltop roll_top.png", "snap rollbot roll_bottom.png", "faces", "quit" }));

    ::unsetenv ("MIVODAW_SNAP_TOWER");
    set ("MIVODAW_SCORE_PDF", "out.pdf");
    set ("MIVODAW_SNAP_ONLY", "score");
    EXPECT_EQ (run(), juce::StringArray ({ "snap score score.png", "pdf out.pdf", "faces", "quit" }));
    // The filter does not go by the view: "main" picks the entry whose view is "arrange", while
    // "arrange" itself picks none.
    set ("MIVODAW_SNAP_ONLY", "main");
    EXPECT_EQ (run(), juce::StringArray ({ "snap arrange main.png", "faces", "quit" })); // no PDF: entry 7 not captured

    // A filter that matches nothing captures nothing, with no fall back to the full gallery, and
    // the run still goes on to the faces and the quit.
    for (const char* none : { "arrange", "Mix", "nothing" })
    {
        set ("MIVODAW_SNAP_ONLY", none);
        EXPECT_EQ (run(), juce::StringArray ({ "faces", "quit" })) << none;
    }
}

TEST (GalleryFiles, FilterTable)
{
    struct Case { const char* filter; bool tower; juce::StringArray files; };
    juce::StringArray all;
    for (const auto& e : galleryEntries())
        all.add (e.file);
    // The tower adds its two files to the roll only: "main" with the tower on still gives one
    // file. "rackmaster" shows that a filter word need not equal the file's name.
    const Case cases[] = {
        { "", false, all },
        { "roll", true, { "roll.png", "roll_top.png", "roll_bottom.png" } },
        { "roll", false, { "roll.png" } },
        { "main", true, { "main.png" } },
        { "rackmaster", false, { "rack_master.png" } },
        { "arrange", false, {} },
        { "Mix", false, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (galleryFiles (c.filter, c.tower), c.files) << c.filter;
    // An assertion that stops the test, because index 16 is read just below.
    ASSERT_EQ (all.size(), 17);
    EXPECT_EQ (all[0], "main.png");
    EXPECT_EQ (all[16], "room.png");
    EXPECT_TRUE (galleryPdfDue (""));
    EXPECT_TRUE (galleryPdfDue ("score"));
    EXPECT_FALSE (galleryPdfDue ("roll"));
}

// Every rig this build does not have says so on standard error, once, and
// never as a result line.
TEST (WaitingRigs, EachSaysPlainlyItIsNotBuilt)
{
    // Names must equal the rows' operation texts exactly. A rig listed here is skipped by the
    // loop.
    const juce::StringArray built { "spanJumpSelfTest", "marqueeRig", "blockDragRig", "pitchSweepSelfTest", "compRig",
                                    "takesRig", "waveProofRig", "defaultGallery", "describeSelfTest",
                                    "referencePlayerRig", "zoomRig", "chartRig", "tempoChipsRig",
                                    "chipCrowdRig", "ladderRig", "noteToggleRig", "reorderRig", "colorRig", "manyRig",
                                    "autoEditRig", "rippleRig", "audioStreamRig",
                                    "paletteQueryRig", "enterQueueRig", "helpRig", "promptGrowRig", "mentionRig", "pushToTalkRig",
                                    "colourSafeRig", "pinsRig", "motionDiffRig", "deliveryRig", "armRaceRig", "queuedAskRig",
                                    "planTicksRig", "cardLifeRig",
                                    "harmonyEditRig", "lyricAddRig", "patternHandsRig", "pageCyclesRig", "agentCycleRig", "rollCycleRig",
                                    "undoCycleRig", "audioCycleRig", "openCycleRig", "arcsRig", "runClockRig", "drumStageRig",
                                    "groupTrimRig", "groupsRig", "tacetRig", "lyricEditRig", "chartSeekRig", "snapAlive", "accentRig",
                                    "modsRig",
                                    "timeMachineRig", "f4HistoryRig", "overflowRig", "historyAsyncRig", "keepWatchRig",
                                    "briefRig", "masterMapRig", "patternCanvasRig", "patternsRig", "deskRideRig", "tapeRig",
                                    "sceneSeedRig", "newSongRig", "proCourtRig", "projectsRig",
                                    "railRig", "railFilterRig", "importRig", "labRig", "songPickRig", "songPickQueryRig", "songPick2Rig",
                                    "launcherSetRig", "deckCycleRig" };
    // The plain harness, not TableHarness, so that its own notBuilt text is what gets captured.
    SnapshotHarness plain;
    juce::Component main;
    const SnapContext context { &main, {}, 1.0f };
    int waiting = 0;
    // A copy, so the nested rows can be appended without changing the dispatcher's table.
    auto rows = dispatchRows();
    // The two ends come from separate calls, so nestedRows() has to return a reference to one list
    // and not a fresh copy.
    rows.insert (rows.end(), nestedRows().begin(), nestedRows().end());
    for (const auto& row : rows)
    {
        // A row without a rig has no member function to call.
        if (row.rig == nullptr || built.contains (row.operation))
            continue;
        ++waiting;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        (plain.*row.rig) (context, "v");
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "") << row.operation;
        EXPECT_EQ (testing::internal::GetCapturedStderr(), juce::String ("[snap] ") + row.operation + " v: not part of this build yet\n")
            << row.operation;
    }
    // Zero means that each row with a rig is named in the list above. A new rig's operation has to
    // be added there, or this count fails.
    EXPECT_EQ (waiting, 0);
    // Without a window the score's PDF is simply not written and a producer's stage plays nothing.
    testing::internal::CaptureStderr();
    plain.exportScorePdf (context, juce::File ("/tmp/score.pdf"));
    plain.snapInjectStage (context, 1);
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}

TEST (RowValues, PathsResolveAndProjectsReadOpen)
{
    const auto& rows = dispatchRows();
    // The name must exist in the table, because the iterator is dereferenced at once.
    const auto find = [&] (const char* op) { return *std::find_if (rows.begin(), rows.end(), [op] (auto& r) { return juce::String (r.operation) == op; }); };
    ScopedEnv brief ("MIVODAW_SNAP_BRIEF", "songs"), projects ("MIVODAW_SNAP_PROJECTS", "open"), marquee ("MIVODAW_SNAP_MARQUEE", "1,2,3,4");
    // A relative path is resolved against the working directory, so "songs" becomes a full path.
    EXPECT_EQ (rowValue (find ("briefRig")), juce::File::getCurrentWorkingDirectory().getChildFile ("songs").getFullPathName());
    EXPECT_EQ (rowValue (find ("projectsRig")), "1");
    EXPECT_EQ (rowValue (find ("marqueeRig")), "1,2,3,4");
    // Shadows the outer guard on the same variable. Locals are destroyed in reverse order, so this
    // one ends first.
    ScopedEnv closed ("MIVODAW_SNAP_PROJECTS", "Open");
    // The match is case sensitive: "open" reads as "1", "Open" as "0".
    EXPECT_EQ (rowValue (find ("projectsRig")), "0");
}
