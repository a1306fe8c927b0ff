// Construction: the members in declaration order, then the logger, the
// palette choice, the level-match preference and the look and feel; then the
// engine (MainEngineSetup.cpp), the wiring (MainWiring.cpp) and the start-up
// sequence (MainStartup.cpp).
#include "mainwindow/MainComponent.h"
#include "host/BoxMonitor.h"
#include "host/AudioDeviceCare.h"
#include "base/AppRoot.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "live/LiveDesk.h"
#include "studio/KeyMap.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;

MainComponent::MainComponent()
    : paths { appRoot() },
      studio (paths),
      session (studio.songSession),
      engineLink (studio.engine),
      takeStand (studio.takes),
      agentLink (studio.agent),
      perfOn (base::envIsSet ("MIVODAW_PERF")),
      earsE2E (base::envIsSet ("MIVODAW_EARS_E2E"))
{
    viewState.setPanel (studio::Panel::mixDock, uiFlag ("mixDock"));
    buildMembers();

    juce::Logger::setCurrentLogger (&quietLogger);
    applyPalettePreferences();
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    producerDesk.bindTranscript (chatPanel); // the transcript receives every line from here on
    setupEngine();
    wireControls();
    wireConnectors();
    wireConsole(); // the producer's console, context tray, key dialog and menus
    wireEditing();
    wireSongSessions(); // the picker, the song lists, drops and imports (MainLibraryWiring.cpp)
    takeDesk.bindBank (laneStack.edits); // the lanes' banked takes and history items (takes/TakeDesk)
    wireDeck(); // the proposal deck follows the take stand (MainAgentModeWiring.cpp)
    wireAgentMode(); // the action rails' producers, agent mode, the inspector (MainAgentModeWiring.cpp)
    wireKeys(); // the key path: the window's listeners, the owners' keys and steps (MainKeysAndMenus.cpp)
    live::bindLivePlay (livePlay, midiPorts, studio, actions, *this); // MIDI from every input, controllers, learn, pads and sync (live/LiveDesk)
    wireMenus(); // the menu bar's items and sub-menus (MainKeysAndMenus.cpp)
    browserDesk.bind(); // the library binds itself: the rail's lists, the crate, its doors on the lanes (browser/BrowserDesk)
    // Key map: the user's rebinds over the chosen dialect, once every command is in the table.
    studio::buildKeymap (studio.commandTable, studio::userKeymapFile(), studio::shippedKeymapFolder(),
                         [this] (const juce::String& line) { logLine (line); });
    runStartupSequence();
}

MainComponent::~MainComponent()
{
    dialogs.closeAll(); // before anything they show or call goes
    shutdownInOrder();
}

void MainComponent::buildMembers()
{
    setOpaque (true);

    frostVeil.setInterceptsMouseClicks (true, true);
    frostVeil.setAlwaysOnTop (true);
    frostVeil.setOpaque (false);
    addChildComponent (frostVeil);
    addChildComponent (stageVeil);

    for (auto* c : std::initializer_list<juce::Component*> { &connectorBay, &settingsVault, &factoryPanel, &liveGrid,
                                                             &pianoRoll, &inspectorPanel, &fxRack })
        addChildComponent (c);

    // The header's widgets among the window's own, in the window's stacking order.
    auto& h = headerBar;
    for (auto* c : std::initializer_list<juce::Component*> {
             &chatPanel, &proposalDeck, &hearStrip, &deviceRow, &h.portalFoot, &masterPot, &h.playButton, &h.recButton,
             &h.loopButton, &h.undoButton, &h.redoButton, &h.homeButton, &h.backBarButton, &h.forwardBarButton, &h.clickKnob,
             &h.jogWheel, &h.jogLabel, &h.gridKnob, &h.dimButton, &h.peakResetButton, &h.addTrackButton, &h.exportButton,
             &h.historyButton, &h.agentButton, &h.connectButton, &h.roomButton, &h.libraryButton, &h.presetRailButton,
             &h.newSongButton, &h.tapButton, &h.viewSwitch, &menuBar, &h.transportLcd, &h.snapBox, &songPickBox, &h.gearButton,
             &h.bpmLabel, &h.statusLabel, &h.clkButton, &h.keysButton, &h.swingSlider, &h.saveChip })
        addAndMakeVisible (c);

    addChildComponent (h.keyButton);
    addChildComponent (h.acctButton);

    menuBar.setModel (this);

    h.viewSwitch.currentIndex = [this] {
        using mivodaw::studio::Page;
        return ViewSwitch::viewIndexFor (viewState.stageShown, viewState.isOpen (Page::factory), viewState.isOpen (Page::score),
                                         viewState.isOpen (Page::live), viewState.isOpen (Page::mixer));
    };
    h.viewSwitch.onPick = [this] (int view) { pickViewAction (view); };
    showStatusLine();
    buildMainViews();
}

void MainComponent::applyPalettePreferences()
{
    // MIVODAW_CVD counts when set at all, even to "0" or nothing.
    const bool colourSafe = base::envIsSet ("MIVODAW_CVD") || uiFlag ("colourSafe");
    theme::setColourSafe (colourSafe);
    levelMatch = uiFlag ("levelMatch");
}

//==============================================================================
void MainComponent::notify (int level, const juce::String& text, const juce::String& actionLabel, std::function<void()> action)
{
    studio.statusLine.notify (level, text, actionLabel, std::move (action));
}

// The error cards follow the status line (the header's status label follows it on its own).
void MainComponent::showStatusLine()
{
    listening.push_back (studio.statusLine.listen ([this] (const studio::StatusNotice& notice)
    {
        if (notice.kind != studio::StatusNotice::Kind::card)
            return;
        errorStack.items.push_back ({ notice.actionLabel, notice.text, notice.action, theme::nowMs() });
        errorStack.setVisible (true);
        errorStack.toFront (false);
        if (errorStack.onChanged)
            errorStack.onChanged();
        errorStack.repaint();
    }));
}

void MainComponent::later (int delayMs, std::function<void()> callback)
{
    jassert (callback != nullptr);
    juce::Component::SafePointer<MainComponent> safe (this);
    juce::Timer::callAfterDelay (delayMs, [safe, cb = std::move (callback)]
    {
        if (safe.getComponent() != nullptr)
            cb();
    });
}

void MainComponent::ModalitySpy::mouseDown (const juce::MouseEvent&)
{
    owner.lastPointerDownMs = theme::nowMs();
    if (! owner.focusRingShown)
        return;

    owner.focusRingShown = false;
    const auto old = owner.focusRingRect;
    if (auto* target = owner.focusRingTarget.get())
        owner.focusRingRect = owner.getLocalArea (target->getParentComponent(), target->getBounds()).expanded (5);
    else
        owner.focusRingRect = {};
    owner.repaint (old);
    owner.repaint (owner.focusRingRect);
}
