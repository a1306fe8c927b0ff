// The producer's desk, the console's part: the agent console over the
// window, the model box and what every ask carries, the SEED and Lab
// toggles, the context tray and its pins, the routing lamp on the Send
// button. The rules are the agent link's (studio/AgentControls.h); the
// window lends its frosted picture, its overlay close and its lanes' glow.
#include "chat/ProducerDesk.h"
#include "base/Env.h"
#include "base/FileOpener.h"
#include "base/UiSettings.h"
#include "studio/BriefEdits.h"
#include "studio/ConsoleActions.h" // the console's actions that report into the chat
#include "theme/FrostPicture.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cstdio>

namespace mivodaw::chat
{
namespace
{
// Follows the window's layout, and takes itself off the window when the
// desk goes, unless the window went first (a desk bound over another host).
struct LayoutFollower : juce::ComponentListener
{
    LayoutFollower (juce::Component& w, std::function<void()> f) : window (&w), follow (std::move (f))
    {
        w.addComponentListener (this);
    }
    ~LayoutFollower() override
    {
        // The safe pointer turns null once the window is deleted, so the listener is removed only
        // from a window that still exists.
        if (auto* w = window.getComponent())
            w->removeComponentListener (this);
    }
    void componentMovedOrResized (juce::Component&, bool, bool) override { follow(); }
    juce::Component::SafePointer<juce::Component> window;
    std::function<void()> follow;
};
} // namespace

void ProducerDesk::bindConsole (ProducerControls c, ConsoleSeams seams)
{
    // Stored before anything is bound, because the callbacks below reach the controls and seams
    // through the desk each time they run. The controls must therefore live as long as those
    // callbacks can be called.
    controls = c;
    consoleSeams = std::move (seams);
    // Joins the window hidden; the layout follower below shows it once there is an area for it.
    if (consoleSeams.window != nullptr && controls.contextTray != nullptr)
        consoleSeams.window->addChildComponent (*controls.contextTray);
    auto& agent = studio.agent;
    auto& p = actions.producer;
    p.showAgentConsole = [this] { showAgentConsole(); };
    p.showProducerMenu = [this] { showProducerMenu(); };
    p.toggleLoopLab = [this] { toggleLoopLabAction(); };
    p.refreshPins = [this] { refreshPins(); };
    p.unpin = [this] (int index)
    {
        if (unpinManual (manualPins, index))
            refreshPins();
    };

    // One model chooser for the header box, the console and the asks.
    // The header box offers the whole list (the Codex entries too) and shows the restored choice.
    const auto& models = actions.models;
    auto& modelBox = *controls.modelBox;
    // Sent without notification, so that showing a choice is not taken for the user picking one.
    p.showModelItem = [&modelBox] (int itemId) { modelBox.setSelectedId (itemId, juce::dontSendNotification); };
    *controls.modelChoices = models.list;
    modelBox.clear (juce::dontSendNotification);
    // Combo box ids start at 1 because JUCE keeps 0 for no selection: list entry 0 is item 1. The
    // console works with list indexes and subtracts the 1 again.
    for (size_t i = 0; i < models.list.size(); ++i)
        modelBox.addItem (models.list[i].label, (int) i + 1);
    modelBox.setSelectedId (models.itemForChoice(), juce::dontSendNotification);
    agent.switchModel = [this] (const juce::String& id) { actions.setModelChoice (id, true); };
    // Every ask carries the chosen model, the seed, the genre and the Loop Lab's state.
    if (! agent.askOptions)
        agent.askOptions = [this]
        {
            // Filled afresh on each call, so an ask carries the toggles and the genre text as they
            // stand at that moment.
            AskOptions o;
            o.modelChoice = actions.modelChoice;
            for (const auto& e : actions.models.list)
                o.modelList.emplace_back (e.label, e.id);
            o.skeletonSeed = controls.seedButton->getToggleState();
            o.genreText = talkbackRow.genreBox != nullptr ? talkbackRow.genreBox->getText() : juce::String();
            o.genreSource = actions.genreSource;
            o.loopLabOn = controls.labButton->getToggleState();
            // The lit chips are listed whether or not the Lab is on; the flag above travels
            // separately.
            for (auto* chip : *controls.labChips)
                if (chip->getToggleState())
                    o.loopChips.add (chip->getButtonText());
            const auto ui = pinSelection();
            o.loopStart = ui.loopStart;
            o.loopEnd = ui.loopEnd;
            o.heardMeters = studio.songOnShow().meterMap;
            return o;
        };
    studio.commandTable.bind ("agent.fable", [this]
    {
        // Works as a toggle: the first call picks this model, and a call while it is chosen goes
        // back to the empty choice.
        actions.setModelChoice (actions.modelChoice == fableModel ? juce::String() : juce::String (fableModel), true);
    });

    // The context tray.
    auto& tray = *controls.contextTray;
    tray.onUnpin = [this] (int index) { actions.unpinAction (index); };
    tray.onDrop = [this] (const juce::String& key, const juce::String& value)
    {
        // A manual pin is one string, key and value joined by a bar: "track" and "Bass" become
        // "track|Bass". The log line and the refresh follow only when the pin was taken into the
        // list.
        if (addManualPin (manualPins, key + "|" + value))
        {
            studio.logLine ("[ui] pinned to context: " + value);
            refreshPins();
        }
    };
    tray.trackColour = [this] (int index) -> std::optional<juce::Colour>
    {
        const auto& tracks = studio.songSession.song.tracks;
        // A pin can carry an index the session's song has no track for; it then gets no colour
        // instead of reading past the end.
        if (! juce::isPositiveAndBelow (index, (int) tracks.size()))
            return std::nullopt;
        return trackColour (tracks[(size_t) index], index);
    };
    // Adds the manual pins to the selection snapshot. The list is appended to, so binding a second
    // time would leave two contributors.
    studio.askContext.contributors.push_back ([this] (UiSelection& ui) { ui.pins = manualPins; });
    // This copies the callback, so it has to come after onDrop is assigned; a later change to the
    // tray's own callback would not reach it.
    actions.attach.pinned = tray.onDrop; // the drop's own pinning: once per entry, one log line

    // The routing preview: the lamp reads the server's answers.
    routePreview.nowMs = [] { return juce::Time::getMillisecondCounter(); };
    routePreview.log = studio.statusLine.logger();
    agent.parsePreviewPoll = [this] { pollParsePreview(); };
    // Clears the held route when a run starts, so the preview does not carry the previous prompt's
    // answer into it.
    agent.runStarted = [this] { routePreview.route = {}; };
    agent.pinsRefresh = [this] { refreshPins(); };

    // The tray and the console are placed again whenever the window is laid out.
    if (consoleSeams.window != nullptr)
        layoutFollower = std::make_unique<LayoutFollower> (*consoleSeams.window, [this]
        {
            auto& tray = *controls.contextTray;
            // Without a tray area seam the rectangle is empty, which hides the tray below just as
            // a hidden chat panel does.
            const auto area = consoleSeams.trayArea ? consoleSeams.trayArea() : juce::Rectangle<int>();
            tray.setBounds (area);
            tray.setVisible (chatPanel != nullptr && chatPanel->isVisible() && ! area.isEmpty());
            layoutAgentConsole();
        });
}

//==============================================================================
void ProducerDesk::showAgentConsole()
{
    // The same action opens and closes: a call while the console is up closes it and builds
    // nothing.
    if (agentConsole != nullptr)
        return closeAgentConsole();

    agentConsole = std::make_unique<AgentConsole>();
    auto& c = *agentConsole;
    c.backdrop = nullptr;
    if (auto* frost = consoleSeams.frost; frost != nullptr && consoleSeams.window != nullptr)
    {
        // Taken before the console joins the window, so the picture shows what lies behind it. The
        // console only borrows the image by pointer, so the frost seam must outlive it.
        theme::frostPictureOf (*consoleSeams.window, *frost); // the picture the key help shares
        c.backdrop = frost->frost.isValid() ? &frost->frost : nullptr;
    }

    auto& agent = studio.agent;
    const auto& root = studio.paths.root;
    juce::StringArray labels;
    for (const auto& e : actions.models.list)
        labels.add (e.label);
    // Turns the 1-based menu item back into a list index: item 1 becomes 0.
    c.setModels (labels, actions.models.itemForChoice() - 1);
    c.loadPersonas (studio.paths.below ("agent/personas.json"), agent.requests.persona, root);

    // Serves both as the sign of an active run and as the condition for stopping one, so the two
    // cannot disagree. Like the other callbacks here it reads the live state when asked, and a
    // console left open follows changes.
    auto busy = [this] { return studio.agentHooks.run.busy; };
    c.isAlive = [&agent] { return agent.sidecar.up; };
    c.isRunActive = busy;
    c.isMock = [&agent] { return agent.mockAgent; };
    c.isSkeletonSeed = [this] { return controls.seedButton->getToggleState(); };
    c.isLoopLab = [this] { return controls.labButton->getToggleState(); };
    c.isAccountArmed = [this] { return account.armed(); };
    c.canStop = busy;
    c.hasCrashLog = [&agent] { return agent.hasCrashLog(); };
    c.modelLabel = [this] { return actions.models.label(); };
    c.genreLabel = [this]
    {
        const auto text = talkbackRow.genreBox != nullptr ? talkbackRow.genreBox->getText().trim() : juce::String();
        return text.isEmpty() ? juce::String ("(auto)") : text;
    };

    c.onModelPicked = [this] (int index)
    {
        // The index comes from the labels handed over above and is checked against the list as it
        // is now.
        if (juce::isPositiveAndBelow (index, (int) actions.models.list.size()))
            actions.setModelChoice (actions.models.list[(size_t) index].id, true);
    };
    c.onPersonaPicked = [&agent] (const juce::String& key, const juce::String& label)
    {
        studio::personaChangedAction (agent.requests, key, label); // every request names it (none for "default")
    };
    c.onMock = [&agent] { agent.sidecar.restart (true); };
    c.onSkeletonSeed = [this] { skeletonSeedFlip(); };
    c.onLoopLab = [this] { loopLabFlip(); };
    c.onCrate = [this] { actions.showCrate(); };
    c.onChats = [this] { actions.showConvsMenu(); };
    c.onApiKey = [this]
    {
        // The console goes first, so that the key prompt does not open underneath an overlay
        // covering the whole window.
        closeAgentConsole();
        promptForKey();
    };
    // Passes the console's own component for the menu to open at; the Agent menu's item passes
    // null for the same call.
    c.onAccount = [this] (juce::Component& anchor) { showAcctMenu (&anchor); };
    c.onRestart = [&agent] { agent.sidecar.restart (false); };
    c.onStop = [&agent] { studio::stopRunAction (agent.exchangeDir); };
    c.onCrashLog = [&agent] { agent.openCrashLog (base::fileOpener()); };
    c.onConstitution = [this, root] { studio::openConstitutionAction (root, base::fileOpener(), [this] { closeAgentConsole(); }); };
    c.onMorningReport = [this, root] { studio::showMorningReportAction (root, [this] { closeAgentConsole(); }); };
    c.onClose = [this] { closeAgentConsole(); };

    auto& window = *consoleSeams.window;
    // The console must be a child of the window before it is laid out, since the gear's position
    // is converted from the window's coordinates into its own.
    window.addAndMakeVisible (c);
    c.setBounds (window.getLocalBounds());
    layoutAgentConsole();
    c.setAccountState();
    c.toFront (true);
    // JUCE expects a component to be showing when it grabs the focus, which is not so while the
    // window itself is hidden.
    if (c.isShowing())
        c.grabKeyboardFocus();
    // Starts transparent and fades in over 150 ms. The target bounds are the current ones, so only
    // the opacity moves.
    c.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&c, c.getBounds(), 1.0f, 150, false, 1.0, 0.0);
    controls.gearButton->repaint();
}

void ProducerDesk::layoutAgentConsole()
{
    // The layout follower calls this on each move or resize of the window, mostly with no console
    // open.
    if (agentConsole == nullptr)
        return;
    auto& window = *consoleSeams.window;
    agentConsole->setBounds (window.getLocalBounds());
    // The gear's bounds are relative to its parent and are read here as window coordinates, so the
    // gear has to be a direct child of the window for the anchor to land on it.
    agentConsole->anchor = agentConsole->getLocalArea (&window, controls.gearButton->getBounds());
    // Called outright because setBounds lays out again only when the size changes, while the
    // anchor may have moved at the same size.
    agentConsole->resized();
}

void ProducerDesk::closeAgentConsole()
{
    // Hands the console over to the window's dismiss seam, so callers must not touch it
    // afterwards. With no console or no seam nothing happens, and the gear is repainted only when
    // the seam reports true.
    if (agentConsole != nullptr && consoleSeams.dismiss && consoleSeams.dismiss (std::move (agentConsole)))
        controls.gearButton->repaint();
}

//==============================================================================
void ProducerDesk::skeletonSeedFlip()
{
    auto& seed = *controls.seedButton;
    // No click is sent, so the new state has to be saved here, on the next line.
    seed.setToggleState (! seed.getToggleState(), juce::dontSendNotification);
    setUiFlag ("seedSkeleton", seed.getToggleState()); // a broken ui.json is moved aside, never emptied
}

void ProducerDesk::loopLabFlip()
{
    auto& lab = *controls.labButton;
    // The state flips before the handler runs, as with a real click on a toggle button, so a
    // handler that reads the toggle finds the new value. The flip itself stays silent and the
    // handler is called once, by hand.
    lab.setToggleState (! lab.getToggleState(), juce::dontSendNotification);
    if (lab.onClick)
        lab.onClick();
}

void ProducerDesk::toggleLoopLabAction()
{
    // Reads the toggle after it has flipped: the status names the state just entered, not the one
    // left.
    studio.statusLine.set (loopLabStatus (controls.labButton->getToggleState()));
    studio.viewState.layout.relayout(); // the Lab's chips came or went
}

//==============================================================================
std::vector<ProducerMenuItem> ProducerDesk::producerMenuItems()
{
    const auto& row = talkbackRow;
    ProducerMenuState s;
    // Makes one menu entry per button, with the button's own text. The entries keep plain
    // pointers, so the buttons must still exist when an entry is picked.
    auto verbs = [] (juce::OwnedArray<juce::TextButton>* buttons, std::vector<ProducerMenuState::Verb>& into)
    {
        if (buttons != nullptr)
            for (auto* b : *buttons)
                into.push_back ({ b->getButtonText(), [b] { b->triggerClick(); } });
    };
    verbs (row.verbButtons, s.verbButtons);
    verbs (row.colorButtons, s.colorButtons);
    // An item runs what its button runs, as a click of it.
    auto click = [] (juce::Button* b) { return [b] { if (b != nullptr) b->triggerClick(); }; };
    s.genreText = row.genreBox != nullptr ? row.genreBox->getText() : juce::String();
    s.skeletonSeedOn = controls.seedButton->getToggleState();
    s.loopLabOn = controls.labButton->getToggleState();
    s.make = click (row.makeButton);
    s.hum = click (row.humButton);
    // The seed and the Lab go through their flip functions instead of a triggered click, the same
    // ones the console uses.
    s.seedFlip = [this] { skeletonSeedFlip(); };
    s.restyle = click (row.restyleButton);
    s.loopLabFlip = [this] { loopLabFlip(); };
    s.crate = [this] { actions.showCrate(); };
    s.chats = [this] { actions.showConvsMenu(); };
    s.console = [this] { showAgentConsole(); };
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return chat::producerMenuItems (s);
}

void ProducerDesk::showProducerMenu()
{
    // Returns at once; the chosen item's action runs later, from the message loop.
    buildProducerMenu (producerMenuItems())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (controls.producerMenuButton).withMinimumWidth (300));
}

void ProducerDesk::addPersonaMenu (juce::PopupMenu& menu)
{
    juce::PopupMenu personas;
    auto& requests = studio.agent.requests;
    // A broken, missing or outsized file gives an empty submenu (the console says why).
    for (const auto& p : readPersonas (studio.paths.below ("agent/personas.json"), studio.paths.root))
    {
        juce::PopupMenu::Item item (personaMenuText (p));
        // Compared by key, not by label, and read from the file again each time the menu is built.
        item.isTicked = p.key == requests.persona;
        // The persona is captured by value, because the list it comes from is gone by the time an
        // item is picked.
        item.action = [this, p]
        {
            studio.agent.requests.persona = p.key;
            studio.logLine (personaPickedLine (p.label));
        };
        personas.addItem (std::move (item));
    }
    menu.addSectionHeader ("THE BRAIN");
    menu.addSubMenu ("Persona (behavioral contract)", personas);
}

namespace
{
template <typename Sets>
std::map<int, std::set<int>> plainSets (const Sets& perLane)
{
    std::map<int, std::set<int>> out;
    // A lane gets an entry only when it has an index to insert: {2: {0, 3}, 5: {}} comes out as
    // {2: {0, 3}}, without lane 5.
    for (const auto& [lane, indices] : perLane)
        for (const auto i : indices)
            out[lane].insert ((int) i);
    return out;
}
} // namespace

void ProducerDesk::bindSelectionContext()
{
    studio.askContext.contributors.push_back ([this] (UiSelection& ui)
    {
        const auto& sel = studio.currentSelection;
        ui.selectedTracks = sel.laneSelection;
        // Live needs both the selection switched on and at least one lane in it. The lanes above
        // are passed on either way, so a reader has to look at this flag as well.
        ui.trackSelectionLive = sel.trackSelectionOn && ! sel.laneSelection.empty();
        ui.blockNotes = plainSets (sel.noteSelection);
        ui.blockClips = plainSets (sel.clipSelection);
    });
    actions.producer.blockToggled = [this] { blockToggled(); };
    actions.producer.refreshAttachTray = [this] { refreshAttachTray(); };
}

void ProducerDesk::blockToggled()
{
    const auto& sel = studio.currentSelection;
    // Uses the same conversion as the selection contributor, so the summary and an ask describe
    // the same notes and clips.
    studio.agent.selectionSummary (plainSets (sel.noteSelection), plainSets (sel.clipSelection));
}

void ProducerDesk::setSectionBrief (const juce::String& section, const juce::String& text)
{
    studio::setSectionBrief (studio.songSession, section, text);
}

//==============================================================================
UiSelection ProducerDesk::pinSelection() const { return studio.askContext.snapshot(); }

void ProducerDesk::refreshPins()
{
    auto automatic = automaticPins (studio.songSession.song, studio.songOnShow(), pinSelection(), studio.currentSelection.pointedTrack);
    // The tray's pins are merged again only when the manual or the automatic
    // ones moved; the tray keeps what it was last given.
    auto& made = pinsMadeFrom;
    auto& tray = *controls.contextTray;
    // The valid flag forces the first merge, even when both lists are empty and so equal to the
    // initial record.
    if (! made.valid || automatic != made.automatic || manualPins != made.manual)
    {
        // The automatic pins are moved away here, so the merge must read the stored copies and not
        // the local.
        made = { manualPins, std::move (automatic), true };
        tray.setShownPins (mergedPins (made.manual, made.automatic));
    }
    // Prints on each call, also when nothing was merged, and flushes so that a program reading the
    // output gets the line at once.
    if (base::envIsSet ("MIVODAW_SNAP_PINS"))
    {
        std::printf ("%s\n", pinsSnapLine (tray.shownPins).toRawUTF8());
        std::fflush (stdout);
    }
}

void ProducerDesk::followSong()
{
    songFollowed = studio.songSession.listen ([this] (const studio::SongChange& change)
    {
        // Only a switch to another song refreshes here; other kinds of change are ignored by this
        // listener.
        if (change.kind == studio::SongChange::Kind::otherSong)
            refreshPins();
    });
}

//==============================================================================
void ProducerDesk::routeLamp (const RouteAnswer& answer)
{
    // The busy state goes in with the answer, so the lamp can take a run in progress into account.
    // The glow is handled before the early return, because lit lanes can change while the button's
    // look does not, or with no Send button bound.
    const auto lamp = routePreview.lamp (answer, studio.agentHooks.run.busy);
    if (lamp.litChanged)
        actions.showRouteGlow();
    if (! lamp.look || talkbackRow.sendButton == nullptr)
        return;
    auto& send = *talkbackRow.sendButton;
    send.setButtonText (lamp.look->sendText);
    if (lamp.look->green)
    {
        send.setColour (juce::TextButton::buttonColourId, theme::green.withAlpha (0.3f));
        send.setColour (juce::TextButton::textColourOffId, theme::green);
    }
    else
    {
        // Removing the overrides gives the button back its normal colours, which setting a fixed
        // colour would not do after a theme change.
        send.removeColour (juce::TextButton::buttonColourId);
        send.removeColour (juce::TextButton::textColourOffId);
    }
    send.setTooltip (lamp.look->tooltip);
    // The status line is replaced only when the look brings a text; otherwise the last message
    // stays.
    if (lamp.look->status)
        studio.statusLine.set (*lamp.look->status);
}

juce::String ProducerDesk::routeLampSelfTest (const RouteLampReadback& readback)
{
    routePreview.exchangeDir = studio.agent.exchangeDir;
    RouteLampProbe probe;
    // The probe drives the real lamp function and reads back the real button, so the test changes
    // what the user sees.
    probe.apply = [this] (const RouteAnswer& a) { routeLamp (a); };
    probe.sendText = [this] { return talkbackRow.sendButton != nullptr ? talkbackRow.sendButton->getButtonText() : juce::String(); };
    probe.status = readback.status;
    probe.laneCount = [this] { return (int) studio.songSession.song.tracks.size(); };
    probe.secondLaneLit = readback.secondLaneLit;
    // Qualified because the member function has the same name and would be found first.
    const auto line = mivodaw::routeLampSelfTest (routePreview, probe);
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
    return line;
}

void ProducerDesk::pollParsePreview()
{
    auto& agent = studio.agent;
    routePreview.exchangeDir = agent.exchangeDir;
    // Once on, the preview stays enabled here: a later false in the agent's flag does not switch
    // it off.
    routePreview.enabled = agent.parsePreviewOn || routePreview.enabled;
    // One poll can bring several answers. They are applied in order, so a later one can override
    // the button set by an earlier one. With no prompt box the text polled is empty.
    for (const auto& answer : routePreview.poll (studio.songSession.songName, promptBox != nullptr ? promptBox->getText() : juce::String()))
        routeLamp (answer);
}
} // namespace mivodaw::chat
