// The live grid bound over the services alone (no window): its seed button
// turns the song's sections into scenes as one undo step and says so, and
// its bar arithmetic follows the song on show (the take's while it is heard).
// The lane stack bound the same way: a merge on the take stand pulses the
// notes it brought in, the producer's run decides whether the lanes show the
// take's records, a family's keys while the take is heard only say so, and
// the zoom keys go to the piano roll while it shows (by the roll's binding).
#include "lanes/LaneStack.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "roll/RollBindings.h"
#include "song/SongChanges.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct GridBindingsFixture : BareStudioFixture
{
    LiveGrid grid { studio };

    GridBindingsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        lanes::bindLiveGrid (grid, studio, actions, studio.hookRegistry, root);
    }
    ~GridBindingsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }
};
} // namespace

TEST_F (GridBindingsFixture, TheSeedButtonSeedsTheSongAndTheBarsFollowTheSongOnShow)
{
    auto s = smallSong (2);
    s.lengthBars = 12;
    s.sections = { { "A", 0 }, { "B", 4 }, { "C", 8 } };
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (s, file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    EXPECT_EQ (grid.song, &studio.songSession.song);
    EXPECT_EQ (grid.projectRoot, root);

    grid.onSeedFromSong();
    EXPECT_EQ (studio.songSession.song.scenes, (juce::StringArray { "A", "B", "C" }));
    ASSERT_FALSE (statuses.isEmpty());
    EXPECT_TRUE (lastStatus().startsWith ("launcher seeded: 3 scenes from the song")) << lastStatus();
    studio.songSession.undo();
    EXPECT_TRUE (studio.songSession.song.scenes.isEmpty());

    // Bar 2 is beat 8 of the song in 4/4; beat 6 of a 3/4 take while it is heard.
    auto take = s;
    take.meterMap = { SongMeterPoint { 0.0, 3, 4 } };
    studio.takes.takeSong = take;
    EXPECT_DOUBLE_EQ (grid.barsToBeats (2.0), 8.0);
    studio.takes.auditioningTake = true;
    EXPECT_DOUBLE_EQ (grid.barsToBeats (2.0), 6.0);
    EXPECT_DOUBLE_EQ (grid.beatsToBars (6.0), 2.0);
}

namespace
{
struct StackBindingsFixture : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    LiveGrid grid { studio };
    studio::Connection lanesFollowing = stack.followSong ({});

    StackBindingsFixture()
    {
        window.setBounds (0, 0, 1200, 600);
        lanes::bindLaneStack (stack, grid, studio, actions);
    }
    ~StackBindingsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    void open (const Song& song)
    {
        openDemoSong (song);
        studio.songSession.afterSongOpened();
        stack.rebuild();
    }
};
} // namespace

// The operations' lane doors are the stack's: a landing opens the folded
// family it fell in (the other stays folded), a reveal opens its family
// too and marks the lane.
TEST_F (StackBindingsFixture, TheLaneDoorsOpenTheFamilyALandingFellInAndRevealALane)
{
    open (smallSong (8));
    auto& doors = actions.laneDoors;
    ASSERT_TRUE (doors.reveal && doors.openFamilyOf && doors.syncScroll);
    const std::vector<studio::LaneFamily> families { { "keys", 0, 4 }, { "drums", 4, 4 } };
    stack.laneFamilies = families;
    stack.foldedFamilies = { "keys", "drums" };
    doors.openFamilyOf (1);
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { "drums" });

    stack.laneFamilies = families;
    doors.reveal (6);
    EXPECT_TRUE (stack.foldedFamilies.empty());
    EXPECT_TRUE (stack.lanes[6]->dropHover);
}

// The doors the take desk reaches the lanes through: the lanes remade, the
// canvas's figures as the stack has them, a lane's menu anchored on its lane
// (on the lanes' window when there is no such lane), a lane pointed at
// through the binder's pointing, plain.
TEST_F (StackBindingsFixture, TheLaneDoorsRebuildMeasureAnchorAndPointTheLanes)
{
    open (smallSong (3));
    auto& doors = actions.laneDoors;
    ASSERT_TRUE (doors.rebuild && doors.canvas && doors.anchor && doors.point);

    auto song = studio.songSession.song;
    song.tracks.push_back (song.tracks[0]);
    song.tracks.back().name = "extra";
    studio.songSession.song = song; // put in place without a notice: only the door remakes the lanes
    ASSERT_EQ (stack.lanes.size(), 3);
    doors.rebuild();
    ASSERT_EQ (stack.lanes.size(), 4);

    const auto c = doors.canvas();
    EXPECT_EQ (c.width, stack.canvasW());
    EXPECT_DOUBLE_EQ (c.songBeats, stack.songLengthBeats());
    EXPECT_DOUBLE_EQ (c.visibleBeats, stack.visibleBeats());

    const struct { int lane; const juce::Component* anchor; } anchors[] {
        { 0, stack.lanes[0] }, { 3, stack.lanes[3] }, { 4, &window }, { -1, &window } };
    for (const auto& a : anchors)
        EXPECT_EQ (doors.anchor (a.lane), a.anchor) << a.lane;

    std::vector<std::pair<int, bool>> pointed;
    stack.binder.pointTrack = [&pointed] (int lane, bool toggle) { pointed.emplace_back (lane, toggle); };
    doors.point (2);
    EXPECT_EQ (pointed, (std::vector<std::pair<int, bool>> { { 2, false } }));
}

TEST_F (StackBindingsFixture, AMergeOnTheStandPulsesTheNotesItBroughtInOnTheLanes)
{
    open (smallSong (2));
    auto take = studio.songSession.song;
    SongNote added;
    added.start = 2.0;
    added.len = 1.0;
    added.pitch = 79;
    take.tracks[1].notes.push_back (added);
    studio.takes.takeSong = take;
    studio.takes.hasPendingTake = true;
    saveSong (take, studio.songSession.songFile); // what the producer's merge leaves on disk
    ASSERT_DOUBLE_EQ (stack.binder.reviewPulse.stampMs, 0.0);

    clock.advance (250);
    studio.agentHooks.takeMerged();
    const auto& pulse = stack.binder.reviewPulse;
    EXPECT_DOUBLE_EQ (pulse.stampMs, (double) clock.now);
    const auto name = take.tracks[1].name;
    ASSERT_EQ (pulse.notesByTrack.size(), 1u);
    ASSERT_EQ (pulse.notesByTrack.count (name), 1u);
    EXPECT_EQ (pulse.notesByTrack.at (name), studio.takes.mergedNotes.at (name));
    EXPECT_EQ (pulse.notesByTrack.at (name).size(), 1u);
    // The lanes rebuilt after the reload read the same pulse.
    EXPECT_FALSE (studio.takes.hasPendingTake);
    ASSERT_EQ (stack.lanes.size(), 2);
    ASSERT_TRUE (stack.lanes[1]->reviewSource);
    EXPECT_EQ (stack.lanes[1]->reviewSource(), &pulse);

    // Another notice of the stand leaves the pulse as it is.
    clock.advance (1000);
    studio.takes.tell (studio::StandNotice::Kind::deckShown);
    EXPECT_DOUBLE_EQ (pulse.stampMs, (double) clock.now - 1000.0);
}

TEST_F (StackBindingsFixture, TheLanesShowTheTakesRecordsWhileTheProducersRunComposesIt)
{
    open (smallSong (2));
    auto take = studio.songSession.song;
    ASSERT_FALSE (take.tracks[1].notes.empty());
    take.tracks[1].notes[0].pitch += 5;
    studio.takes.takeSong = take;
    studio.takes.takeChanges = describeSongChanges (studio.songSession.song, take);
    ASSERT_EQ (stack.lanes.size(), 2);
    ASSERT_GE (studio.takes.takeChanges.tracks.size(), 2u);

    const struct
    {
        const char* run;
        bool busy;
        bool shown;
    } runs[] = { { "idle", false, false }, { "composing", true, true }, { "ended", false, false } };
    for (const auto& r : runs)
    {
        SCOPED_TRACE (r.run);
        studio.agentHooks.run.shown (r.busy, (int) clock.now);
        const auto* record = stack.lanes[1]->changes();
        EXPECT_EQ (record, r.shown ? &studio.takes.takeChanges.tracks[1] : nullptr);
    }
}

TEST_F (StackBindingsFixture, AFamilysKeysWhileTheTakeIsHeardOnlySaySo)
{
    open (familySong());
    studio.takes.takeSong = studio.songSession.song;
    studio.takes.hasPendingTake = studio.takes.auditioningTake = true;
    stack.rebuild();
    ASSERT_GE (stack.familyHeaders.size(), 1);
    const auto first = stack.laneFamilies[0].firstLane;

    stack.familyHeaders[0]->onMute (true);
    EXPECT_EQ (lastStatus(), lanes::LaneBinder::standMessage);
    EXPECT_FALSE (studio.songSession.song.tracks[(size_t) first].muted);
    statuses.clear();
    stack.toggleFamilyFold (stack.laneFamilies[0].key);
    EXPECT_EQ (lastStatus(), lanes::LaneBinder::standMessage);
    EXPECT_TRUE (stack.foldedFamilies.empty());
}

TEST_F (StackBindingsFixture, TheZoomKeysGoToThePianoRollWhileItShowsAndToTheCanvasOtherwise)
{
    open (smallSong (2));
    PianoRollEditor roll;
    roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
    roll.setBounds (0, 0, 900, 400);
    auto& view = studio.viewState;

    roll.setVisible (true);
    const double rollZoom = roll.zoom, canvasZoom = view.pixelsPerBeat;
    studio.commandTable.run ("view.zoomIn");
    EXPECT_NE (roll.zoom, rollZoom) << "the roll took the key";
    EXPECT_DOUBLE_EQ (view.pixelsPerBeat, canvasZoom) << "and the canvas kept its zoom";

    roll.setVisible (false);
    const double rollZoomed = roll.zoom;
    studio.commandTable.run ("view.zoomIn");
    EXPECT_DOUBLE_EQ (roll.zoom, rollZoomed);
    EXPECT_GT (view.pixelsPerBeat, 0.0) << "the canvas zoomed in from fit";
}
} // namespace mivodaw::test
