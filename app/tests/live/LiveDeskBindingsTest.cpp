// Live play's desk bound over the services alone (no window): MIDI learn
// armed through the window's operation binds the next controller into the
// song and says so; a scene key the desk registered waits while the live
// grid is hidden and refuses a scene past the song's on the status line; the
// live deck's pot turns the selected lane's voice and writes its value into
// the song, and the take guard turns it back; its TRACK keys open the rack
// beside the selected track and point the selection there, and its MASTER
// fader sets the song's master level; its menu items answer from its own
// bindings.
#include "agentlink/AgentVerbs.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "live/LiveBindings.h"
#include "live/LiveDesk.h"
#include "live/PadScenes.h"
#include "studio/DeviceParameters.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "song/SongFile.h"
#include "LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct LiveDeskFixture : BareStudioFixture
{
    juce::Component window;
    live::LivePlay live { studio, window };
    FakePorts ports;
    LiveGrid grid { studio };
    live::RoomLog roomLog;
    int selected = 2;

    LiveDeskFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        auto song = smallSong (3);
        const char* names[] = { "Bass", "Keys", "Lead" };
        for (int i = 0; i < 3; ++i)
        {
            song.tracks[(size_t) i].name = names[i];
            song.tracks[(size_t) i].sourceRef = "bass_warm"; // a voice with parameters for the pots
        }
        song.scenes = { "Intro", "Drop", "Break", "Build", "Drop 2", "Outro" };
        const auto f = root.getChildFile ("songs/live.json");
        saveSong (song, f);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();

        actions.selectedTrack = [this] { return selected; };
        ports.hub = &live.hub;
        live::bindLivePlay (live, ports, studio, actions, window);
        lanes::bindLiveGrid (grid, studio, actions, studio.hookRegistry, root);
        live::registerLiveKeys (studio.commandTable, actions, roomLog, grid);
    }

    ~LiveDeskFixture() override { drainPosted(); }
};
} // namespace

TEST_F (LiveDeskFixture, LearnAndSceneKeysReachTheSongAndTheStatusLine)
{
    actions.armMidiLearnAction (2, true);
    EXPECT_TRUE (actions.learnWaiting());
    EXPECT_EQ (lastStatus(), "MIDI learn: move a knob/fader on your controller -> Lead pan  (esc cancels)");
    live.midiLearned (10, 0.9f);
    const auto& map = studio.songSession.song.midiMap;
    ASSERT_EQ (map.size(), 1u);
    EXPECT_EQ (map[0], (SongMidiMapping { 10, "Lead", "pan" }));
    EXPECT_EQ (lastStatus(), "learned: CC10 -> Lead.pan");
    EXPECT_FALSE (actions.learnWaiting());

    // The scene keys are the desk's and wait for the grid on show: hidden, a
    // scene key launches nothing; shown, past the song's scenes the status says so.
    grid.setVisible (false);
    EXPECT_FALSE (studio.commandTable.run ("live.scene2"));
    EXPECT_EQ (grid.currentScene, -1);
    grid.setVisible (true);
    EXPECT_TRUE (studio.commandTable.run ("live.scene8"));
    EXPECT_EQ (lastStatus(), "no scene 8 - this song has 6 scenes");
    EXPECT_EQ (grid.currentScene, -1);
    studio.commandTable.run ("live.scene2");
    EXPECT_EQ (grid.currentScene, 1);
}

// The desk's menu items are bound by its own bindings, with no window and no
// menu registration of the test's: the MIDI bindings' caption counts what
// learn adds to the song, the clock sub-menu says a box without outputs has
// none, and the jam's item runs the JAM operation (armed for the next bar
// while the song plays, ticked while armed; again, back to idle).
TEST_F (LiveDeskFixture, ItsMenuItemsAreBoundByItsOwnBindings)
{
    JamStrip strip;
    live::JamSession jam { studio, root, strip, live.jam };
    live::bindJamSession (jam, roomLog, studio, actions, root, {});
    auto& table = studio.commandTable;

    const auto* bindings = table.findMenuEntry ("settings.midiBindings");
    ASSERT_NE (bindings, nullptr);
    EXPECT_EQ (table.captionOf (*bindings), "MIDI Bindings (0)");
    actions.armMidiLearnAction (1, false);
    live.midiLearned (12, 0.5f);
    EXPECT_EQ (table.captionOf (*bindings), "MIDI Bindings (1)");
    const auto clocks = table.listFor ("clockOutputs");
    ASSERT_EQ (clocks.size(), 1u);
    EXPECT_EQ (clocks[0].caption, "(no MIDI outputs on this box)");

    const auto* jamItem = table.findMenuEntry ("view.jam");
    ASSERT_NE (jamItem, nullptr);
    EXPECT_FALSE (table.menuEntryTicked (*jamItem));
    studio.engine.seek (1.0);
    studio.engine.startPlayback();
    table.menuEntryAction (*jamItem)();
    EXPECT_EQ (jam.state(), live::JamSession::State::armed);
    EXPECT_TRUE (table.menuEntryTicked (*jamItem));
    table.menuEntryAction (*jamItem)();
    EXPECT_EQ (jam.state(), live::JamSession::State::idle);
    EXPECT_FALSE (table.menuEntryTicked (*jamItem));
    studio.engine.stopPlayback();
}

// At start every input is enabled and attached, the outputs are told once
// (the pad controller is found among them) and the engine's device list is
// watched while the guard lives; the first check only records the inputs,
// so a keyboard plugged in afterwards is the one said on the status line.
TEST_F (LiveDeskFixture, AtStartEveryInputIsAttachedAndOnlyALaterOneIsSaidPluggedIn)
{
    ports.plug ("Desk Keys", "keys-1");
    int told = 0;
    auto watch = live.connectAtStart (studio.paths, [&told] (const juce::Array<juce::MidiDeviceInfo>&) { ++told; });
    EXPECT_EQ (told, 1);
    EXPECT_TRUE (watch.isArmed());
    EXPECT_TRUE (ports.enabled.count ("keys-1") > 0);
    EXPECT_GE (ports.count ("attach keys-1"), 1);
    statuses.clear();
    live.checkMidiHotplug();
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("\n");

    ports.plug ("Pad Box", "pad-2");
    live.checkMidiHotplug();
    EXPECT_TRUE (ports.enabled.count ("pad-2") > 0);
    EXPECT_EQ (lastStatus(), live::pluggedStatusText ("Pad Box"));
    watch.reset();
    EXPECT_FALSE (watch.isArmed());
}

TEST_F (LiveDeskFixture, ADeckPotTurnsTheSelectedVoiceIntoTheSongUnlessATakeIsPending)
{
    live::LiveDeck deck;
    live::DeckSeams seams;
    seams.parametersOf = studio::deviceParametersOf;
    live::bindLiveDeck (deck, studio, actions, studio.hookRegistry, std::move (seams));
    selected = 1;
    EXPECT_EQ (deck.trackName(), "Keys");
    deck.setSize (1200, 78);
    deck.rebind();
    ASSERT_FALSE (deck.pots.isEmpty()) << "the selected lane's voice is on the pots";
    auto* pot = deck.pots[0];
    const auto name = deck.boundParameters[0].name;
    const auto& bound = deck.boundParameters[0];
    const float from = bound.baseValue();
    const float to = juce::jmap (from > 0.5f * (bound.minimum + bound.maximum) ? 0.2f : 0.8f, bound.minimum, bound.maximum);

    pot->setValue (to, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (deck.boundParameters[0].baseValue(), to);
    const auto& params = studio.songSession.song.tracks[1].params;
    ASSERT_TRUE (params.count (name) > 0) << name;
    EXPECT_NEAR (params.at (name), to, 1e-4);

    // A take on the stand: the guard says why and the pot goes back.
    studio.takes.hasPendingTake = true;
    statuses.clear();
    pot->setValue (from, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (deck.boundParameters[0].baseValue(), to);
    EXPECT_NEAR (studio.songSession.song.tracks[1].params.at (name), to, 1e-4);
    EXPECT_FALSE (statuses.isEmpty()) << "the take guard speaks";
    studio.takes.hasPendingTake = false;
}
} // namespace mivodaw::test

namespace mivodaw::test
{
TEST_F (LiveDeskFixture, TheDecksTrackKeysOpenTheRackBesideAndItsMasterFaderSetsTheSong)
{
    FxRackPanel rackPanel { studio };
    rack::RackDesk rackDesk { rackPanel, studio };
    rack::bindRack (rackPanel, studio, actions, studio.hookRegistry, {});
    rackDesk.bind (actions, { [] (int) {} });
    live::LiveDeck deck;
    live::bindLiveDeck (deck, studio, actions, studio.hookRegistry, {});

    // From the third track, > wraps to the first and < goes back to the
    // second: the rack opens on it and the selection points there.
    struct Case
    {
        int step, track;
    };
    for (const auto& c : { Case { +1, 0 }, Case { -1, 1 } })
    {
        SCOPED_TRACE (c.step);
        selected = 2;
        studio.viewState.setPanel (studio::Panel::fxRack, false);
        deck.stepSelection (c.step);
        EXPECT_TRUE (studio.viewState.panel (studio::Panel::fxRack));
        EXPECT_EQ (rackPanel.kind, FxRackPanel::Kind::track);
        EXPECT_EQ (rackPanel.targetIndex, c.track);
        EXPECT_EQ (studio.selection().pointedTrack, c.track);
        EXPECT_EQ (studio.selection().laneSelection.count (c.track), 1u);
    }

    // MASTER: the song's level and the engine's; a waiting take refuses it.
    deck.setMasterLevel (-4.5);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, -4.5);
    studio.takes.hasPendingTake = true;
    deck.setMasterLevel (1.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, -4.5);
    EXPECT_EQ (lastStatus(), AgentVerbs::pendingTakeText);
    studio.takes.hasPendingTake = false;
}

// A pad of the controller launches a scene of the song the grid shows (six
// here, past the four a song without scenes would have), refuses one past
// them, and the stop pad lights the pads again through the window's operations.
TEST_F (LiveDeskFixture, APadLaunchesTheShownSongsScenesAndTheStopPadRelightsThePads)
{
    int relit = 0;
    actions.liveGridHooks.relightPads = [&relit] { ++relit; };
    const auto& song = studio.songSession.song;
    ASSERT_EQ (song.scenes.size(), 6);
    EXPECT_EQ (live.pads.sceneCount(), 6);
    struct Case
    {
        int note, did; // what the pad did: 1 launched, 0 nothing, 2 stopped
        int relit;     // the pads lit again so far (a launch relights them too)
    } cases[] = {
        { 36 + 5, 1, 1 }, // the sixth scene, past the four of a bare song
        { 36 + 6, 0, 1 }, // no seventh
        { live::stopPadNote, 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (live::padToScene (c.note, song, live.pads), c.did);
        EXPECT_EQ (relit, c.relit);
    }
}
} // namespace mivodaw::test
