// The producer's desk over the services alone (no window): its pulse duty
// animates the transcript's live cards on the studio's own pulse; a verb of
// the talkback row writes its request into the exchange folder and the ask
// box hands its text to the talkback; the transcript is the chat panel and
// a switch of the song's conversation is written, replayed and said, refused
// while a take waits; the producer's which-track question becomes a card of
// chips whose pick writes the answer into the exchange folder; the Acct button follows the agent's own login; the
// connector bay's pick runs an export as a connector job that the desk's
// pulse duty sees to its end on the status line; a missing importer says so;
// the talkback's Enter writes the ask into the exchange folder and the
// transcript, dictated words join the typed ones, the attach dialog's files
// land in the song's inbox; the context tray pins a dropped track, the
// routing lamp lights Send and the fable command flips the model of every ask;
// the take's readings show on the deck while it shows a take, and the ears'
// reading lands as a card on the second action rail; the producer menu's
// items flip the toggles every ask carries and click the talkback row's verbs;
// the talkback's "@" word lists the song's targets and pins the one picked;
// a section's brief set through the desk is stored in the song, once a step;
// the hand selection rides every ask and the block's summary is said; a
// run's busy state shows on Send, the stop command, the console and the
// deck's clock, and clears at the run's end.
#include "ProducerDeskFixture.h"
#include "agentlink/SectionBriefs.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "chat/CandidateChips.h"
#include "chat/DeckBindings.h"
#include "chat/ProducerDesk.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"
#include "studio/AgentRowRules.h"
#include "studio/ChatSink.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using test::ProducerDeskFixture;

TEST_F (ProducerDeskFixture, ItsCardPulseRidesTheStudiosPulse)
{
    MidiCard live;
    RackCard settled;
    settled.state.state = 1;
    cards.midiCards = { &live };
    cards.rackCards = { &settled };
    desk.addCardPulse (studio.pulse);
    ASSERT_TRUE (studio.pulse.dueAt (0).contains ("chat cards"));

    studio.pulse.tick();
    studio.pulse.tick();
    EXPECT_FLOAT_EQ (live.pulse, 0.1f);
    EXPECT_FLOAT_EQ (settled.phase, 0.0f);
}

TEST_F (ProducerDeskFixture, TheBaysPickRunsAnExportThatItsPulseDutySeesToItsEnd)
{
    root.getChildFile ("tools").createDirectory();
    root.getChildFile ("tools/midi_bridge.py").replaceWithText ("import sys\nopen(sys.argv[3], 'w').write('MThd')\nprint('wrote the file')\n");
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (test::smallSong(), file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();

    juce::TextButton connect, exportButton;
    int headerShows = 0;
    chat::ConnectorSeams seams;
    seams.connectButton = &connect;
    seams.exportButton = &exportButton;
    seams.jobShownInHeader = [&headerShows] { ++headerShows; };
    desk.bindConnectors (std::move (seams));
    desk.addConnectorJob (studio.pulse);

    connect.onClick();
    ASSERT_TRUE (bay.isVisible());
    EXPECT_EQ (bay.songName, "demo");

    bay.onPick ("out_midi");
    EXPECT_FALSE (bay.isVisible());
    EXPECT_TRUE (studio.agent.connectorRunning());
    ASSERT_TRUE (pulseUntil ([this] { return ! studio.agent.connectorRunning(); }, 30000));
    EXPECT_GT (headerShows, 0);
    EXPECT_EQ (lastStatus(), "connector done");
    EXPECT_TRUE (root.getChildFile ("songs/demo.mid").existsAsFile());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[connector] demo -> demo.mid done - wrote the file"));

    // An importer this build does not ship: one line, nothing starts.
    const auto chosen = root.getChildFile ("My Set.flp");
    chosen.replaceWithText ("flp");
    desk.chooseImportFile = [&chosen] (const juce::String&, std::function<void (const juce::File&)> done) { done (chosen); };
    desk.runConnectorAction ("in_flp");
    EXPECT_FALSE (studio.agent.connectorRunning());
    EXPECT_EQ (lastStatus(), "FL Studio import needs tools/flp_import.py, which this build does not ship");
}

TEST_F (ProducerDeskFixture, TheTalkbackRowsVerbsWriteRequestsAndTheAskBoxHandsOverItsText)
{
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (test::smallSong(), file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();

    juce::ComboBox genre;
    juce::TextButton make, hum, restyle, send, attach;
    juce::OwnedArray<juce::TextButton> verbs, colours;
    juce::TextEditor ask;
    bool askOpen = false;
    chat::TalkbackRow row { &genre, &make, &hum, &restyle, &verbs, &colours, &send, &attach, &ask, &askOpen };
    juce::Array<juce::Component*> seated, waiting;
    juce::StringArray prompts;
    int asksClosed = 0;
    chat::TalkbackSeams seams;
    seams.seat = [&] (juce::Component& c, bool shown) { (shown ? seated : waiting).add (&c); };
    seams.askClosed = [&asksClosed] { ++asksClosed; };
    seams.setPromptText = [&prompts] (const juce::String& t) { prompts.add (t); };
    desk.bindGenreAndVerbs (row, std::move (seams));
    desk.bindTalkback();

    ASSERT_EQ (verbs.size(), (int) studio::verbRows().size());
    EXPECT_EQ (colours.size(), (int) studio::colourRows().size());
    EXPECT_TRUE (seated.contains (&genre) && seated.contains (&send) && seated.contains (verbs[0]));
    EXPECT_EQ (waiting, juce::Array<juce::Component*> { &ask }); // the ask box waits for its key

    const auto& verb = studio::verbRows().front();
    verbs[0]->onClick();
    const auto request = ipc.getChildFile ("request.json").loadFileAsString();
    EXPECT_TRUE (request.contains (verb.verb)) << request;

    // The ask box: its text leaves through the talkback, and the box goes.
    askOpen = true;
    ask.setVisible (true);
    ask.setText ("why is the bass so loud?");
    ask.onReturnKey();
    EXPECT_FALSE (askOpen);
    EXPECT_FALSE (ask.isVisible());
    EXPECT_EQ (asksClosed, 1);
    ASSERT_EQ (prompts.size(), 1);
    EXPECT_TRUE (prompts[0].contains ("why is the bass so loud?"));
    ask.onEscapeKey(); // closed already: nothing more
    EXPECT_EQ (asksClosed, 1);

    // The inline ask: refused without notes, beside the roll's selected ones otherwise.
    desk.registerKeys (studio.commandTable);
    ASSERT_TRUE (studio.commandTable.run ("ask.inline"));
    EXPECT_EQ (lastStatus(), "select notes first - then Cmd+Enter asks about them");
    EXPECT_FALSE (askOpen);
    studio.currentSelection.noteSelection[0].insert (0);
    studio.currentSelection.noteSelection[0].insert (1);
    ASSERT_TRUE (studio.commandTable.run ("ask.inline"));
    EXPECT_EQ (lastStatus(), "ask about 2 notes - enter sends, esc cancels");
    EXPECT_TRUE (askOpen);
    EXPECT_TRUE (ask.isVisible());
    desk.closeAskBox();
    EXPECT_EQ (asksClosed, 2);

    // An attachment opens in the viewer, and the status line says so.
    const auto missing = root.getChildFile ("missing.pdf");
    desk.openAttachment (missing);
    EXPECT_EQ (lastStatus(), "opened missing.pdf (system viewer)");
}

TEST_F (ProducerDeskFixture, TheTranscriptIsTheChatItsConversationsAndTheWhichTrackQuestion)
{
    const auto file = root.getChildFile ("songs/demo.json");
    saveSong (test::smallSong(), file);
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    activitySink().clearRecorded();

    ChatPanel chat { studio };
    chat::TakeCardsFlow flow { studio, chat, cards };
    desk.bindTranscript (chat);
    EXPECT_EQ (studio::chatSink(), &chat);
    int replays = 0;
    actions.panelLinks.refillPromptHistory = [&replays] (const juce::StringArray&) { ++replays; };
    desk.bindConversations (flow, {});
    ASSERT_TRUE (actions.conversationsMenu != nullptr);

    const auto conv = root.getChildFile ("songs/.chat/demo.conv");
    desk.switchConversation ("c2");
    EXPECT_EQ (studio.agent.requests.conversationId, "c2");
    EXPECT_EQ (conv.loadFileAsString(), "c2");
    EXPECT_EQ (replays, 1);
    EXPECT_TRUE (flow.liveTracks().isEmpty()); // nothing replayed, no take: no live cards
    EXPECT_EQ (desk.loadedChatSong, "demo");
    EXPECT_EQ (lastStatus(), "fresh conversation - this project's other chats stay saved");

    desk.switchConversation ("main");
    EXPECT_EQ (conv.loadFileAsString(), "main");
    EXPECT_EQ (lastStatus(), "back to the main conversation");

    // A take waiting for its verdict keeps the conversation it came from.
    studio.takes.hasPendingTake = true;
    desk.switchConversation ("c3");
    studio.takes.hasPendingTake = false;
    EXPECT_EQ (studio.agent.requests.conversationId, "main");
    EXPECT_EQ (conv.loadFileAsString(), "main");
    EXPECT_TRUE (activitySink().recordedTexts().contains (AgentVerbs::pendingTakeLine));

    // The which-track question: a card of chips; the pick answers it in the exchange folder.
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    desk.bindCandidates();
    ASSERT_TRUE (studio.agent.candidatesPoll != nullptr);
    const auto question = candidatesFile (root);
    ASSERT_TRUE (question.replaceWithText (R"({"song": "demo", "query": "which bass?", "options": [{"track": "T1", "why": "the low one", "score": 0.9}]})"));
    studio.agent.candidatesPoll();
    ASSERT_FALSE (chat.entries.empty());
    auto* chips = dynamic_cast<CandidateChips*> (chat.entries.back().card.get());
    ASSERT_NE (chips, nullptr);
    EXPECT_EQ (chips->query, "which bass?");
    ASSERT_EQ (chips->candidates.size(), 1u);
    studio.agent.setSongName (studio.songSession.songName); // the window tells the agent at every open
    chips->onPick (chips->candidates[0]);
    const auto answer = juce::JSON::parse (ipc.getChildFile ("answer.json"));
    EXPECT_EQ (answer["track"].toString(), "T1");
    EXPECT_EQ (answer["song"].toString(), "demo");

    // Another song opened replays its own conversation.
    const int replaysBefore = replays;
    const auto other = root.getChildFile ("songs/other.json");
    saveSong (test::smallSong (1), other);
    ASSERT_TRUE (studio.songSession.loadSong (other));
    EXPECT_EQ (desk.loadedChatSong, "other");
    EXPECT_EQ (replays, replaysBefore + 1);

    desk.unbindTranscript();
    EXPECT_EQ (studio::chatSink(), nullptr);
}

TEST_F (ProducerDeskFixture, TheTalkbackRowSeatsItselfInTheWindowItIsGiven)
{
    struct Window : juce::Component
    {
        int layouts = 0;
        void resized() override { ++layouts; }
    } window;
    window.setSize (1200, 800);
    // The window hears the view's layout request, as the main window does.
    const auto layoutHeard = studio.viewState.layout.listen ([&window] (bool) { window.resized(); });
    HeaderControls h;
    chat::TalkbackSeams talk;
    talk.window = &window;
    desk.bindGenreAndVerbs ({ &h.genre, &h.make, &h.hum, &h.restyle, &h.verbs, &h.colours, &h.send, &h.attach, &h.ask, &h.askOpen },
                            std::move (talk));
    chat::ConsoleSeams console;
    console.window = &window;
    desk.bindConsole ({ &h.models, &h.choices, &h.seed, &h.lab, &h.gear, &h.chips, &h.tray, &h.menuButton }, std::move (console));
    desk.bindTalkback();

    // Shown in the window: the genre box, the verbs, Send; the ask box waits there hidden.
    ASSERT_FALSE (h.verbs.isEmpty());
    for (auto* c : std::initializer_list<juce::Component*> { &h.genre, &h.make, h.verbs[0], h.colours[0], &h.send, &h.attach })
    {
        EXPECT_EQ (c->getParentComponent(), &window);
        EXPECT_TRUE (c->isVisible());
    }
    EXPECT_EQ (h.ask.getParentComponent(), &window);
    EXPECT_FALSE (h.ask.isVisible());

    // The kept jam take leaving the row and the Loop Lab's chips lay the window out again.
    const int before = window.layouts;
    ASSERT_TRUE (studio.agentHooks.onKeptJamCleared != nullptr);
    studio.agentHooks.onKeptJamCleared();
    EXPECT_EQ (window.layouts, before + 1);
    desk.toggleLoopLabAction();
    EXPECT_EQ (window.layouts, before + 2);
    EXPECT_EQ (lastStatus(), loopLabStatus (h.lab.getToggleState()));

    // The ask box closes and the window has it hidden again.
    h.askOpen = true;
    h.ask.setVisible (true);
    desk.closeAskBox();
    EXPECT_FALSE (h.askOpen);
    EXPECT_FALSE (h.ask.isVisible());
}

TEST_F (ProducerDeskFixture, TheAccountButtonFollowsTheAgentsOwnLogin)
{
    juce::TextButton acct;
    chat::AccountSeams seams;
    seams.accountButton = &acct;
    desk.bindAccount (std::move (seams));
    ASSERT_FALSE (desk.account.armed());
    EXPECT_EQ (acct.getButtonText(), accountButtonText (false));
    EXPECT_EQ (acct.getTooltip(), accountButtonTooltip (false));

    const auto marker = desk.account.loginFolder().getChildFile ("armed.marker");
    ASSERT_TRUE (desk.account.loginFolder().createDirectory());
    ASSERT_TRUE (marker.create());
    actions.producer.refreshAccountState();
    EXPECT_EQ (acct.getButtonText(), accountButtonText (true));
    EXPECT_EQ (desk.account.logOut(), "DAW account logged out - runs use the machine's Claude Code login");
    actions.producer.refreshAccountState();
    EXPECT_EQ (acct.getButtonText(), accountButtonText (false));
}

TEST_F (ProducerDeskFixture, TheTalkbacksReturnKeySendsTheAskAndTheVoiceAndTheTrayWriteIntoIt)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    activitySink().clearRecorded();

    GrowPromptBox box;
    VoiceMicButton mic;
    AttachTray tray;
    juce::ToggleButton lab;
    int layouts = 0, listed = 0;
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });
    desk.bindAttachTray (tray);
    desk.bindVoice (mic);
    chat::PromptSeams seams;
    seams.list.followText = [&listed] { ++listed; };
    desk.bindPrompt (box, &lab, std::move (seams));

    // Enter sends what the box holds: the request in the exchange folder, the ask in the transcript.
    box.setText ("make the bass darker", false);
    ASSERT_TRUE (box.onReturnKey != nullptr);
    box.onReturnKey();
    const auto request = juce::JSON::parse (ipc.getChildFile ("request.json"));
    EXPECT_EQ (request["type"].toString(), "prompt");
    EXPECT_EQ (request["text"].toString(), "make the bass darker");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("you: make the bass darker"));

    // Dictated words join the typed ones in the box; the placeholder follows the mode.
    box.setText ("make it", false);
    mic.ear.voiceOn = true;
    mic.ear.onPartial ("wider");
    EXPECT_EQ (box.getText(), "make it wider");
    mic.ear.voiceOn = false;
    box.setSize (900, 40);
    mic.ear.onStateChanged();
    const auto askHint = box.getTextToShowWhenEmpty();
    lab.setToggleState (true, juce::dontSendNotification);
    mic.ear.onStateChanged();
    EXPECT_NE (box.getTextToShowWhenEmpty(), askHint);

    // The attach dialog's files land in the song's inbox, the tray lists them; a removal says so.
    const auto doc = root.getChildFile ("notes.txt");
    ASSERT_TRUE (doc.replaceWithText ("the chorus wants air"));
    desk.chooseAttachFiles = [&doc] (juce::FileChooser&, int, std::function<void (const juce::Array<juce::File>&)> done) { done ({ doc }); };
    actions.attachFilesAction();
    const auto inbox = attach::inboxFolder (root, "demo");
    const auto copied = inbox.getChildFile ("notes.txt");
    EXPECT_TRUE (copied.existsAsFile());
    EXPECT_GT (layouts, 0);
    tray.onRemove (copied);
    EXPECT_FALSE (copied.existsAsFile());
    EXPECT_EQ (lastStatus(), "! THE INBOX: removed notes.txt");
}

// The prompt row's height follows the box's text: the window is laid out
// again only when the height the text needs changes, and each line typed or
// dictated is measured the same way.
TEST_F (ProducerDeskFixture, ThePromptRowsHeightFollowsItsTextAndLaysTheWindowOutOnlyWhenItChanges)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    GrowPromptBox box;
    VoiceMicButton mic;
    juce::ToggleButton lab;
    int layouts = 0;
    desk.bindVoice (mic);
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });
    desk.bindPrompt (box, &lab, {});
    box.setSize (400, 50);
    ASSERT_TRUE (box.onTextChange != nullptr);

    struct Case
    {
        const char* text;
        int height, layouts;
    } cases[] = {
        { "one line", 55, 1 },                // a line's height: the row grows from its start
        { "another line", 55, 1 },            // the same height: nothing to lay out
        { "one\ntwo\nthree", 58, 2 },         // three lines: the row's most height
        { "one\ntwo\nthree\nfour", 58, 2 },   // taller text, the same row
        { "", 55, 3 },                        // emptied: back to a line's height
    };
    for (const auto& c : cases)
    {
        box.setText (c.text, false);
        box.onTextChange();
        EXPECT_EQ (desk.promptHeight, c.height) << c.text;
        EXPECT_EQ (desk.promptHeight, promptBoxHeight (box.getTextHeight())) << c.text;
        EXPECT_EQ (layouts, c.layouts) << c.text;
    }

    // Dictated words are measured as typed ones.
    mic.ear.voiceOn = true;
    mic.ear.onPartial ("one\ntwo\nthree");
    EXPECT_EQ (desk.promptHeight, 58);
    EXPECT_EQ (layouts, 4);
}

TEST_F (ProducerDeskFixture, TheContextTrayPinsTheLampLightsSendAndTheModelCommandFlips)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    activitySink().clearRecorded();

    HeaderControls h;
    int glows = 0;
    actions.routeGlowHook = [&glows] { ++glows; };
    bindHeader (h);
    auto& choices = h.choices;
    auto& tray = h.tray;
    auto& models = h.models;
    auto &send = h.send, &lab = h.lab;
    EXPECT_EQ (choices.size(), actions.models.list.size());
    EXPECT_EQ (models.getNumItems(), (int) actions.models.list.size());

    // A track dropped on the tray is pinned once, said once, and shown; the pin goes again.
    tray.onDrop ("track", "Bass");
    tray.onDrop ("track", "Bass");
    EXPECT_EQ (desk.manualPins, juce::StringArray { "track|Bass" });
    EXPECT_TRUE (tray.shownPins.joinIntoString ("\n").contains ("Bass")) << tray.shownPins.joinIntoString ("\n");
    EXPECT_EQ (activitySink().recordedTexts().joinIntoString ("\n").indexOf ("[ui] pinned to context: Bass"),
               activitySink().recordedTexts().joinIntoString ("\n").lastIndexOf ("[ui] pinned to context: Bass"));
    tray.onUnpin (0);
    EXPECT_TRUE (desk.manualPins.isEmpty());
    EXPECT_FALSE (tray.shownPins.joinIntoString ("\n").contains ("Bass"));

    // An instant route lights Send and the lanes' glow follows.
    desk.routeLamp ({ "instant", "mute the bass", {}, "Bass" });
    EXPECT_EQ (send.getButtonText(), "INSTANT");
    EXPECT_EQ (glows, 1);

    // The fable command flips the model every ask carries, and back.
    ASSERT_TRUE (studio.commandTable.run ("agent.fable"));
    ASSERT_TRUE (studio.agent.askOptions != nullptr);
    EXPECT_EQ (studio.agent.askOptions().modelChoice, fableModel);
    ASSERT_TRUE (studio.commandTable.run ("agent.fable"));
    EXPECT_NE (studio.agent.askOptions().modelChoice, fableModel);

    // The Agent menu's Lab item flips the Lab button through its own click; a
    // connectors' item is the bay's pick of the same id.
    studio::addDefaultMenus (studio.commandTable);
    desk.registerCommands (studio.commandTable);
    auto pick = [this] (const char* id)
    {
        const auto* item = studio.commandTable.findMenuEntry (id);
        ASSERT_TRUE (item != nullptr && item->action != nullptr) << id;
        item->action();
    };
    int labClicks = 0;
    lab.onClick = [&labClicks] { ++labClicks; };
    pick ("agent.loopLab");
    EXPECT_TRUE (lab.getToggleState());
    EXPECT_TRUE (studio.commandTable.findMenuEntry ("agent.loopLab")->ticked());
    EXPECT_EQ (labClicks, 1);
    const auto chosen = root.getChildFile ("My Set.flp");
    ASSERT_TRUE (chosen.replaceWithText ("flp"));
    desk.chooseImportFile = [&chosen] (const juce::String&, std::function<void (const juce::File&)> done) { done (chosen); };
    desk.bindConnectors ({});
    pick ("connectors.in_flp");
    EXPECT_EQ (lastStatus(), "FL Studio import needs tools/flp_import.py, which this build does not ship");

    // The pins follow on the pulse: a pin written behind the tray's back shows at the duty's turn.
    desk.addPinsDuty (studio.pulse);
    desk.manualPins.add ("track|Drums");
    for (int i = 0; i < 3; ++i)
        studio.pulse.tick();
    EXPECT_TRUE (tray.shownPins.joinIntoString ("\n").contains ("Drums")) << tray.shownPins.joinIntoString ("\n");
}

TEST_F (ProducerDeskFixture, TheTakesReadingsShowOnTheDeckOnlyWhileItShowsATake)
{
    ChatPanel chat { studio };
    chat::TakeCardsFlow flow { studio, chat, cards };
    ProposalDeck deck { studio };
    deck.setSize (600, 120);
    desk.bindDeckReadouts (deck, flow);
    ASSERT_TRUE (studio.agentHooks.onReviewReadouts != nullptr);

    auto& r = studio.agent.events.readouts;
    r.ears.hasReading = true;
    r.ears.lufs = -9.5;
    r.ears.peakDb = -0.4;
    r.contract.hasReading = true;
    r.contract.keyOk = false;

    // No take on the deck: the next take starts clean.
    deck.mode = 0;
    studio.agentHooks.onReviewReadouts();
    EXPECT_FALSE (deck.earsShown);
    EXPECT_EQ (deck.earsLufs, 999.0);

    deck.mode = 1;
    studio.agentHooks.onReviewReadouts();
    EXPECT_TRUE (deck.earsShown);
    EXPECT_DOUBLE_EQ (deck.lufs, -9.5);
    EXPECT_DOUBLE_EQ (deck.earsLufs, -9.5);
    EXPECT_TRUE (deck.courtsShown);
    EXPECT_FALSE (deck.keyOk);

    // The ears' reading of the mix lands as a card on the second rail, with its numbers.
    ActionRail rail { 1 };
    desk.bindRailReadings (rail);
    ASSERT_TRUE (studio.agentHooks.onRailCard != nullptr);
    auto* event = new juce::DynamicObject();
    event->setProperty ("peak", "-0.8");
    event->setProperty ("clipped", "3");
    event->setProperty ("lufs", "-11.5");
    studio.agentHooks.onRailCard (rails::ears, "ears", "mix", juce::var (event));
    ASSERT_EQ (rail.cardCount(), 1);
    const auto& card = *rail.cards[0];
    EXPECT_EQ (card.earsTarget, "mix");
    EXPECT_DOUBLE_EQ (card.peakDb, -0.8);
    EXPECT_EQ (card.clippedCount, 3);
    EXPECT_DOUBLE_EQ (card.lufs, -11.5);
}

TEST_F (ProducerDeskFixture, TheProducerMenusItemsRunWhatTheirControlsRun)
{
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    ASSERT_NO_FATAL_FAILURE (openSmallSong());

    HeaderControls h;
    bindHeader (h);
    auto& genre = h.genre;
    auto &lab = h.lab, &seed = h.seed;
    auto& verbs = h.verbs;
    ASSERT_TRUE (actions.producer.showProducerMenu != nullptr); // the header's "..." opens the desk's menu

    auto item = [this] (const juce::String& start) -> chat::ProducerMenuItem
    {
        for (const auto& i : desk.producerMenuItems())
            if (! i.isHeader && i.text.startsWith (start))
                return i;
        ADD_FAILURE() << "no item " << start;
        return {};
    };

    // The toggles: the item flips the control, what every ask carries and the next menu's tick follow.
    ASSERT_NE (studio.agent.askOptions, nullptr);
    for (const auto& [text, button, carried] : std::vector<std::tuple<juce::String, juce::Button*, bool AskOptions::*>> {
             { "Loop Lab", &lab, &AskOptions::loopLabOn }, { "Skeleton Seed", &seed, &AskOptions::skeletonSeed } })
    {
        EXPECT_FALSE (item (text).ticked) << text;
        item (text).action();
        EXPECT_TRUE (button->getToggleState()) << text;
        EXPECT_TRUE (studio.agent.askOptions().*carried) << text;
        EXPECT_TRUE (item (text).ticked) << text;
    }
    EXPECT_TRUE (getUiFlag ("seedSkeleton", false)); // the seed is kept in ui.json

    // Restyle waits for a genre, then names it.
    EXPECT_FALSE (item ("Restyle").enabled);
    genre.setText ("house", juce::dontSendNotification);
    EXPECT_EQ (item ("Restyle").text, "Restyle to house  -  notes stay, sound swaps");
    EXPECT_TRUE (item ("Restyle").enabled);

    // A SHAPE item is a click of its verb button: the verb's request lands in the exchange folder.
    const auto& verb = studio::verbRows().front();
    ASSERT_FALSE (verbs.isEmpty());
    item (verbs[0]->getButtonText()).action();
    const auto request = ipc.getChildFile ("request.json");
    for (int turns = 0; turns < 200 && ! request.existsAsFile(); ++turns)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_TRUE (request.loadFileAsString().contains (verb.verb)) << request.loadFileAsString();
}

TEST_F (ProducerDeskFixture, TheTalkbacksAtWordListsTheSongsTargetsAndPinsThePickedOne)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong()); // tracks T0 and T1
    GrowPromptBox box;
    HeaderControls h;
    bindHeader (h);
    int listCloses = 0;
    juce::Array<int> commandsRun; // the command palette's rows a click ran
    chat::PromptSeams seams;
    seams.list.close = [&listCloses] { ++listCloses; };
    seams.list.runCommand = [&commandsRun] (int row) { commandsRun.add (row); };
    desk.bindPrompt (box, &h.lab, std::move (seams));
    EXPECT_EQ (box.getTitle(), "The talkback"); // its look is the desk's
    EXPECT_TRUE (box.isMultiLine());

    struct Case
    {
        const char* text;
        juce::StringArray listed; // the first names, in the list's order
    };
    for (const auto& c : std::vector<Case> { { "make @T1", { "T1" } },
                                             { "make @", { "T0", "T1" } },
                                             { "make it louder", {} },
                                             { "/mute @T1", {} } }) // a command: the command palette's list
    {
        box.setText (c.text, false);
        EXPECT_EQ (desk.listMentions(), ! c.listed.isEmpty()) << c.text;
        juce::StringArray names;
        for (const auto& hit : desk.mentionHits)
            names.add (hit.name);
        names.removeRange (c.listed.size(), names.size());
        EXPECT_EQ (names, c.listed) << c.text;
        EXPECT_EQ (desk.mentionMode, ! c.listed.isEmpty()) << c.text;
    }

    // The pick completes the "@" word, pins the track for the producer and closes the list.
    box.setText ("make @T", false);
    ASSERT_TRUE (desk.listMentions());
    desk.pinMention (99); // no such row: nothing
    EXPECT_EQ (listCloses, 0);
    desk.pinMention (1);
    EXPECT_EQ (box.getText(), "make @T1 ");
    EXPECT_EQ (desk.manualPins, juce::StringArray { "track|T1" });
    EXPECT_TRUE (h.tray.shownPins.joinIntoString ("\n").contains ("T1")) << h.tray.shownPins.joinIntoString ("\n");
    EXPECT_FALSE (desk.mentionMode);
    EXPECT_TRUE (desk.mentionHits.empty());
    EXPECT_EQ (listCloses, 1);
    EXPECT_EQ (lastStatus(), "@T1 pinned - the producer sees it");

    // A click on the list: a listed mention is pinned; over a command the command palette runs the row.
    box.setText ("make @T", false);
    ASSERT_TRUE (desk.listMentions());
    actions.paletteAskSelectionAction (0);
    EXPECT_EQ (box.getText(), "make @T0 ");
    EXPECT_TRUE (desk.manualPins.contains ("track|T0")) << desk.manualPins.joinIntoString (",");
    EXPECT_TRUE (commandsRun.isEmpty());
    box.setText ("/mute", false);
    ASSERT_FALSE (desk.listMentions());
    actions.paletteAskSelectionAction (2);
    EXPECT_EQ (commandsRun, juce::Array<int> { 2 });
    EXPECT_EQ (box.getText(), "/mute");
}

TEST_F (ProducerDeskFixture, ASectionsBriefIsStoredInTheSongAsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    auto& session = studio.songSession;
    int sectionNotices = 0;
    const auto heardSections = session.listen ([&sectionNotices] (const studio::SongChange& c)
    {
        if (c.kind == studio::SongChange::Kind::sections)
            ++sectionNotices;
    });

    struct Case
    {
        const char* section;
        const char* text;
        const char* status;
        juce::StringArray briefed; // the song's briefed sections after it
    };
    for (const auto& c : std::vector<Case> {
             { "chorus", "  keep the hats sparse ", "standing brief on 'chorus' - rides every ask", { "chorus" } },
             { "verse", "dry vocal", "standing brief on 'verse' - rides every ask", { "chorus", "verse" } },
             { "verse", "   ", "standing brief cleared on 'verse'", { "chorus" } } })
    {
        desk.setSectionBrief (c.section, c.text);
        EXPECT_EQ (lastStatus(), c.status) << c.section;
        EXPECT_EQ (briefedSections (session.song), c.briefed) << c.section;
    }
    EXPECT_EQ (sectionNotices, 3);
    EXPECT_EQ (sectionBrief (session.song, "chorus"), "keep the hats sparse");
    Song saved; // saved at once
    ASSERT_TRUE (loadSong (session.songFile, saved));
    EXPECT_EQ (sectionBrief (saved, "chorus"), "keep the hats sparse");
    session.undo();
    EXPECT_EQ (sectionBrief (session.song, "verse"), "dry vocal");

    // While a take is heard the song keeps its briefs.
    studio.takes.takeSong = session.song;
    studio.takes.auditioningTake = true;
    desk.setSectionBrief ("chorus", "");
    studio.takes.auditioningTake = false;
    EXPECT_EQ (sectionBrief (session.song, "chorus"), "keep the hats sparse");
    EXPECT_EQ (lastStatus(), studio::SongSession::standGuardText);
}

TEST_F (ProducerDeskFixture, TheHandSelectionRidesEveryAskAndTheBlocksSummaryIsSaid)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    desk.bindSelectionContext();
    auto& sel = studio.currentSelection;
    sel.laneSelection = { 1 };
    sel.trackSelectionOn = true;
    sel.noteSelection[0] = { 0, 2 };
    const auto ui = studio.askContext.snapshot();
    EXPECT_EQ (ui.selectedTracks, std::set<int> { 1 });
    EXPECT_TRUE (ui.trackSelectionLive);
    const std::map<int, std::set<int>> notes { { 0, { 0, 2 } } };
    EXPECT_EQ (ui.blockNotes, notes);
    EXPECT_TRUE (ui.blockClips.empty());
    sel.trackSelectionOn = false;
    EXPECT_FALSE (studio.askContext.snapshot().trackSelectionLive);

    // The lanes' notes toggled: the block's summary on the status line.
    const auto said = selectionSummaryText (notes, {});
    ASSERT_TRUE (said.isNotEmpty());
    desk.blockToggled();
    EXPECT_EQ (lastStatus(), said);
}

// The console's part that follows the window: the tray takes its place from
// the window's layout each time the window is laid out, shown only beside
// the shown transcript; the routing lamp's own check answers as the sidecar
// would and reads Send, the status line and the glow back.
TEST_F (ProducerDeskFixture, TheTrayFollowsTheWindowsLayoutAndTheLampsOwnCheckPasses)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    studio.agent.exchangeDir = root.getChildFile ("agent/ipc"); // where the sidecar's answers land
    ChatPanel chat { studio };
    desk.bindTranscript (chat);
    juce::Component window;
    window.addChildComponent (chat);
    HeaderControls h;
    bool secondLit = false;
    chat::ConsoleSeams seams;
    seams.window = &window;
    seams.trayArea = [&window] { return juce::Rectangle<int> (0, window.getHeight() - 30, window.getWidth() / 2, 30); };
    actions.routeGlowHook = [this, &secondLit] { secondLit = actions.askTargetLit (true, "bass"); };
    bindHeader (h, std::move (seams));

    // Rows: the transcript shown or not, the window's size; the tray's place and whether it shows.
    struct Case
    {
        bool chatShown;
        int w, h;
        juce::Rectangle<int> tray;
        bool shown;
    } cases[] = {
        { true, 800, 600, { 0, 570, 400, 30 }, true },
        { false, 900, 500, { 0, 470, 450, 30 }, false },
        { true, 1000, 700, { 0, 670, 500, 30 }, true },
        { true, 0, 0, { 0, -30, 0, 30 }, false }, // no room: placed, never shown
    };
    for (const auto& c : cases)
    {
        chat.setVisible (c.chatShown);
        window.setSize (c.w, c.h);
        EXPECT_EQ (h.tray.getBounds(), c.tray) << c.w;
        EXPECT_EQ (h.tray.isVisible(), c.shown) << c.w;
    }

    const auto line = desk.routeLampSelfTest ({ [this] { return lastStatus(); }, [&secondLit] { return secondLit; } });
    EXPECT_EQ (line, "[routelamp] instant=1 cloud=1 stale_ignored=1 glow=1,1 ok=1");
    EXPECT_EQ (h.send.getButtonText(), "Send") << "the last answer was stale: Send as it was";
    EXPECT_FALSE (desk.routePreview.enabled) << "the check ends with the preview off";
    desk.unbindTranscript();
}

// Without a seam of the window's, the ask box's text goes into the desk's own
// talkback and is sent from there: the request in the exchange folder.
// (The sent box empties, so the request is what shows it went through.)
TEST_F (ProducerDeskFixture, TheAskBoxSendsThroughTheDesksOwnTalkback)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    HeaderControls h;
    bindHeader (h);
    desk.bindTalkback();
    GrowPromptBox box;
    juce::ToggleButton lab;
    desk.bindPrompt (box, &lab, {});

    h.askOpen = true;
    h.ask.setVisible (true);
    h.ask.setText ("why is the bass so loud?");
    h.ask.onReturnKey();
    EXPECT_FALSE (h.askOpen);
    const auto request = juce::JSON::parse (ipc.getChildFile ("request.json"));
    EXPECT_EQ (request["type"].toString(), "prompt");
    EXPECT_TRUE (request["text"].toString().contains ("why is the bass so loud?")) << request["text"].toString();
}

// A run's busy state is the agent hooks' own: every desk that looks busy
// while the producer runs reads it, and each looks idle again at the run's end.
TEST_F (ProducerDeskFixture, ARunsBusyStateShowsOnEveryDeskThatReadsItAndClearsAtItsEnd)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    juce::Component window;
    window.setSize (1200, 800);
    HeaderControls h;
    chat::ConsoleSeams console;
    console.window = &window;
    bindHeader (h, std::move (console));
    desk.bindTalkback();
    GrowPromptBox box;
    juce::ToggleButton lab;
    desk.bindPrompt (box, &lab, {});
    studio::addDefaultMenus (studio.commandTable);
    desk.registerCommands (studio.commandTable);
    desk.showAgentConsole();
    ASSERT_NE (desk.agentConsole, nullptr);
    ChatPanel chat { studio };
    chat::TakeCardsFlow flow { studio, chat, cards };
    ProposalDeck deck { studio };
    int layouts = 0;
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });

    juce::uint32 now = 50000;
    theme::setClockForTesting ([&now] { return now; });
    struct ClockBack
    {
        ~ClockBack() { theme::setClockForTesting ({}); }
    } clockBack;
    const auto* stopRun = studio.commandTable.findMenuEntry ("agent.stopRun");
    ASSERT_TRUE (stopRun != nullptr && stopRun->enabled != nullptr);
    struct Look
    {
        bool busy;
        const char* send;
    };
    auto expectLook = [&] (const Look& look, const char* when)
    {
        EXPECT_EQ (studio.agentHooks.run.busy, look.busy) << when;
        if (look.send != nullptr) // the button's first text is the window's
        {
            EXPECT_EQ (h.send.getButtonText(), juce::String (look.send)) << when;
        }
        EXPECT_EQ (stopRun->enabled(), look.busy) << when;
        EXPECT_EQ (desk.agentConsole->isRunActive(), look.busy) << when;
        deck.runClockShown = true;
        chat::followTakeStand (deck, flow, studio);
        EXPECT_EQ (deck.runClockShown, look.busy) << when; // the deck's clock only while a run goes
    };
    expectLook ({ false, nullptr }, "before the run");

    studio.agentHooks.showRunning (true);
    expectLook ({ true, "Stop" }, "while the run goes");
    EXPECT_EQ (studio.agentHooks.run.startMs, 50000);
    // A routing answer keeps Send reading "Stop" while the run goes.
    desk.routeLamp ({ "instant", "mute the bass", {}, "Bass" });
    EXPECT_EQ (h.send.getButtonText(), "Stop");
    // The run shown again later keeps the start the deck's clock counts from.
    now = 61000;
    studio.agentHooks.showRunning (true);
    EXPECT_EQ (studio.agentHooks.run.startMs, 50000);

    studio.agentHooks.showRunning (false);
    expectLook ({ false, "Send" }, "after the run");
    EXPECT_EQ (layouts, 0); // no take on the stand: the deck keeps its place
    // The next run counts from its own start.
    now = 70000;
    studio.agentHooks.showRunning (true);
    EXPECT_EQ (studio.agentHooks.run.startMs, 70000);
    studio.agentHooks.showRunning (false);
}
