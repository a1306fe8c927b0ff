#include "chat/ProducerDesk.h"
#include "base/ActivitySink.h"
#include "base/FileOpener.h"
#include "chat/CandidateChips.h"
#include "chat/CardPulse.h"
#include "chat/ConversationReplay.h"
#include "chat/Conversations.h"
#include "studio/ChatSink.h"
#include "studio/AgentRowRules.h"
#include "studio/ConnectorRoutes.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace mivodaw::chat
{
ProducerDesk::ProducerDesk (studio::Studio& s, studio::WindowActions& a, const studio::CardIndex<juce::Component>& cards, ConnectorBay& bay)
    : studio (s), actions (a), chatCards (cards), connectorBay (bay)
{
    actions.askTargetLit = [this] (bool validTrack, const juce::String& name) { return routePreview.laneLit (validTrack, name); };
    // The export menu's master item and the palette's prompt side are this desk's work.
    auto& links = actions.panelLinks;
    links.exportMaster = [this] { exportMaster(); };
    links.setPromptText = [this] (const juce::String& text) { setPromptText (text); };
    links.leaveMentions = [this] { leaveMentions(); };
    links.freshLedger = [this] { voiceLedger.reset ({}); };
}

void ProducerDesk::addDuties (studio::Pulse& pulse)
{
    addParsePreview (pulse);
    addCardPulse (pulse);
    addPinsDuty (pulse);
    addConnectorJob (pulse);
}

void ProducerDesk::addCardPulse (studio::Pulse& pulse)
{
    pulse.add ("chat cards", studio::Pulse::everyTick(), [this] (juce::uint32 now) { animateChatCards (chatCards, now); });
}

//==============================================================================
void ProducerDesk::bindTranscript (ChatPanel& chat)
{
    chatPanel = &chat;
    studio::setChatSink (&chat);
    activitySink().setTargets ([&chat] (int kind, const juce::String& text, const juce::StringArray& items) { chat.addLine (kind, text, items); },
                               [&chat] (const juce::String& line) { chat.logLine (line); });
    // The header's status dot: not green while the producer is down.
    studio.agent.sidecar.showOffline = [&chat] (bool offline)
    {
        chat.offline = offline;
        chat.repaint();
    };
}

void ProducerDesk::unbindTranscript()
{
    studio.agent.sidecar.showOffline = nullptr;
    activitySink().setTargets ({}, {});
    if (chatPanel != nullptr && studio::chatSink() == chatPanel)
        studio::setChatSink (nullptr);
}

void ProducerDesk::bindCandidates()
{
    studio.agent.candidatesPoll = [this, file = candidatesFile (studio.paths.root)]
    {
        auto& agent = studio.agent;
        const auto found = agent.tools.candidates.poll (file, studio.songSession.songName, [this] (const juce::String& line) { studio.logLine (line); });
        if (! found || chatPanel == nullptr)
            return;
        auto card = std::make_unique<CandidateChips>();
        card->query = found->query;
        for (const auto& o : found->options)
            card->candidates.push_back ({ o.track, o.why, o.score, {} });
        card->onPick = [&agent] (const CandidateChips::Candidate& c)
        {
            agent.requests.answerLane (c.track, (double) juce::Time::currentTimeMillis() / 1000.0);
        };
        chatPanel->addCard (std::move (card), CandidateChips::wantedHeight);
    };
}

void ProducerDesk::bindConversations (TakeCardsFlow& flow, ConversationSeams seams)
{
    takeCards = &flow;
    conversations = std::move (seams);
    // The take desk's verdict reaches the cards it settles and the rack card its record keeps.
    auto& links = actions.panelLinks;
    links.settleTakeCards = [&flow] (int verdict) { flow.settle (verdict); };
    links.liveRackCard = [&flow] { return flow.liveRack(); };
    actions.conversationsMenu = [this] { showConversationsMenu(); };
    auto& hooks = studio.songSession.hooks;
    hooks.showSongName = [this, shown = std::move (hooks.showSongName)] (const juce::String& name)
    {
        if (shown)
            shown (name);
        loadConversation();
    };
}

void ProducerDesk::showConversationsMenu()
{
    const auto folder = studio.paths.below ("songs/.chat");
    const auto& songName = studio.songSession.songName;
    const auto list = conversationItems (folder, songName);
    juce::PopupMenu menu;
    for (const auto& item : conversationsMenu (songName, list, studio.agent.requests.conversationId, studio.takes.hasPendingTake))
    {
        if (item.kind == ConversationMenuItem::header)
            menu.addSectionHeader (item.text);
        else if (item.kind == ConversationMenuItem::separator)
            menu.addSeparator();
        else
            menu.addItem (item.result, item.text, item.enabled, item.ticked);
    }
    juce::WeakReference<ProducerDesk> desk (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (conversations.menuAnchor), [desk, list] (int result)
    {
        if (desk == nullptr)
            return;
        if (const auto id = conversationForResult (result, list, juce::Time::currentTimeMillis()))
            desk->switchConversation (*id);
    });
}

void ProducerDesk::switchConversation (const juce::String& id)
{
    auto& current = studio.agent.requests.conversationId; // every request carries it
    if (id == current)
        return;
    if (studio.takes.hasPendingTake)
    {
        studio.logLine (AgentVerbs::pendingTakeLine);
        return;
    }
    current = id;
    writeConversationId (studio.paths.below ("songs/.chat"), studio.songSession.songName, id); // a failed write keeps the switch in memory
    loadConversation();
    studio.statusLine.set (id == "main" ? "back to the main conversation" : "fresh conversation - this project's other chats stay saved");
}

// The transcript again from the current conversation's log: a header, the
// newest 60 messages with the frozen runs after the message each belongs to,
// then the live take's cards when a take streams or waits. The asks refill
// the prompt history.
void ProducerDesk::loadConversation()
{
    const bool firstLoad = loadedChatSong.isEmpty();
    const auto& songName = studio.songSession.songName;
    loadedChatSong = songName;
    auto& id = studio.agent.requests.conversationId;
    id = readConversationId (studio.paths.below ("songs/.chat"), songName);
    const auto replay = replayConversation (*chatPanel, *takeCards, studio.paths.root, songName, id, firstLoad);
    actions.panelLinks.call (actions.panelLinks.refillPromptHistory, replay.asks);
    if (replay.replayed && (studio.takes.takeStreaming || studio.takes.hasPendingTake))
        takeCards->refreshWithHeldNotes(); // the take's cards after the replayed lines
    if (replay.skipped > 0)
        studio.logLine ("[ui] skipped " + juce::String (replay.skipped) + " unreadable lines of this conversation");
}

//==============================================================================
void ProducerDesk::bindAccount (AccountSeams seams)
{
    accountSeams = std::move (seams);
    auto& p = actions.producer;
    p.promptForKey = [this] { promptForKey(); };
    p.showAcctMenu = [this] { showAcctMenu (nullptr); };
    p.refreshAccountState = [this] { refreshAccountState(); };
    // The agent's own login: the header button reads the files.
    account.startProcess = startDetachedProcess;
    refreshAccountState();
}

void ProducerDesk::refreshAccountState()
{
    const bool armed = account.armed();
    if (auto* button = accountSeams.accountButton)
    {
        button->setButtonText (accountButtonText (armed));
        button->setTooltip (accountButtonTooltip (armed));
    }
}

void ProducerDesk::showAcctMenu (juce::Component* anchor)
{
    refreshAccountState();
    const bool armed = account.armed();
    juce::PopupMenu menu;
    menu.addSectionHeader (accountMenuHeading (armed));
    menu.addItem (1, accountLogInItem (armed));
    menu.addItem (2, accountLogOutItem, armed);
    juce::WeakReference<ProducerDesk> desk (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor != nullptr ? anchor : accountSeams.accountButton),
                        [desk] (int result)
                        {
                            if (desk == nullptr || result == 0)
                                return;
                            const auto status = result == 1 ? desk->account.logIn() : desk->account.logOut();
                            desk->refreshAccountState();
                            desk->studio.statusLine.set (status);
                        });
}

void ProducerDesk::promptForKey()
{
    auto* dialog = new juce::AlertWindow (keyDialogTitle, keyDialogMessage, juce::MessageBoxIconType::NoIcon, accountSeams.dialogOwner);
    dialog->addTextEditor ("key", {}, "sk-ant-...", true);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::WeakReference<ProducerDesk> desk (this);
    juce::Component::SafePointer<juce::AlertWindow> box (dialog);
    // The dialog deletes itself once answered; closing the window deletes it
    // first, and the answer then arrives as 0 with both gone.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([desk, box] (int result)
    {
        if (desk == nullptr || box == nullptr || result != 1)
            return;
        // The key goes from the field to the file and nowhere else.
        const auto outcome = applyKeyDialog (desk->studio.paths.root, result, box->getTextEditorContents ("key"));
        if (outcome.logLine.isNotEmpty())
            desk->studio.logLine (outcome.logLine);
        if (outcome.restartAgent)
        {
            auto& sidecar = desk->studio.agent.sidecar;
            sidecar.started = true;
            sidecar.process.kill();
            sidecar.launch();
        }
    }), true);
    if (accountSeams.keepDialog)
        accountSeams.keepDialog (*dialog);
}

//==============================================================================
void ProducerDesk::bindGenreAndVerbs (TalkbackRow row, TalkbackSeams seams)
{
    talkbackRow = row;
    talkback = std::move (seams);
    if (auto* window = talkback.window)
    {
        if (! talkback.seat)
            talkback.seat = [window] (juce::Component& c, bool shown)
            {
                if (shown)
                    window->addAndMakeVisible (c);
                else
                    window->addChildComponent (c);
            };
        if (! talkback.askClosed)
            talkback.askClosed = [window]
            {
                if (window->isShowing())
                    window->grabKeyboardFocus();
                window->repaint();
            };
    }
    auto& t = talkbackRow;
    auto& genreBox = *t.genreBox;
    talkback.seat (genreBox, true);
    for (const auto& item : studio::genreBoxItems (studio.paths.below ("agent/genres.json"), studio.paths.root))
        genreBox.addItem (item.text, item.id);
    genreBox.setSelectedId (1, juce::dontSendNotification);
    genreBox.setTitle ("Genre");
    genreBox.setComponentID ("genre");
    genreBox.setTooltip ("genre: the agent picks from your ask and this box follows its pick - hand-pick to PIN a "
                         "preference for style-open asks ((auto) = unpinned)");
    genreBox.onChange = [this, &genreBox] { actions.setSongGenreAction (genreBox.getSelectedId(), genreBox.getText()); };

    for (auto* b : { t.makeButton, t.humButton, t.restyleButton })
        talkback.seat (*b, true);
    t.makeButton->setComponentID ("primary");
    t.makeButton->setTooltip ("MAKE: turn the selected track's AUDIO into editable MIDI (the opposite of HUM; zero tokens). "
                              "shift+click = SPECTRAL CAPTURE: reconstruction MIDI + byte-exact residual "
                              "(docs/SPECTRAL_CAPTURE.md)");
    t.makeButton->onClick = [this] { actions.audioToMidiButtonAction(); };
    t.humButton->setTooltip ("sing a wordless topline over the lead (zero tokens)");
    t.humButton->onClick = [this] { actions.humToplineAction(); };
    actions.currentTrack = [this] { return studio.currentSelection.pointedTrack; };
    // The kept jam take was sent: its "-> Song" button leaves the layout.
    studio.agentHooks.onKeptJamCleared = [this] { studio.viewState.layout.relayout(); };

    // MAKE A TRACK and RESTYLE read the song's genre box.
    studio.agent.verbs.genreId = [&genreBox] { return genreBox.getSelectedId(); };
    studio.agent.verbs.genreText = [&genreBox] { return genreBox.getText(); };
    for (const auto& row : studio::verbRows())
    {
        auto* b = t.verbButtons->add (new juce::TextButton (row.caption));
        b->setTooltip (row.hint);
        b->onClick = [this, row] { actions.zeroTokenVerbAction (row.verb, row.caption, row.landsAsProposal); };
        talkback.seat (*b, true);
    }
    for (const auto& row : studio::colourRows())
    {
        auto* b = t.colorButtons->add (new juce::TextButton (row.caption));
        b->setTooltip (row.hint);
        b->onClick = [this, row] { actions.colorVerbAction (row.word, row.caption); };
        talkback.seat (*b, true);
    }
    t.restyleButton->setTooltip ("RESTYLE: morph THIS song to the genre picked in the genre box - every note stays, the "
                                 "sound and feel swap (zero tokens)");
    t.restyleButton->onClick = [this, &genreBox] { actions.restyleVerbAction (genreBox.getSelectedId(), genreBox.getText()); };
}

void ProducerDesk::bindTalkback()
{
    auto& t = talkbackRow;
    auto& ask = *t.askBox;
    ask.setMultiLine (false);
    ask.setFont (theme::uiFont (13.0f));
    ask.setTextToShowWhenEmpty ("ask about the selection...", theme::textFaint);
    ask.setColour (juce::TextEditor::backgroundColourId, theme::base4.withAlpha (0.96f));
    ask.setColour (juce::TextEditor::outlineColourId, theme::lilac.withAlpha (0.7f));
    ask.setColour (juce::TextEditor::focusedOutlineColourId, theme::lilac);
    talkback.seat (ask, false);
    ask.onReturnKey = [this, &ask]
    {
        const auto text = studio::askTextToSend (ask.getText());
        closeAskBox();
        if (text.isNotEmpty())
        {
            // The ask leaves through the talkback.
            if (talkback.setPromptText)
                talkback.setPromptText (text);
            else if (promptBox != nullptr)
                setPromptText (text);
            actions.sendPrompt (0);
        }
    };
    ask.onEscapeKey = [this] { closeAskBox(); };
    ask.onFocusLost = [this] { closeAskBox(); };

    talkback.seat (*t.sendButton, true);
    t.sendButton->setComponentID ("primary");
    t.sendButton->setTooltip ("send to the producer  -  enter");
    t.sendButton->onClick = [this] { actions.sendPrompt (1); };
    talkback.seat (*t.attachButton, true);
    t.attachButton->setTooltip ("attach files to the chat - ANY type becomes producer context (docs, tables, midi, scores, "
                                "images, audio w/ ears numbers)");
    t.attachButton->onClick = [this] { actions.attachFilesAction(); };
}

void ProducerDesk::askAboutSelectedNotes()
{
    studio::InlineAskInput in;
    in.song = &studio.songSession.song;
    in.block = &studio.currentSelection.noteSelection;
    if (talkback.window != nullptr)
    {
        in.windowWidth = talkback.window->getWidth();
        in.windowHeight = talkback.window->getHeight();
        actions.panelLinks.placeAsk (*talkback.window, in); // the roll and the lanes each say where they stand
    }
    const auto ask = studio::inlineAskFor (in);
    studio.statusLine.set (ask.status);
    if (! ask.open || talkbackRow.askBox == nullptr)
        return;
    auto& box = *talkbackRow.askBox;
    box.clear();
    box.setBounds (ask.bounds);
    box.setVisible (true);
    box.toFront (false);
    box.grabKeyboardFocus();
    *talkbackRow.askOpen = true;
    if (auto* window = box.getParentComponent())
        window->repaint();
}

void ProducerDesk::closeAskBox()
{
    if (talkbackRow.askOpen == nullptr || ! *talkbackRow.askOpen)
        return;
    *talkbackRow.askOpen = false;
    talkbackRow.askBox->setVisible (false);
    if (talkback.askClosed)
        talkback.askClosed();
}

// An attachment opens in the desktop's viewer through the file opener: the
// path is one argument of xdg-open, never a shell word, and an executable
// file is never started (its folder is shown instead).
void ProducerDesk::openAttachment (const juce::File& file)
{
    if (file.exists())
        base::fileOpener().open (file);
    studio.statusLine.set ("opened " + file.getFileName() + " (system viewer)");
}

//==============================================================================
void ProducerDesk::bindConnectors (ConnectorSeams seams)
{
    connectors = std::move (seams);
    auto& session = studio.songSession;
    auto& h = studio.agent.tools.connectors.hooks;
    h.logLine = studio.statusLine.logger();
    h.showStatus = studio.statusLine.setter();
    h.notify = studio.statusLine.notifier();
    h.openSongHasTracks = [&session] { return session.songName.isNotEmpty() && ! session.song.tracks.empty(); };
    h.openSong = [&session] (const juce::File& f) { session.loadSong (f); };
    h.reveal = [] (const juce::File& f) { return base::fileOpener().reveal (f); };

    auto& media = studio.agent.tools.media;
    media.showStatus = h.showStatus;
    media.notify = h.notify;

    actions.runConnector = [this] (const juce::String& id) { runConnectorAction (id); };
    studio.agentHooks.onStemsImport = [this] { actions.importStemsButtonAction(); }; // the empty chat's BRING A SONG

    connectorBay.setVisible (false);
    connectorBay.onClose = [this] { connectorBay.setVisible (false); };
    connectorBay.onPick = [this] (const juce::String& id) { runConnectorAction (id); };
    if (connectors.connectButton != nullptr)
        connectors.connectButton->onClick = [this] { openConnectorBay(); };
    if (connectors.exportButton != nullptr)
        connectors.exportButton->onClick = [this] { actions.exportButtonAction(); }; // the export menu
}

void ProducerDesk::openConnectorBay()
{
    connectorBay.songName = studio.songSession.songName;
    if (connectors.fadeIn)
        connectors.fadeIn (connectorBay);
    else
        connectorBay.setVisible (true);
}

void ProducerDesk::runConnectorAction (const juce::String& id)
{
    connectorBay.setVisible (false);
    const auto d = dispatchConnector (id);
    auto& session = studio.songSession;
    auto& runner = studio.agent.tools.connectors;
    const auto& root = studio.paths.root;
    switch (d.action)
    {
        case ConnectorAction::chooseAndImport:
            chooseAndImport (d.row->chooserTitle, d.row->patterns, d.row->tool);
            break;
        case ConnectorAction::exportTool:
        {
            const auto source = session.prepareExport();
            startExportJob (runner, exporterPlan (root, session.songName, source.songFile, d.tool, d.extension, d.subcommand), source.scratch);
            break;
        }
        case ConnectorAction::exportMidi:
        {
            const auto source = session.prepareExport();
            startExportJob (runner, midiExportPlan (root, session.songName, source.songFile), source.scratch);
            break;
        }
        case ConnectorAction::exportMaster:
            exportMaster();
            break;
        case ConnectorAction::none:
            break;
    }
}

void ProducerDesk::exportMaster()
{
    auto& agent = studio.agent;
    if (agent.exportRunning)
        return;
    auto& session = studio.songSession;
    // After a failed save the copy of the song as it is in the window is what is exported.
    const bool saved = session.saveSongAndJournal();
    const auto plan = planMasterExport (studio.paths.root, session.song, session.songName, session.songFile, studio.engine.mutedTracks,
                                        studio.engine.soloedTracks, ! saved);
    if (startMasterExport (plan, { agent.exportProcess, agent.drainC, agent.exportRunning, agent.exportScratchFile, &agent.exportOutput,
                                   &agent.exportOutputStamp },
                           [this] (const juce::String& l) { studio.logLine (l); })
        && connectors.exportButton != nullptr)
        connectors.exportButton->setEnabled (false);
}

void ProducerDesk::chooseAndImport (const juce::String& title, const juce::String& patterns, const juce::String& tool)
{
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File::getSpecialLocation (juce::File::userHomeDirectory), patterns, true);
    juce::WeakReference<ProducerDesk> safe (this);
    auto done = [safe, tool] (const juce::File& chosen)
    {
        if (safe != nullptr && chosen != juce::File())
            safe->runImport (tool, chosen);
    };
    if (chooseImportFile)
        return chooseImportFile (title, std::move (done));
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
}

void ProducerDesk::runImport (const juce::String& tool, const juce::File& chosen)
{
    auto& runner = studio.agent.tools.connectors;
    if (tool != "stems_import.py")
    {
        startImport (runner, importPlan (studio.paths.root, tool, chosen));
        return;
    }

    juce::PopupMenu menu;
    menu.addSectionHeader ("INSTRUMENTS FOR THIS CONVERSION");
    menu.addItem (1, "RE-RECORDED - every note re-performed by our own instruments");
    menu.addItem (2, "THE RECORD'S OWN - kits sliced from the song itself (A/B reference)");
    juce::WeakReference<ProducerDesk> safe (this);
    auto options = juce::PopupMenu::Options();
    if (connectors.menuArea)
        options = options.withTargetScreenArea (connectors.menuArea());
    else if (auto* window = connectors.window)
    {
        const auto centre = window->localPointToGlobal (window->getLocalBounds().getCentre());
        options = options.withTargetScreenArea ({ centre.x, centre.y, 1, 1 });
    }
    menu.showMenuAsync (options, [safe, tool, chosen] (int result)
    {
        if (safe == nullptr || result == 0)
            return;
        const auto choice = result == 2 ? StemsChoice::recordsOwn : StemsChoice::reRecorded;
        startImport (safe->studio.agent.tools.connectors, importPlan (safe->studio.paths.root, tool, chosen, {}, choice));
    });
}

void ProducerDesk::addConnectorJob (studio::Pulse& pulse)
{
    pulse.add ("connector job", studio::Pulse::everyTick(), [this, &pulse] (juce::uint32)
    {
        auto& agent = studio.agent;
        if (agent.connectorRunning())
        {
            if (pulse.timerTicks % 3 == 0)
                agent.pollImportProgress();
            if (connectors.jobShownInHeader)
                connectors.jobShownInHeader();
        }
        agent.pollConnectorJob();
    });
}
} // namespace mivodaw::chat
