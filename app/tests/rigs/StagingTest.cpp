// The capture writer and the view staging on a real main component, and the
// staging's plain rules: the mock take, the master check, the roll's scroll.
#include "mainwindow/MainWindowTestSupport.h"
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "song/SongChanges.h"
#include "theme/StatusLed.h"
#include <limits>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Drives a real main component through named views and checks what they open, close and print. The
// fixture opens a window for its test and hands it to the harness in a context, together with a
// picture folder and a scale. The stage helper only sets a view up, while snapshotView also writes
// a picture and prints its layout. Views follow one another on the same window, so a check often
// rests on what the view before it left behind. The last three tests need no window and pin down
// the plain functions behind the staging.
size_t noteCount (const Song& s)
{
    size_t n = 0;
    for (const auto& t : s.tracks)
        n += t.notes.size();
    return n;
}

struct StagingTest : test::WindowFixture
{
    SnapshotHarness harness;
    juce::File shots = test::makeTempFolder ("shots");
    // Declared before the window, so it is in place before the window opens and is released only
    // after the window is gone.
    ScopedEnv agentMode { "MIVODAW_SNAP_AGENTMODE", nullptr };
    std::unique_ptr<MainComponent> w;
    // Borrows the window by raw pointer. It is declared after w and so destroyed first, and SetUp
    // can fill it only once the window exists.
    SnapContext context;

    void SetUp() override
    {
        w = openWindow();
        // At scale 1 a capture has the window's own pixel size, so the capture test can expect
        // exactly 1680x1020.
        w->setBounds (0, 0, 1680, 1020);
        context = { w.get(), shots, 1.0f };
    }
    void stage (const char* view) { harness.snapStageView (context, view); }
};
} // namespace

// The mock take lives on the take stand, beside the session's song. Counting notes in both shows
// that staging fills the one and leaves the other alone.
TEST_F (StagingTest, AgentStagesTheMockTakeOnceAndAnotherViewClearsIt)
{
    const auto songNotes = noteCount (w->session.song);
    stage ("agent");
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_TRUE (w->agentMode());
    const auto takeNotes = noteCount (w->takeStand.takeSong);
    // The expected take is built again from the session's song, so this holds only while that song
    // is still unchanged by the staging.
    EXPECT_EQ (takeNotes, noteCount (mockTake (w->session.song)));
    EXPECT_GT (takeNotes, songNotes);
    ASSERT_FALSE (w->takeStand.takeChanges.tracks.empty());

    stage ("agent"); // staged once: the take on the stand stays as it is
    // A second mock laid over the first would raise this count by the newly copied notes.
    EXPECT_EQ (noteCount (w->takeStand.takeSong), takeNotes);

    stage ("mix");
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (w->agentMode());
    EXPECT_TRUE (w->views.mixerPanel.isVisible());
    EXPECT_EQ (noteCount (w->session.song), songNotes); // the song never took the mock notes

    // Clearing the take must not block a later one: the agent view stages it again and puts the
    // mixer away.
    stage ("agent");
    EXPECT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (w->views.mixerPanel.isVisible());
}

// Works through snapshotView, not the bare staging, so the state is read after a complete capture.
// Once the agent capture has closed the inspector, an arrange capture leaves it closed and only
// another inspector capture brings it back.
TEST_F (StagingTest, TheInspectorViewShowsTheInspectorOnTrackZeroUntilTheAgentCapture)
{
    ASSERT_FALSE (w->inspectorPanel.isVisible());
    harness.snapshotView (context, "inspector", "inspector.png");
    EXPECT_TRUE (w->inspectorOpen);
    EXPECT_TRUE (w->inspectorPanel.isVisible());
    EXPECT_FALSE (w->inspectorPanel.getBounds().isEmpty()); // laid out where the window shows it
    EXPECT_EQ (w->selectedTracks, std::set<int> { 0 });
    EXPECT_EQ (w->rollTrackIndex, 0);
    // The panel reaches the selection through a callback, which has to be set before the next line
    // may call it.
    ASSERT_TRUE (w->inspectorPanel.selectedTrack);
    EXPECT_EQ (w->inspectorPanel.selectedTrack(), 0);
    harness.snapshotView (context, "agent", "agent_mode.png");
    EXPECT_FALSE (w->inspectorOpen);
    EXPECT_FALSE (w->inspectorPanel.isVisible());
    harness.snapshotView (context, "arrange", "main.png");
    EXPECT_FALSE (w->inspectorPanel.isVisible());
    harness.snapshotView (context, "inspector", "inspector2.png");
    EXPECT_TRUE (w->inspectorPanel.isVisible());
}

TEST_F (StagingTest, TheRollHighlightsItsBeatsAndTheTowerScrollsToBothEndsAndLightsAKey)
{
    stage ("rolltop"); // without an earlier "roll": nothing opens
    EXPECT_FALSE (w->pianoRoll.isVisible());
    // The first track with notes a melodic one, so the roll shows its key strip.
    auto& tracks = w->session.song.tracks;
    // Only the notes go; the tracks keep their places and indexes. This has to happen before the
    // roll is staged, because that is when the first track with notes is chosen, here Bass.
    for (const char* drums : { "Kick", "Snare", "Hats" })
        for (auto& t : tracks)
            if (t.name == drums)
                t.notes.clear();
    stage ("roll");
    auto& roll = w->pianoRoll;
    ASSERT_TRUE (roll.isVisible());
    ASSERT_EQ (tracks[(size_t) roll.trackIndex].name, "Bass");
    ASSERT_FALSE (roll.drumMode);
    EXPECT_EQ (roll.regionStart, 4.0);
    EXPECT_EQ (roll.regionEnd, 12.0);
    EXPECT_EQ (roll.playheadBeat, 6.0);
    test::shoot (*w, "roll.png"); // the first paint fits the rows to the notes

    // A start value away from zero, so the zero below shows that the view really scrolled to the
    // top.
    roll.scrollY = 300.0;
    stage ("rolltop");
    EXPECT_EQ (roll.scrollY, 0.0);
    EXPECT_EQ (roll.previewPitch, -1);
    stage ("rollbot");
    EXPECT_TRUE (roll.isVisible()); // the tower keeps the roll
    // The band above the grid takes 64 px, or the whole roll if that is lower, so the grid height
    // cannot go below zero. A roll 500 px high leaves 436.
    const double gridHeight = roll.getHeight() - std::min (roll.getHeight(), 64);
    EXPECT_GT (roll.scrollY, 0.0);
    // The height of all rows less the visible grid is the offset that puts the last row on the
    // bottom edge. For example, 50 rows of 20 px in a 436 px grid give 1000 - 436 = 564.
    EXPECT_DOUBLE_EQ (roll.scrollY, roll.rows.size() * (double) roll.rowHeight() - gridHeight); // the lowest row in view
    EXPECT_EQ (roll.previewPitch, 12);

    // A take's track shows read-only: the bottom scroll lights no key.
    roll.previewPitch = -1;
    // The key lit by the earlier bottom scroll was reset to -1 just before, so a -1 afterwards
    // means this staging lit none.
    roll.readOnly = true;
    stage ("rollbot");
    EXPECT_EQ (roll.previewPitch, -1);
    roll.readOnly = false;

    stage ("history");
    EXPECT_FALSE (roll.isVisible());
    EXPECT_TRUE (w->historyOpen);
    EXPECT_TRUE (w->historyButton.getToggleState());
}

// No notes are cleared here, so the roll opens on a drum track. Its offset stays 0, as in the drum
// row of the offset table, yet the key at 12 is still lit.
TEST_F (StagingTest, TheDrumRollScrollsNowhereButStillLightsItsKey)
{
    stage ("roll");
    auto& roll = w->pianoRoll;
    ASSERT_TRUE (roll.isVisible());
    ASSERT_TRUE (roll.drumMode); // demo_track's first track with notes is a drum
    stage ("rollbot");
    EXPECT_EQ (roll.scrollY, 0.0);
    EXPECT_EQ (roll.previewPitch, 12);
}

TEST_F (StagingTest, TheFactoryLineCountsTheRackAndTheCircuitTurnsItRound)
{
    const auto& song = w->session.song;
    auto& factory = w->factoryPanel;
    // The still-frame flag is shared by the whole process, so its old value is kept here and put
    // back at the end for the tests that follow.
    const bool still = theme::stillFrames;
    theme::stillFrames = true; // as in a snapshot run: the circuit view arms the spring itself
    setSnapStillFrame (false);

    // The factory line is printed during the staging, so the capture has to begin first. Reading
    // the captured text also ends the capture, which is why each checked staging starts its own.
    testing::internal::CaptureStdout();
    stage ("circuit");
    auto line = juce::String (testing::internal::GetCapturedStdout());
    ASSERT_TRUE (factory.isVisible());
    // The modules are counted from the panel's units, so the printed total is checked against a
    // separate sum.
    int modules = 0;
    for (const auto& unit : factory.units)
        modules += (int) unit.modules.size();
    // With 5 tracks and 2 buses, for example, 5 + 2 + 1 gives 8 units.
    ASSERT_EQ ((int) factory.units.size(), (int) (song.tracks.size() + song.buses.size()) + 1); // a unit per track, return and the master
    ASSERT_GT (factory.pots.size(), 0);
    ASSERT_GE (modules, (int) song.tracks.size()); // an instrument module per track at least
    // Compared as a whole, newline included, so any other output during the staging would fail
    // here too.
    EXPECT_EQ (line, "[factory] units=" + juce::String ((int) factory.units.size()) + " pots=" + juce::String (factory.pots.size())
                         + " circuit=1 modules=" + juce::String (modules) + "\n");
    EXPECT_TRUE (factory.rearView);
    // The pots belong to the front: the rear view hides them all, and the factory view below has
    // to bring them back.
    for (auto* pot : factory.pots)
        EXPECT_FALSE (pot->isVisible());
    EXPECT_TRUE (factory.swaying);
    EXPECT_TRUE (factory.swayRunning());
    EXPECT_FLOAT_EQ (factory.swayScale, 0.55f);

    testing::internal::CaptureStdout();
    stage ("factory");
    line = testing::internal::GetCapturedStdout();
    EXPECT_TRUE (line.contains (" circuit=0 ")) << line;
    EXPECT_TRUE (line.startsWith ("[factory] units=" + juce::String ((int) factory.units.size()) + " pots=" + juce::String (factory.pots.size())));
    EXPECT_FALSE (factory.rearView);
    for (auto* pot : factory.pots)
        EXPECT_TRUE (pot->isVisible());

    // After the view cycles' captures the circuit shows its rear at rest.
    stage ("main");
    // The first circuit staging left the sway armed. Both values are set to rest by hand, so the
    // checks below show whether this staging arms it again.
    factory.swaying = false;
    factory.swayScale = 1.0f;
    setSnapStillFrame (true);
    testing::internal::CaptureStdout();
    stage ("circuit");
    EXPECT_TRUE (juce::String (testing::internal::GetCapturedStdout()).contains (" circuit=1 "));
    EXPECT_TRUE (factory.rearView);
    EXPECT_FALSE (factory.swaying);
    EXPECT_FLOAT_EQ (factory.swayScale, 1.0f);
    setSnapStillFrame (false);
    theme::stillFrames = still;
}

TEST_F (StagingTest, TheMasterRackShowsTheMockFailedCheck)
{
    stage ("rack");
    ASSERT_TRUE (w->fxRackOpen);
    stage ("rackmaster");
    // The rack is already open from the view before; staging the master switches the same panel
    // over and must not close it.
    ASSERT_TRUE (w->fxRackOpen);
    ASSERT_EQ (w->fxRack.kind, FxRackPanel::Kind::master);
    // The two reports are separate objects, so they are compared by content, as JSON text.
    EXPECT_EQ (juce::JSON::toString (w->fxRack.masterReport), juce::JSON::toString (mockMasterCheck()));
    // The card paints the report: its verdict row and checks, and the chip that asks the producer to fix it.
    const auto withReport = test::shoot (w->fxRack, "rack_master_card.png");
    bool asksToFix = false;
    for (const auto& zone : w->fxRack.hitZones)
        asksToFix = asksToFix || zone.word == "fix";
    EXPECT_TRUE (asksToFix);
    // An empty var takes the report away while the rest of the panel stays as it was, so the
    // second picture shows what the card paints without it.
    w->fxRack.masterReport = juce::var();
    const auto withoutReport = test::shoot (w->fxRack, "rack_master_empty.png");
    int differing = 0;
    // Every second pixel in both directions is sampled, a quarter of the picture, so 500 differing
    // samples stand for roughly 2000 pixels.
    for (int y = 0; y < withReport.getHeight(); y += 2)
        for (int x = 0; x < withReport.getWidth(); x += 2)
            differing += withReport.getPixelAt (x, y) != withoutReport.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 500);
}

// One long walk through the views: each step checks what its view opens and, where pages change,
// that the page before has closed. The order of the steps is therefore part of the test.
TEST_F (StagingTest, PagesAndPanelsFollowTheirViews)
{
    stage ("live");
    EXPECT_TRUE (w->liveGrid.isVisible());
    EXPECT_EQ (w->liveGrid.stagedPlayingTrack, 0);
    EXPECT_DOUBLE_EQ (w->liveGrid.stagedProgress, 0.62);
    stage ("score");
    EXPECT_TRUE (w->views.scorePage.isVisible());
    EXPECT_FALSE (w->liveGrid.isVisible());
    testing::internal::CaptureStdout();
    stage ("circuit");
    EXPECT_TRUE (juce::String (testing::internal::GetCapturedStdout()).startsWith ("[factory] units="));
    EXPECT_TRUE (w->factoryPanel.isVisible());
    EXPECT_FALSE (w->views.scorePage.isVisible());
    // The master rack needs two things at once, the mixer page and the open rack, and has to leave
    // the factory first.
    stage ("rackmaster");
    EXPECT_FALSE (w->factoryPanel.isVisible());
    EXPECT_TRUE (w->views.mixerPanel.isVisible());
    EXPECT_TRUE (w->fxRackOpen);
    EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::master);
    stage ("tune");
    EXPECT_FALSE (w->fxRackOpen);
    EXPECT_TRUE (w->tuneOpen);
    stage ("bay");
    EXPECT_TRUE (w->connectorBay.isVisible());
    EXPECT_EQ (w->connectorBay.songName, w->session.songName);
    stage ("room");
    EXPECT_FALSE (w->connectorBay.isVisible());
    EXPECT_FALSE (w->tuneOpen);
}

TEST_F (StagingTest, ACaptureSaysItsSizeOnlyWhenWrittenAndItsLayoutAlways)
{
    testing::internal::CaptureStdout();
    harness.snapshotView (context, "arrange", "main.png");
    // Trimming the end drops the last newline, so the line count covers printed lines only.
    const auto out = juce::StringArray::fromLines (juce::String (testing::internal::GetCapturedStdout()).trimEnd());
    ASSERT_EQ (out.size(), 2) << out.joinIntoString ("\n");
    EXPECT_EQ (out[0], "[snapshot] main.png 1680x1020");
    EXPECT_EQ (out[1], "[layout] main.png laneBottom=" + juce::String (w->views.lanesRect.getBottom()));
    const auto image = juce::ImageFileFormat::loadFrom (shots.getChildFile ("main.png"));
    EXPECT_EQ (image.getWidth(), 1680);
    EXPECT_EQ (image.getHeight(), 1020);

    // A scale that leaves the picture no pixels: nothing to write, no size said, the layout line still.
    context.scale = std::numeric_limits<float>::quiet_NaN();
    // Any older file of this name goes first, so the check for its absence speaks for this capture
    // alone.
    shots.getChildFile ("empty.png").deleteFile();
    testing::internal::CaptureStdout();
    harness.snapshotView (context, "arrange", "empty.png");
    const auto empty = juce::StringArray::fromLines (juce::String (testing::internal::GetCapturedStdout()).trimEnd());
    ASSERT_EQ (empty.size(), 1) << empty.joinIntoString ("\n");
    EXPECT_TRUE (empty[0].startsWith ("[layout] empty.png laneBottom="));
    EXPECT_FALSE (shots.getChildFile ("empty.png").exists());
    // Back to a usable scale, so that the next case fails because of its folder and nothing else.
    context.scale = 1.0f;

    // A folder that cannot be written: one line on standard error, the layout lines still.
    const auto blocked = shots.getChildFile ("blocked");
    // A plain file at this path means no picture can be created beneath it.
    blocked.replaceWithText ("a file, not a folder");
    context.folder = blocked;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    harness.snapshotView (context, "arrange", "a.png");
    harness.snapshotView (context, "mix", "b.png");
    // Two captures fail but the text holds a single line, so the harness reports the folder once
    // and not again for the second picture.
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "[snap] cannot write " + blocked.getFullPathName() + "\n");
    const auto lines = juce::StringArray::fromLines (juce::String (testing::internal::GetCapturedStdout()).trimEnd());
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith ("[layout] a.png laneBottom="));
    EXPECT_TRUE (lines[1].startsWith ("[layout] b.png laneBottom="));
}

TEST (MockTake, CopiesTheFirstSixNotesOfTwoTracksWithinTheTakesEnd)
{
    Song song;
    song.lengthBars = 2; // 8 beats
    SongTrack empty, a, b, c;
    empty.name = "empty";
    // Eight notes on beats 0 to 7 with pitches 60 to 67, two more than the take copies, so the
    // limit of six shows.
    for (int i = 0; i < 8; ++i)
        a.notes.push_back ({ (double) i, 0.5, 60 + i, 0.8, 1.0, {} });
    b.notes.push_back ({ 7.5, 0.5, 40, 0.8, 1.0, {} }); // at the end: held within it
    c.notes.push_back ({ 0.0, 1.0, 30, 0.8, 1.0, {} });
    song.tracks = { empty, a, b, c };

    const auto take = mockTake (song);
    EXPECT_EQ (take.tracks[0].notes.size(), 0u);
    // The 8 originals stay in front and 6 copies follow. The first copy, at index 8, starts at 0 +
    // 0.25, and the last, at index 13, keeps pitch 60 + 5 = 65.
    ASSERT_EQ (take.tracks[1].notes.size(), 14u);
    EXPECT_DOUBLE_EQ (take.tracks[1].notes[8].start, 0.25);
    EXPECT_EQ (take.tracks[1].notes[13].pitch, 65);
    ASSERT_EQ (take.tracks[2].notes.size(), 2u);
    EXPECT_DOUBLE_EQ (take.tracks[2].notes[1].start, 7.5); // min (7.75, 8 - 0.5)
    // The track without notes was passed over and did not use up one of the two places, so a and b
    // got the copies and c keeps its one note.
    EXPECT_EQ (take.tracks[3].notes.size(), 1u); // only two tracks take copies
    ASSERT_EQ (take.tracks[1].automation.size(), 1u);
    EXPECT_EQ (take.tracks[1].automation[0].target, "fx[0].cutoff");
    EXPECT_EQ (take.tracks[1].automation[0].points.size(), 4u);
    EXPECT_DOUBLE_EQ (take.tracks[1].automation[0].points[2].curve, -0.4);
    EXPECT_TRUE (take.tracks[2].automation.empty());
    const auto changes = describeSongChanges (song, take);
    ASSERT_EQ (changes.tracks.size(), 4u);
    // Only the sum is fixed: the six copies may be told as added or as moved notes.
    EXPECT_EQ (changes.tracks[1].added.size() + changes.tracks[1].moved.size(), 6u);
    EXPECT_FALSE (changes.tracks[1].automation.empty());
}

TEST (MockMasterCheck, AFailedTruePeakCheckOfFiveChecks)
{
    const auto check = mockMasterCheck();
    EXPECT_FALSE ((bool) check["pass"]);
    EXPECT_EQ (check["fix_first"].toString(), "true_peak");
    EXPECT_DOUBLE_EQ ((double) check["metrics"]["lufs"], -10.8);
    // The pointer is null if the value is not an array, so it is checked before the entries are
    // read.
    const auto* checks = check["checks"].getArray();
    ASSERT_NE (checks, nullptr);
    ASSERT_EQ (checks->size(), 5);
    EXPECT_EQ ((*checks)[1]["name"].toString(), "true_peak");
    EXPECT_FALSE ((bool) (*checks)[1]["ok"]);
    EXPECT_EQ ((*checks)[3]["got"].toString(), "(bands)");
    EXPECT_EQ ((*checks)[4]["name"].toString(), "masterGainDb_zero");
}

// Row height is first held between 6 and 40 px. The offset is then rows times that height, less
// the roll height under its 64 px band, and not below 0. So 50 rows at 2 px count as 300 px, which
// fits in 436 and gives 0, while 128 such rows make 768 and scroll by 332.
TEST (RollBottom, OffsetTable)
{
    struct Case { int rows; double rowHeight; int rollHeight; bool drumOrCompact; int offset; };
    const Case cases[] = {
        { 50, 20.0, 500, false, 1000 - 436 }, // rows under the 64 px band
        { 50, 100.0, 500, false, 2000 - 436 }, // row height held to 40
        { 50, 2.0, 500, false, 0 },          // held to 6: all rows in view
        { 128, 2.0, 500, false, 768 - 436 },  // and to at least 6
        { 10, 20.0, 40, false, 200 },         // a roll lower than the band
        { 128, 20.0, 500, true, 0 },          // drum or compact layout
        { 0, 20.0, 500, false, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rollBottomOffset (c.rows, c.rowHeight, c.rollHeight, c.drumOrCompact), c.offset) << c.rows << " " << c.rowHeight;
}
