// The producer's controls the window owns: the agent console over the
// window, the context tray by the prompt, the routing lamp on the Send
// button and the producer menu (the key dialog and the account menu are the
// producer's desk's, chat/ProducerDesk). The rules
// are the agent link's (studio/AgentControls.h); this file only wires them
// to the window's widgets and state.
#include "mainwindow/MainComponent.h"
#include "commands/KeyHelpOverlay.h"
#include "base/Env.h"
#include "base/UiSettings.h"
#include "editing/SectionCommands.h"
#include "studio/ConsoleActions.h" // the console's actions that report into the chat
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
// Keeps the console and the tray placed whenever the window is laid out.
// It goes with the window's members, so it takes itself off the window first.
struct LayoutFollower : juce::ComponentListener
{
    LayoutFollower (juce::Component& w, std::function<void()> f) : window (w), follow (std::move (f))
    {
        window.addComponentListener (this);
    }
    ~LayoutFollower() override { window.removeComponentListener (this); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { follow(); }
    juce::Component& window;
    std::function<void()> follow;
};
} // namespace

void MainComponent::wireConsole()
{
    auto& p = actions.producer;
    p.showAgentConsole = [this] { showAgentConsole(); };
    p.showProducerMenu = [this] { showProducerMenu(); };
    p.toggleLoopLab = [this] { toggleLoopLabAction(); };
    p.refreshPins = [this] { refreshPins(); };
    p.briefsChanged = [this] { briefsChangedAction(); };
    p.unpin = [this] (int index)
    {
        if (unpinManual (manualPins, index))
            refreshPins();
    };

    // One model chooser for the header box, the console and the asks.
    // The header box offers the whole list (the Codex entries too) and shows the restored choice.
    const auto& models = actions.models;
    p.showModelItem = [this] (int itemId) { headerBar.toolbar.modelBox.setSelectedId (itemId, juce::dontSendNotification); };
    headerBar.toolbar.modelChoices = models.list;
    headerBar.toolbar.modelBox.clear (juce::dontSendNotification);
    for (size_t i = 0; i < models.list.size(); ++i)
        headerBar.toolbar.modelBox.addItem (models.list[i].label, (int) i + 1);
    headerBar.toolbar.modelBox.setSelectedId (models.itemForChoice(), juce::dontSendNotification);
    agentLink.switchModel = [this] (const juce::String& id) { actions.setModelChoice (id, true); };
    // Every ask carries the chosen model, the seed, the genre and the Loop Lab's state.
    if (! agentLink.askOptions)
        agentLink.askOptions = [this]
        {
            AskOptions o;
            o.modelChoice = actions.modelChoice;
            for (const auto& e : actions.models.list)
                o.modelList.emplace_back (e.label, e.id);
            o.skeletonSeed = headerBar.toolbar.seedButton.getToggleState();
            o.genreText = headerBar.toolbar.genreBox.getText();
            o.genreSource = actions.genreSource;
            o.loopLabOn = headerBar.toolbar.labButton.getToggleState();
            for (auto* chip : headerBar.toolbar.labChips)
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
        actions.setModelChoice (actions.modelChoice == fableModel ? juce::String() : juce::String (fableModel), true);
    });

    // The settings plate's rows come from the Settings menu itself, so the two never disagree.
    settingsVault.itemSource = [this] { return collectRoomRows(); }; // recorded from the menu's build (MainMenuWiring.cpp)

    // The agent's own login and the key dialog (the producer's desk).
    chat::AccountSeams accountSeams;
    accountSeams.accountButton = &headerBar.acctButton;
    accountSeams.dialogOwner = this;
    accountSeams.keepDialog = [this] (juce::AlertWindow& dialog) { dialogs.keep (dialog); };
    producerDesk.bindAccount (std::move (accountSeams));

    // The context tray.
    addChildComponent (contextTray);
    contextTray.onUnpin = [this] (int index) { actions.unpinAction (index); };
    contextTray.onDrop = [this] (const juce::String& key, const juce::String& value)
    {
        if (addManualPin (manualPins, key + "|" + value))
        {
            logLine ("[ui] pinned to context: " + value);
            refreshPins();
        }
    };
    contextTray.trackColour = [this] (int index) -> std::optional<juce::Colour>
    {
        if (! juce::isPositiveAndBelow (index, (int) session.song.tracks.size()))
            return std::nullopt;
        return mivodaw::trackColour (session.song.tracks[(size_t) index], index);
    };
    studio.askContext.contributors.push_back ([this] (UiSelection& ui) { ui.pins = manualPins; });

    // The routing preview: the lamp reads the server's answers.
    routePreview.nowMs = [] { return juce::Time::getMillisecondCounter(); };
    routePreview.log = studio.statusLine.logger();
    agentLink.parsePreviewPoll = [this] { pollParsePreview(); };
    agentLink.runStarted = [this] { routePreview.route = {}; };
    agentLink.pinsRefresh = [this] { refreshPins(); };

    producerLayoutFollower = std::make_unique<LayoutFollower> (*this, [this]
    {
        contextTray.setBounds (bodyLayout.contextTray);
        contextTray.setVisible (chatPanel.isVisible() && ! bodyLayout.contextTray.isEmpty());
        layoutAgentConsole();
    });
}

//==============================================================================
void MainComponent::showAgentConsole()
{
    if (agentConsole != nullptr)
        return closeAgentConsole();

    commands::frostPictureOf (*this, consoleFrost); // the picture the key help shares

    agentConsole = std::make_unique<AgentConsole>();
    auto& c = *agentConsole;
    c.backdrop = consoleFrost.frost.isValid() ? &consoleFrost.frost : nullptr;

    juce::StringArray labels;
    for (const auto& e : actions.models.list)
        labels.add (e.label);
    c.setModels (labels, actions.models.itemForChoice() - 1);
    c.loadPersonas (paths.below ("agent/personas.json"), agentLink.requests.persona, paths.root);

    c.isAlive = [this] { return agentLink.sidecar.up; };
    c.isRunActive = [this] { return agentBusy; };
    c.isMock = [this] { return agentLink.mockAgent; };
    c.isSkeletonSeed = [this] { return headerBar.toolbar.seedButton.getToggleState(); };
    c.isLoopLab = [this] { return headerBar.toolbar.labButton.getToggleState(); };
    c.isAccountArmed = [this] { return producerDesk.account.armed(); };
    c.canStop = [this] { return agentBusy; };
    c.hasCrashLog = [this] { return agentLink.hasCrashLog(); };
    c.modelLabel = [this] { return actions.models.label(); };
    c.genreLabel = [this]
    {
        const auto text = headerBar.toolbar.genreBox.getText().trim();
        return text.isEmpty() ? juce::String ("(auto)") : text;
    };

    c.onModelPicked = [this] (int index)
    {
        if (juce::isPositiveAndBelow (index, (int) actions.models.list.size()))
            actions.setModelChoice (actions.models.list[(size_t) index].id, true);
    };
    c.onPersonaPicked = [this] (const juce::String& key, const juce::String& label)
    {
        studio::personaChangedAction (agentLink.requests, key, label); // every request names it (none for "default")
    };
    c.onMock = [this] { agentLink.sidecar.restart (true); };
    c.onSkeletonSeed = [this] { skeletonSeedFlip(); };
    c.onLoopLab = [this] { loopLabFlip(); };
    c.onCrate = [this] { actions.showCrate(); };
    c.onChats = [this] { actions.showConvsMenu(); };
    c.onApiKey = [this]
    {
        closeAgentConsole();
        promptForKey();
    };
    c.onAccount = [this] (juce::Component& anchor) { showAcctMenu (&anchor); };
    c.onRestart = [this] { agentLink.sidecar.restart (false); };
    c.onStop = [this] { studio::stopRunAction (agentLink.exchangeDir); };
    c.onCrashLog = [this] { agentLink.openCrashLog (base::fileOpener()); };
    c.onConstitution = [this] { studio::openConstitutionAction (paths.root, base::fileOpener(), [this] { closeAgentConsole(); }); };
    c.onMorningReport = [this] { studio::showMorningReportAction (paths.root, [this] { closeAgentConsole(); }); };
    c.onClose = [this] { closeAgentConsole(); };

    addAndMakeVisible (c);
    c.setBounds (getLocalBounds());
    layoutAgentConsole();
    c.setAccountState();
    c.toFront (true);
    if (c.isShowing())
        c.grabKeyboardFocus();
    c.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&c, c.getBounds(), 1.0f, 150, false, 1.0, 0.0);
    headerBar.gearButton.repaint();
}

void MainComponent::layoutAgentConsole()
{
    if (agentConsole == nullptr)
        return;
    agentConsole->setBounds (getLocalBounds());
    agentConsole->anchor = agentConsole->getLocalArea (this, headerBar.gearButton.getBounds());
    agentConsole->resized();
}

void MainComponent::closeAgentConsole()
{
    if (dismissOverlay (std::move (agentConsole)))
        headerBar.gearButton.repaint();
}

//==============================================================================
void MainComponent::skeletonSeedFlip()
{
    auto& seed = headerBar.toolbar.seedButton;
    seed.setToggleState (! seed.getToggleState(), juce::dontSendNotification);
    setUiFlag ("seedSkeleton", seed.getToggleState()); // a broken ui.json is moved aside, never emptied
}

void MainComponent::loopLabFlip()
{
    auto& lab = headerBar.toolbar.labButton;
    lab.setToggleState (! lab.getToggleState(), juce::dontSendNotification);
    if (lab.onClick)
        lab.onClick();
}

void MainComponent::toggleLoopLabAction()
{
    setStatus (loopLabStatus (headerBar.toolbar.labButton.getToggleState()));
    resized();
}

void MainComponent::showProducerMenu()
{
    auto& t = headerBar.toolbar;
    commands::ProducerMenuState s;
    for (auto* v : t.verbButtons)
        s.verbButtons.push_back ({ v->getButtonText(), [v] { v->triggerClick(); } });
    for (auto* c : t.colorButtons)
        s.colorButtons.push_back ({ c->getButtonText(), [c] { c->triggerClick(); } });
    s.genreText = t.genreBox.getText();
    s.skeletonSeedOn = t.seedButton.getToggleState();
    s.loopLabOn = t.labButton.getToggleState();
    s.make = [this] { headerBar.toolbar.makeButton.triggerClick(); };
    s.hum = [this] { headerBar.toolbar.humButton.triggerClick(); };
    s.seedFlip = [this] { skeletonSeedFlip(); };
    s.restyle = [this] { headerBar.toolbar.restyleButton.triggerClick(); };
    s.loopLabFlip = [this] { loopLabFlip(); };
    s.crate = [this] { actions.showCrate(); };
    s.chats = [this] { actions.showConvsMenu(); };
    s.console = [this] { showAgentConsole(); };
    commands::buildProducerMenu (commands::producerMenuItems (s))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&t.producerMenuButton).withMinimumWidth (300));
}

//==============================================================================
// One row per item of the Settings menu: its section captions as headings,
// its sub-menus as rows that open them, every other item with its action,
// enabled flag, tick (the lamp) and key hint.
std::vector<SettingsVault::Item> MainComponent::settingsPlateItems()
{
    std::vector<SettingsVault::Item> rows;
    const auto menu = getMenuForIndex (5, "Settings");
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator || item.text.isEmpty())
            continue;
        SettingsVault::Item row;
        row.label = item.text;
        row.isHeader = item.isSectionHeader;
        row.hasMenu = item.subMenu != nullptr;
        if (row.hasMenu)
            row.menu = *item.subMenu;
        row.enabled = row.isHeader || row.hasMenu || item.isEnabled;
        row.lit = ! row.isHeader && item.isTicked;
        row.value = item.shortcutKeyDescription;
        row.action = item.action;
        rows.push_back (std::move (row));
    }
    return rows;
}

void MainComponent::addPersonaMenu (juce::PopupMenu& menu)
{
    juce::PopupMenu personas;
    // A broken, missing or outsized file gives an empty submenu (the console says why).
    for (const auto& p : readPersonas (paths.below ("agent/personas.json"), paths.root))
    {
        juce::PopupMenu::Item item (personaMenuText (p));
        item.isTicked = p.key == agentLink.requests.persona;
        item.action = [this, p]
        {
            agentLink.requests.persona = p.key;
            logLine (personaPickedLine (p.label));
        };
        personas.addItem (std::move (item));
    }
    menu.addSectionHeader ("THE BRAIN");
    menu.addSubMenu ("Persona (behavioral contract)", personas);
}

//==============================================================================
UiSelection MainComponent::pinSelection() const { return studio.askContext.snapshot(); }

void MainComponent::refreshPins()
{
    auto automatic = automaticPins (session.song, studio.songOnShow(), pinSelection(), rollTrackIndex);
    // The tray's pins are merged again only when the manual or the automatic
    // ones moved; the tray keeps what it was last given.
    auto& made = pinsMadeFrom;
    if (! made.valid || automatic != made.automatic || manualPins != made.manual)
    {
        made = { manualPins, std::move (automatic), true };
        contextTray.setShownPins (mergedPins (made.manual, made.automatic));
    }
    if (base::envIsSet ("MIVODAW_SNAP_PINS"))
    {
        std::printf ("%s\n", pinsSnapLine (contextTray.shownPins).toRawUTF8());
        std::fflush (stdout);
    }
}

//==============================================================================
void MainComponent::routeLamp (const RouteAnswer& answer)
{
    const auto lamp = routePreview.lamp (answer, agentBusy);
    if (lamp.litChanged)
        showRouteGlow();
    if (! lamp.look)
        return;
    auto& send = headerBar.toolbar.sendButton;
    send.setButtonText (lamp.look->sendText);
    if (lamp.look->green)
    {
        send.setColour (juce::TextButton::buttonColourId, theme::green.withAlpha (0.3f));
        send.setColour (juce::TextButton::textColourOffId, theme::green);
    }
    else
    {
        send.removeColour (juce::TextButton::buttonColourId);
        send.removeColour (juce::TextButton::textColourOffId);
    }
    send.setTooltip (lamp.look->tooltip);
    if (lamp.look->status)
        setStatus (*lamp.look->status);
}

// Each lane whose track the last instant route names glows; only lanes whose
// flag changed are repainted.
void MainComponent::showRouteGlow()
{
    const auto& tracks = session.song.tracks;
    for (auto* lane : lanes)
    {
        const bool valid = juce::isPositiveAndBelow (lane->trackIndex, (int) tracks.size());
        const bool lit = routePreview.laneLit (valid, valid ? tracks[(size_t) lane->trackIndex].name : juce::String());
        if (lane->askTarget != lit)
        {
            lane->askTarget = lit;
            lane->repaint();
        }
    }
}

void MainComponent::pollParsePreview()
{
    routePreview.exchangeDir = agentLink.exchangeDir;
    routePreview.enabled = agentLink.parsePreviewOn || routePreview.enabled;
    for (const auto& answer : routePreview.poll (session.songName, promptBox.getText()))
        routeLamp (answer);
}

juce::String MainComponent::routeLampSelfTest()
{
    routePreview.exchangeDir = agentLink.exchangeDir;
    RouteLampProbe probe;
    probe.apply = [this] (const RouteAnswer& a) { routeLamp (a); };
    probe.sendText = [this] { return headerBar.toolbar.sendButton.getButtonText(); };
    probe.status = [this] { return headerBar.statusLabel.getText(); };
    probe.laneCount = [this] { return (int) session.song.tracks.size(); };
    probe.secondLaneLit = [this] { return lanes.size() > 1 && lanes[1]->askTarget; };
    const auto line = mivodaw::routeLampSelfTest (routePreview, probe);
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
    return line;
}

//==============================================================================
void MainComponent::setSectionBrief (const juce::String& section, const juce::String& text)
{
    editing::EditContext ctx { session, laneBinder.selection };
    editing::setSectionBrief (ctx, section, text);
    views.ruler.repaint();
}

void MainComponent::briefsChangedAction()
{
    commitRulerSections(); // the ruler's marker edits (MainRulerWiring.cpp)
}
