// The hand selection over a bare studio (no window): a lane header pointed,
// a track picked at the device port and the key on the pointed lane's notes
// change the one selection, mark the lanes, reach the rails' sinks and the
// pins, and say what they picked on the status line.
#include "../studio/BareStudioFixture.h"
#include "lanes/HandSelection.h"
#include "lanes/LaneStack.h"
#include "song/SongFile.h"

using namespace mivodaw;
using namespace mivodaw::lanes;

namespace
{
struct HandFixture : test::BareStudioFixture
{
    juce::Component window;
    LaneStack stack { studio, actions, window };
    studio::RailCards railCards { studio };
    HandSelection hands { studio, actions, stack.binder, stack.lanes, railCards };
    std::vector<std::set<int>> rackCards; // each card the first rail was asked for
    int chainDrops = 0, pinRefreshes = 0;

    HandFixture()
    {
        hands.followBlock();
        studio.engine.createEngine (studio.paths, true);
        railCards.sinks.showRackCard = [this] (const std::set<int>& tracks) { rackCards.push_back (tracks); };
        railCards.sinks.dropChainCards = [this] { ++chainDrops; };
        actions.producer.refreshPins = [this] { ++pinRefreshes; };
        hands.bind();
        const auto f = root.getChildFile ("songs/demo.json");
        auto song = test::smallSong (3);
        song.tracks[1].name = "Bass";
        song.tracks[1].notes.push_back (song.tracks[1].notes.front());
        song.tracks[1].notes.back().start += 2.0;
        EXPECT_TRUE (saveSong (song, f));
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        stack.rebuild();
    }
    ~HandFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }
    studio::Selection& sel() { return stack.binder.selection; }
    std::vector<bool> marks() const
    {
        std::vector<bool> on;
        for (auto* lane : stack.lanes)
            on.push_back (lane->laneSelected);
        return on;
    }
};
} // namespace

TEST_F (HandFixture, AHeaderPressPointsTheTrackMarksTheLanesAndTheStageShowsItsCard)
{
    ASSERT_EQ (stack.lanes.size(), 3);
    ASSERT_TRUE (stack.binder.pointTrack != nullptr); // the header press goes here

    struct Case { int track; bool toggle, stage; std::set<int> tracks; int selected; std::vector<bool> marked; size_t cards; };
    const Case cases[] = {
        { 1, false, false, { 1 }, 1, { false, true, false }, 0 },   // the lanes' view: no card
        { 2, true, true, { 1, 2 }, 2, { false, true, true }, 1 },   // toggled in, the stage up: the pair's card
        { 2, true, true, { 1 }, 1, { false, true, false }, 2 },     // toggled out: the highest left pointed
        { 0, false, true, { 0 }, 0, { true, false, false }, 3 },    // alone again
    };
    int pins = 0;
    for (const auto& c : cases)
    {
        studio.viewState.stageShown = c.stage;
        stack.binder.pointTrack (c.track, c.toggle);
        EXPECT_EQ (sel().laneSelection, c.tracks) << c.track;
        EXPECT_EQ (sel().selectedTrack, c.selected) << c.track;
        EXPECT_EQ (marks(), c.marked) << c.track;
        EXPECT_EQ (pinRefreshes, ++pins) << c.track;
        ASSERT_EQ (rackCards.size(), c.cards) << c.track;
        if (c.stage)
        {
            EXPECT_EQ (rackCards.back(), c.tracks) << c.track;
        }
    }
    EXPECT_EQ (chainDrops, 0); // pointing leaves the chain cards alone
}

TEST_F (HandFixture, TheDevicePortSelectsShowsTheCardDropsTheChainAndSaysWhatItPicked)
{
    actions.tracksSelectedAction (1, false);
    EXPECT_EQ (sel().laneSelection, (std::set<int> { 1 }));
    EXPECT_EQ (sel().pointedTrack, 1);
    EXPECT_TRUE (sel().trackSelectionOn);
    EXPECT_EQ (lastStatus(), "selected Bass");
    ASSERT_EQ (rackCards.size(), 1u); // in either view
    EXPECT_EQ (rackCards.back(), (std::set<int> { 1 }));
    EXPECT_EQ (chainDrops, 1);
    EXPECT_EQ (pinRefreshes, 1);
    EXPECT_EQ (marks(), (std::vector<bool> { false, false, false })); // the lanes' next rebuild or pointing marks them

    // A track outside the song changes nothing at all.
    const auto statuses0 = statuses.size();
    actions.tracksSelectedAction (7, false);
    EXPECT_EQ (sel().laneSelection, (std::set<int> { 1 }));
    EXPECT_EQ (statuses.size(), statuses0);
    EXPECT_EQ (chainDrops, 1);
}

TEST_F (HandFixture, TheKeyTakesThePointedLanesNotesAsTheBlock)
{
    stack.binder.pointTrack (1, false);
    ASSERT_TRUE (studio.commandTable.run ("track.selectNotes"));
    EXPECT_EQ (sel().noteSelection.size(), 1u);
    EXPECT_EQ (sel().noteSelection.count (1) > 0 ? sel().noteSelection.at (1).size() : 0u, 2u);
    EXPECT_TRUE (sel().clipSelection.empty());
    EXPECT_EQ (sel().laneSelection, (std::set<int> { 1 }));
    EXPECT_TRUE (lastStatus().startsWith ("2 notes selected on Bass")) << lastStatus();

    // A lane outside the song: the block and the line stay.
    const auto statuses0 = statuses.size();
    hands.selectLaneNotes (9);
    EXPECT_EQ (sel().noteSelection.at (1).size(), 2u);
    EXPECT_EQ (statuses.size(), statuses0);
}

TEST_F (HandFixture, AChangeOfTheBlockRedrawsEveryLaneWithItsNotes)
{
    for (auto* lane : stack.lanes)
        lane->pictureStale = false;
    sel().changed ({ studio::SelectionChange::lanes }); // not the block: nothing drawn again
    for (auto* lane : stack.lanes)
        EXPECT_FALSE (lane->pictureStale);

    sel().setNoteSelection ({ { 1, { 0, 1 } } });
    sel().changed ({ studio::SelectionChange::block });
    for (auto* lane : stack.lanes)
        EXPECT_TRUE (lane->pictureStale);
    EXPECT_EQ (stack.lanes[1]->selectedNotes.size(), 2u);
    EXPECT_TRUE (stack.lanes[0]->selectedNotes.empty());
}
