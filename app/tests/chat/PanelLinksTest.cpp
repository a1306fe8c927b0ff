// The operations' links between panels over a bare studio (no window): the
// producer's desk, the rack's desk, the browser's desk and the track menus
// each fill their own, in the order given here, and every link reaches its
// owner's effect from the side that calls it: the export menu's master item
// saves the song for the render, a lane's sound menu counts the Sounds rail
// and its browse row brings the rail up, the rack opens on a track and a
// chain edit there names that track and its chain, and the palette sets the
// prompt's text, lets the "@" hits go and starts the voice ledger afresh;
// the verdict reads the live rack card and settles the take's cards, a
// loaded conversation refills the prompt history and a mixer strip's colour
// item runs the lane stack's edit.
#include "ProducerDeskFixture.h"
#include "browser/BrowserDesk.h"
#include "browser/BrowserRail.h"
#include "browser/PresetBrowser.h"
#include "browser/SongPickBox.h"
#include "chat/ChatPanel.h"
#include "chat/TakeCardsFlow.h"
#include "commands/ExportMenu.h"
#include "commands/TrackMenus.h"
#include "editing/TrackDesk.h"
#include "lanes/LaneStack.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "mixer/MixerBindings.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "song/SongFile.h"

using namespace mivodaw;

namespace
{
struct PanelLinksFixture : test::PromptRowDeskFixture // the prompt row, as the window joins it
{
    // The rack, the track desk that commits its chain edits, the menus.
    FxRackPanel rackPanel { studio };
    rack::RackDesk rackDesk { rackPanel, studio };
    editing::TrackDesk trackDesk { studio, actions };
    studio::LaneEdits laneEdits;
    commands::TrackMenus trackMenus { studio, root };
    commands::ExportMenu exportMenu { studio, actions };
    // The browser with its Sounds rail.
    BrowserRail rail;
    SongPickBox songBox { studio };
    PresetBrowser sounds;
    juce::Component host;
    juce::TextButton filesButton, soundsButton, crateButton;
    browser::BrowserDesk browserDesk { studio, actions, studio.paths, rail, songBox, sounds, host, { filesButton, soundsButton, crateButton } };

    void SetUp() override
    {
        auto song = test::smallSong (2); // tracks T0 and T1
        song.tracks[1].fx.resize (2);
        song.tracks[1].fx[0].type = song.tracks[1].fx[0].id = "eq";
        song.tracks[1].fx[1].type = song.tracks[1].fx[1].id = "comp";
        openDemoSong (song);

        // The callers first, then the owners: a link is read when it is used.
        palette.bind (actions);
        trackMenus.bind (actions);
        trackDesk.bind ({}, laneEdits);
        exportMenu.registerCommands (studio.commandTable);
        rack::bindRack (rackPanel, studio, actions, studio.hookRegistry, {});
        rackDesk.bind (actions, {});
        browserDesk.seams.builtinInstruments = [] { return juce::StringArray { "test_sine" }; };
        browserDesk.seams.offeredInstruments = [] { return juce::StringArray { "pluck", "organ_soul" }; };
        browserDesk.bind();
        actions.loadPresetLibraryAction (true);

        window.setSize (1200, 800);
        window.addAndMakeVisible (box);
        box.setBounds (100, 700, 600, 40);
        window.addChildComponent (drop);
        window.addChildComponent (badge);
        bindHeader (header);
        desk.bindPrompt (box, &header.lab, { palette.promptList (history) });
    }

    // The text of the menu's item that starts with `start` ("" for none).
    static juce::String itemStarting (const juce::PopupMenu& menu, const juce::String& start)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text.startsWith (start))
                return it.getItem().text;
        return {};
    }
    static bool logged (const juce::String& line) { return activitySink().recordedTexts().contains (line); }
};
} // namespace

TEST_F (PanelLinksFixture, EachLinkReachesItsOwnersEffect)
{
    auto& links = actions.panelLinks;
    auto& session = studio.songSession;
    juce::PopupMenu built;
    struct Case
    {
        const char* link;
        std::function<void()> use;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "exportMaster", [&] { session.song.bpm = 97.0; exportMenu.pick (commands::ExportPick::masterWav); },
          [&]
          {
              Song saved;
              ASSERT_TRUE (loadSong (session.songFile, saved));
              EXPECT_EQ (saved.bpm, 97.0); // saved for the render
          } },
        { "soundMenu, soundCount", [&] { ASSERT_TRUE (links.soundMenu); built = links.soundMenu (1); },
          [&]
          {
              ASSERT_GT (sounds.soundCount(), 0);
              EXPECT_EQ (itemStarting (built, "Browse "), "Browse " + browser::thousands (sounds.soundCount()) + " sounds (Sounds rail)...");
          } },
        { "browseSounds", [&] { soundsButton.setToggleState (false, juce::dontSendNotification); links.browseSounds (1); },
          [&] { EXPECT_TRUE (soundsButton.getToggleState()); } },
        { "openRack", [&] { links.openRack (1); },
          [&]
          {
              EXPECT_TRUE (studio.viewState.fxRackOpen);
              EXPECT_EQ (rackPanel.kind, FxRackPanel::Kind::track);
              EXPECT_EQ (rackPanel.targetIndex, 1);
              EXPECT_TRUE (lastStatus().startsWith ("rack: T1")) << lastStatus();
          } },
        { "rackTarget, rackChainSize", [&] { actions.rackChainChangedAction(); },
          [&] { EXPECT_TRUE (logged ("[ui] T1 chain -> 2 fx")); } },
        { "setPromptText", [&] { palette.open(); }, [&] { EXPECT_EQ (box.getText(), "/"); } },
        { "leaveMentions", [&] { desk.mentionMode = true; palette.show ("/midi"); }, [&] { EXPECT_FALSE (desk.mentionMode); } },
        { "freshLedger", [&] { desk.voiceLedger.base = "typed words"; links.freshLedger(); },
          [&] { EXPECT_EQ (desk.voiceLedger.compose(), ""); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        c.use();
        c.check();
    }
}

// The links the verdict, a conversation's load and a desk strip use: the
// owners bound alone over the services (the producer's desk over the
// transcript's take cards, the prompt history, the lane stack whose edits
// the track desk fills), each called as its other side calls it.
namespace
{
struct VerdictAndLaneLinksFixture : test::PromptRowDeskFixture
{
    ChatPanel chat { studio };
    chat::TakeCardsFlow flow { studio, chat, cards };
    juce::Component lanesWindow;
    lanes::LaneStack stack { studio, actions, lanesWindow };
    LiveGrid grid { studio };
    editing::TrackDesk trackDesk { studio, actions };
    MixerPanel page { studio, false }, dock { studio, true };
    studio::Connection lanesFollowing = stack.followSong ({});

    void SetUp() override
    {
        openDemoSong (test::smallSong (2)); // tracks T0 and T1
        studio.songSession.afterSongOpened();
        chat.setBounds (0, 0, 500, 900);
        chat.onCardRemoved = [this] (juce::Component* c) { cards.forget (c); };
        studio.cardMaker().midiCard = [] { return std::make_unique<MidiCard>(); };
        studio.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); };
        lanesWindow.setBounds (0, 0, 1200, 600);

        // The caller first, then the owners.
        mixer::bindMixer (page, dock, studio, actions, studio.hookRegistry, {});
        desk.bindTranscript (chat);
        desk.bindConversations (flow, {});
        history.bind (actions);
        trackDesk.bind ({}, stack.edits);
        lanes::bindLaneStack (stack, grid, studio, actions);
        stack.rebuild();
    }
    ~VerdictAndLaneLinksFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    // A take on the stand that adds a note to T0 and changes the tempo: a
    // live card for T0 and the rack card.
    void standTake()
    {
        auto take = studio.songSession.song;
        SongNote n;
        n.start = 2.0;
        n.pitch = 64;
        n.len = 0.5;
        n.vel = 0.8;
        take.tracks[0].notes.push_back (n);
        take.bpm += 4.0;
        auto& s = studio.takes;
        s.takeSong = take;
        s.takeChanges = describeSongChanges (studio.songSession.song, take);
        s.hasPendingTake = true;
        flow.refresh();
    }
};
} // namespace

TEST_F (VerdictAndLaneLinksFixture, EachLinkReachesItsOwnersEffect)
{
    auto& links = actions.panelLinks;
    studio::TakeCardView* card = nullptr;
    struct Case
    {
        const char* link;
        std::function<void()> use;
        std::function<void()> check;
    };
    const Case cases[] = {
        // (first: a take on the stand would refuse the edit)
        { "laneEdits", [&] { page.onLaneColour (1, "#ff8800"); },
          [&]
          {
              EXPECT_EQ (studio.songSession.song.tracks[1].color, "#ff8800");
              ASSERT_EQ (stack.lanes.size(), 2);
              EXPECT_EQ (stack.lanes[1]->track->color, "#ff8800"); // the lanes follow the song's notice
          } },
        { "liveRackCard", [&] { standTake(); },
          [&]
          {
              ASSERT_NE (flow.liveRackCard(), nullptr);
              const auto rack = links.call (links.liveRackCard);
              ASSERT_TRUE (rack.modules.isArray());
              EXPECT_EQ (juce::JSON::toString (rack.modules), juce::JSON::toString (flow.liveRack().modules));
              EXPECT_GT (rack.modules.size(), 0);
          } },
        { "settleTakeCards", [&] { card = flow.liveCard ("T0"); links.call (links.settleTakeCards, 2); },
          [&]
          {
              ASSERT_NE (card, nullptr);
              EXPECT_EQ (card->state.frozen, 3); // frozen as passed
              EXPECT_TRUE (flow.liveTracks().isEmpty());
              EXPECT_EQ (flow.liveRackCard(), nullptr);
          } },
        { "refillPromptHistory", [&] { links.call (links.refillPromptHistory, juce::StringArray { "make it darker", "add a bass" }); },
          [&] { EXPECT_EQ (history.history.entries(), (juce::StringArray { "make it darker", "add a bass" })); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        c.use();
        c.check();
    }
}

TEST_F (VerdictAndLaneLinksFixture, ThePromptHistorysSlotGoesWithIt)
{
    auto& links = actions.panelLinks;
    {
        commands::PromptHistoryDesk gone { box, drop, badge };
        gone.bind (actions);
    }
    EXPECT_FALSE (links.refillPromptHistory);
    links.call (links.refillPromptHistory, juce::StringArray { "lost" }); // an empty slot does nothing
    EXPECT_TRUE (history.history.entries().isEmpty());
}
