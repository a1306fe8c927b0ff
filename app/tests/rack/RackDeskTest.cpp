// The rack's desk over the services alone (no window): the mixer's target
// codes open the rack on their chain and say so on the status line, a
// selected track's rack becomes the selection, the menu's two items open it
// where the selection points, and a chain edit in the rack opened there lands
// on that track of the song as one undo step. Its poll rides the pulse.
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct RackDeskFixture : BareStudioFixture
{
    FxRackPanel panel { studio };
    rack::RackDesk desk { panel, studio };
    std::vector<float> laneLevels { -6.0f, -12.0f, -18.0f, -24.0f };
    std::vector<int> railCodes;
    int relayouts = 0;
    studio::Connection layoutHeard;

    RackDeskFixture()
    {
        rack::bindRack (panel, studio, actions, studio.hookRegistry, {});
        layoutHeard = studio.viewState.layout.listen ([this] (bool) { ++relayouts; });
        desk.bind (actions, { [this] (int code) { railCodes.push_back (code); } });
        // The lanes' meters, as the lane stack gives them to the studio's readers.
        studio::readLaneMeters (
            studio.meterReaders, [this] { return (int) laneLevels.size(); }, [this] (int l) { return laneLevels[(size_t) l]; },
            [this] { return (int) studio.songSession.song.buses.size(); });
        auto s = smallSong (3);
        SongBus echo;
        echo.id = "echo";
        s.buses = { SongBus(), echo };
        s.buses[0].id = "verb";
        const auto file = root.getChildFile ("songs/rack.json");
        saveSong (s, file);
        EXPECT_TRUE (studio.songSession.loadSong (file));
    }
};

const juce::String tail (" - knobs edit live AND persist; ctrl+click a module = agent context");
} // namespace

TEST_F (RackDeskFixture, TheMixersCodesOpenTheRackOnTheirChainAndSaySo)
{
    struct Case
    {
        int code;
        FxRackPanel::Kind kind;
        int index;
        juce::String label;
        float level; // what the rack's meters read
    };
    // Three tracks and two buses: the buses' lanes follow the tracks' (lane 3 is the second bus).
    studio.engine.masterLevelDb = -3.0f;
    for (const auto& c : std::vector<Case> { { -3, FxRackPanel::Kind::bus, 1, "bus:echo", -24.0f },
                                             { -1, FxRackPanel::Kind::master, 0, "MASTER", -3.0f },
                                             { 2, FxRackPanel::Kind::track, 2, "T2", -18.0f } })
    {
        SCOPED_TRACE (c.code);
        studio.viewState.setPanel (studio::Panel::fxRack, false);
        railCodes.clear();
        const int before = relayouts;
        actions.openSelectedRackAction (c.code);
        EXPECT_TRUE (studio.viewState.fxRackOpen);
        EXPECT_EQ (panel.kind, c.kind);
        EXPECT_EQ (panel.targetIndex, c.index);
        EXPECT_EQ (lastStatus(), "rack: " + c.label + tail);
        ASSERT_TRUE (panel.targetLevel);
        EXPECT_EQ (panel.targetLevel(), c.level);
        EXPECT_EQ (relayouts, before + 1);
        EXPECT_EQ (railCodes, std::vector<int> { c.code });
    }
    // The track's rack became the selection; the chains' did not touch it.
    EXPECT_EQ (studio.currentSelection.laneSelection, std::set<int> { 2 });
    EXPECT_EQ (studio.currentSelection.pointedTrack, 2);

    // A switch in the rack's header moves the meters along.
    panel.showTarget (FxRackPanel::Kind::track, 1);
    EXPECT_EQ (panel.targetLevel(), -12.0f);
    // A track the song lacks opens nothing.
    studio.viewState.setPanel (studio::Panel::fxRack, false);
    actions.openTrackRackAction (7, 0);
    EXPECT_FALSE (studio.viewState.fxRackOpen);
}

TEST_F (RackDeskFixture, TheMenusOpenItWhereTheSelectionPointsAndItsEditLandsOnThatTrack)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    desk.registerCommands (table);
    const auto* onSelection = table.findMenuEntry ("edit.fxRack");
    const auto* onMaster = table.findMenuEntry ("edit.masterRack");
    ASSERT_TRUE (onSelection != nullptr && onMaster != nullptr);

    studio.currentSelection.selectedTrack = -1;
    EXPECT_FALSE (table.menuEntryEnabled (*onSelection)) << "no lane, no rack on it";
    table.menuEntryAction (*onMaster)();
    EXPECT_EQ (panel.kind, FxRackPanel::Kind::master);
    EXPECT_EQ (lastStatus(), "rack: MASTER" + tail);

    studio.currentSelection.selectedTrack = 1;
    ASSERT_TRUE (table.menuEntryEnabled (*onSelection));
    table.menuEntryAction (*onSelection)();
    EXPECT_EQ (panel.kind, FxRackPanel::Kind::track);
    EXPECT_EQ (panel.targetIndex, 1);
    EXPECT_EQ (lastStatus(), "rack: T1" + tail);

    // An effect added in the rack goes into that track's chain, one undo step.
    auto& song = studio.songSession.song;
    const auto chainBefore = song.tracks[1].fx.size();
    SongFx delay;
    delay.id = "delay";
    panel.addEntry (delay);
    ASSERT_EQ (song.tracks[1].fx.size(), chainBefore + 1);
    EXPECT_EQ (song.tracks[1].fx.back().id, "delay");
    EXPECT_TRUE (song.tracks[0].fx.empty() && song.tracks[2].fx.empty());
    studio.songSession.undo();
    EXPECT_EQ (studio.songSession.song.tracks[1].fx.size(), chainBefore);
}

TEST_F (RackDeskFixture, ItsPollRidesThePulse)
{
    EXPECT_FALSE (panel.isTimerRunning());
    desk.addDuties (studio.pulse);
    ASSERT_EQ (studio.pulse.entries().size(), 1u);
    EXPECT_TRUE ((bool) studio.pulse.entries()[0].duty);
    // Four times in fifteen ticks, from the third.
    EXPECT_TRUE (studio.pulse.dueAt (2).contains ("effects rack"));
    EXPECT_FALSE (studio.pulse.dueAt (3).contains ("effects rack"));
}
} // namespace mivodaw::test
