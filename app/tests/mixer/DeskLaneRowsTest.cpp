// The desks over a lane stack and the track edits, no window: the lanes'
// meters are what every desk reads (the studio's lane readers), a desk's
// colour and delete items edit the song through the lanes' own edits and
// the lanes follow the song's notice, and the operations' mute, solo, note
// selection and lane redraw run on the lanes' binder.
#include "../studio/BareStudioFixture.h"
#include "agentlink/AgentVerbs.h"
#include "editing/TrackDesk.h"
#include "lanes/LaneStack.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "mixer/MixerBindings.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct DeskLaneRowsFixture : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    LiveGrid grid { studio };
    editing::TrackDesk trackDesk { studio, actions };
    MixerPanel page { studio, false }, dock { studio, true };
    FxRackPanel rackPanel { studio };
    rack::RackDesk rackDesk { rackPanel, studio };
    studio::Connection following = stack.followSong ({});
    studio::SongSession& session = studio.songSession;

    DeskLaneRowsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        window.setBounds (0, 0, 1200, 600);
        trackDesk.bind ({}, stack.edits);
        lanes::bindLaneStack (stack, grid, studio, actions);
        mixer::bindMixer (page, dock, studio, actions, studio.hookRegistry, {});
        rack::bindRack (rackPanel, studio, actions, studio.hookRegistry, {});
        rackDesk.bind (actions, { [] (int) {} });
        open();
    }
    ~DeskLaneRowsFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    // Three tracks and a return bus: four lanes, the bus's the last.
    void open()
    {
        auto s = smallSong (3);
        SongBus verb;
        verb.id = "verb";
        s.buses.push_back (verb);
        const auto file = root.getChildFile ("songs/rows.json");
        EXPECT_TRUE (saveSong (s, file));
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        studio.engine.mutedTracks.clear();
        studio.engine.soloedTracks.clear();
        statuses.clear();
    }
    size_t undoDepth() const { return session.history.undoTexts.size(); }
    juce::StringArray laneNames() const
    {
        juce::StringArray names;
        for (auto* lane : stack.lanes)
            names.add (lane->track != nullptr ? lane->track->name : juce::String ("-"));
        return names;
    }
};
} // namespace

TEST_F (DeskLaneRowsFixture, TheLanesMetersAreWhatEveryDeskReads)
{
    ASSERT_EQ (stack.lanes.size(), 4);
    const float levels[] = { -6.0f, -12.0f, -18.0f, -30.0f };
    for (int row = 0; row < 4; ++row)
        stack.lanes[row]->showLevels (levels[row], levels[row] + 3.0f);

    auto& meters = studio.meterReaders;
    struct Case
    {
        const char* reader;
        std::function<float()> read;
        float expected;
    };
    const std::vector<Case> cases {
        { "a track's reader", [&] { return meters.trackLevel (1); }, -12.0f },
        { "the return bus's reader: the last lane", [&] { return meters.returnLevel (0); }, -30.0f },
        { "the mixer's row", [&] { return page.laneLevelDb (2); }, -18.0f },
        { "the dock's bus row", [&] { return dock.laneLevelDb (3); }, -30.0f },
        { "a track past the lanes", [&] { return meters.trackLevel (4); }, -100.0f },
        { "a bus the song lacks", [&] { return meters.returnLevel (1); }, -100.0f },
        { "a row past the lanes", [&] { return page.laneLevelDb (9); }, -100.0f },
        { "a row before them", [&] { return dock.laneLevelDb (-1); }, -100.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.read(), c.expected) << c.reader;
    EXPECT_EQ (page.laneCount(), 4);
    EXPECT_EQ (dock.laneCount(), 4);

    // The rack opened on a track and on the bus reads its lane; the master the engine's.
    studio.engine.masterLevelDb = -2.0f;
    for (const auto& [code, level] : std::vector<std::pair<int, float>> { { 0, -6.0f }, { -2, -30.0f }, { -1, -2.0f } })
    {
        rackDesk.open (code);
        ASSERT_TRUE (rackPanel.targetLevel != nullptr);
        EXPECT_FLOAT_EQ (rackPanel.targetLevel(), level) << code;
    }

    // A lane let go of its meter reads as silent everywhere at once.
    stack.lanes[1]->detachMeter();
    EXPECT_FLOAT_EQ (meters.trackLevel (1), -100.0f);
    EXPECT_FLOAT_EQ (page.laneLevelDb (1), -100.0f);
}

TEST_F (DeskLaneRowsFixture, ADesksColourAndDeleteItemsEditTheSongAndTheLanesFollow)
{
    struct Case
    {
        const char* name;
        std::function<void (DeskLaneRowsFixture&)> gesture;
        juce::StringArray lanes; // the lanes' tracks after the song's notice (the bus row's as "bus:<id>")
        std::function<bool (DeskLaneRowsFixture&)> effect;
    };
    const auto always = [] (DeskLaneRowsFixture&) { return true; };
    const std::vector<Case> cases {
        { "the page's colour item", [] (DeskLaneRowsFixture& f) { f.page.onLaneColour (1, "#ff8800"); }, { "T0", "T1", "T2", "bus:verb" },
          [] (DeskLaneRowsFixture& f) { return f.session.song.tracks[1].color == "#ff8800" && f.stack.lanes[1]->track->color == "#ff8800"; } },
        { "the dock's delete on a track", [] (DeskLaneRowsFixture& f) { f.dock.onLaneDelete (0); }, { "T1", "T2", "bus:verb" }, always },
        { "the page's delete on the bus row", [] (DeskLaneRowsFixture& f) { f.page.onLaneDelete (3); }, { "T0", "T1", "T2" },
          [] (DeskLaneRowsFixture& f) { return f.session.song.buses.empty(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        ASSERT_EQ (undoDepth(), 0u);
        c.gesture (*this);
        EXPECT_EQ (laneNames(), c.lanes);
        EXPECT_TRUE (c.effect (*this));
        EXPECT_EQ (undoDepth(), 1u);
    }

    // The take waiting: the edits refuse on the status line; rows that name
    // neither a track nor a bus change nothing.
    open();
    const auto before = songToText (session.song);
    studio.takes.hasPendingTake = true;
    page.onLaneDelete (1);
    dock.onLaneDelete (3);
    EXPECT_EQ (lastStatus(), AgentVerbs::pendingTakeText);
    studio.takes.hasPendingTake = false;
    for (const int row : { -1, 4, 99 })
    {
        page.onLaneColour (row, "#123456");
        page.onLaneDelete (row);
    }
    page.onLaneColour (3, "#123456"); // a bus row has no colour item of its own
    EXPECT_EQ (songToText (session.song), before);
    EXPECT_EQ (undoDepth(), 0u);

    // With a take's layer shown between the tracks and the bus (five rows, the
    // layer's the fourth), its strip's colour and delete are refused in the
    // line its lane gives, and the song stays as it was.
    for (const bool pending : { true, false })
    {
        SCOPED_TRACE (pending ? "the take waiting" : "the take still composing");
        studio.takes.hasPendingTake = pending;
        statuses.clear();
        mixer::setRowColour (studio, stack.edits, 5, 3, "#123456");
        EXPECT_EQ (lastStatus(), studio::takeLayerRefusal (pending));
        statuses.clear();
        mixer::deleteRow (studio, stack.edits, 5, 3);
        EXPECT_EQ (lastStatus(), studio::takeLayerRefusal (pending));
    }
    studio.takes.hasPendingTake = false;
    EXPECT_EQ (songToText (session.song), before);
    EXPECT_EQ (undoDepth(), 0u);
}

TEST_F (DeskLaneRowsFixture, TheOperationsMuteSoloSelectionAndRedrawRunOnTheLanes)
{
    // A strip's mute and solo: the song's flag, the engine's sets, the lane's keys.
    actions.setStripMuteAction (1, true);
    EXPECT_TRUE (session.song.tracks[1].muted);
    EXPECT_EQ (studio.engine.mutedTracks, std::set<int> { 1 });
    EXPECT_TRUE (stack.lanes[1]->muteButton.getToggleState());
    actions.setStripSoloAction (2, true);
    EXPECT_EQ (studio.engine.soloedTracks, std::set<int> { 2 });
    EXPECT_TRUE (stack.lanes[2]->soloButton.getToggleState());

    // The toggles say so on the status line.
    actions.toggleMuteAction (1);
    EXPECT_FALSE (session.song.tracks[1].muted);
    EXPECT_TRUE (studio.engine.mutedTracks.empty());
    EXPECT_EQ (lastStatus(), "T1 unmuted");
    actions.toggleSoloAction (0);
    EXPECT_EQ (studio.engine.soloedTracks, (std::set<int> { 0, 2 }));
    EXPECT_EQ (lastStatus(), "T0 solo");

    // A note selection made elsewhere is the selection the lanes mark.
    // (each track has one note; an index past them is let go).
    actions.setNoteSelectionAction ({ { 0, { 0 } }, { 2, { 0, 5 } } });
    const auto& notes = studio.selection().noteSelection;
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes.at (0).size(), 1u);
    EXPECT_EQ (notes.at (2).size(), 1u);

    // A lane drawn again: its picture goes stale; a track past the lanes changes nothing.
    for (auto* lane : stack.lanes)
        lane->pictureStale = false;
    actions.redrawLaneAction (2);
    actions.redrawLaneAction (9);
    EXPECT_TRUE (stack.lanes[2]->pictureStale);
    for (const int row : { 0, 1, 3 })
        EXPECT_FALSE (stack.lanes[row]->pictureStale) << row;
}
} // namespace mivodaw::test
