// Construction: the members in declaration order, then the logger, the
// palette choice, the level-match preference and the look and feel; then the
// engine (MainEngineSetup.cpp), the wiring (MainWiring.cpp) and the start-up
// sequence (MainStartup.cpp).
#include "mainwindow/MainComponent.h"
#include "mainwindow/FrameRules.h"
#include "theme/Fonts.h"
#include "agentlink/ConnectorJob.h"
#include "base/ActivitySink.h"
#include "base/AppRoot.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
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
      mixDockOn (uiFlag ("mixDock")),
      perfOn (base::envIsSet ("MIVODAW_PERF")),
      earsE2E (base::envIsSet ("MIVODAW_EARS_E2E"))
{
    buildMembers();

    juce::Logger::setCurrentLogger (&quietLogger);
    applyPalettePreferences();
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    wireChat(); // the transcript receives every line from here on
    setupEngine();
    wireControls();
    wireConnectors();
    wireLanes();
    wireConsole(); // the producer's console, context tray, key dialog and menus
    wireEditing();
    wireSongSessions(); // the picker, the song lists, drops and imports (MainSongWiring.cpp)
    wireTakeBank(); // the lanes' banked takes and history items, over the edit hooks (MainBankWiring.cpp)
    wireDeck(); // the proposal deck follows the take stand (MainChatWiring.cpp)
    wireAgentMode(); // the action rails' producers, agent mode, the inspector (MainAgentModeWiring.cpp)
    wireKeys(); // the key path, musical typing and the table's conditions (MainKeyWiring.cpp)
    wireLivePlay(); // MIDI from every input, controllers, learn, pads and sync (MainLiveWiring.cpp)
    wireMenus(); // the menu bar's items and sub-menus (MainMenuWiring.cpp)
    wireLibrary(); // the rail's lists, the crate and the drops, over the lanes' edit hooks (MainLibraryWiring.cpp)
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

    for (auto* c : std::initializer_list<juce::Component*> {
             &chatPanel, &proposalDeck, &hearStrip, &deviceRow, &portalFoot, &masterPot, &playButton, &recButton,
             &loopButton, &undoButton, &redoButton, &homeButton, &backBarButton, &forwardBarButton, &clickKnob,
             &jogWheel, &jogLabel, &gridKnob, &dimButton, &peakResetButton, &addTrackButton, &exportButton, &historyButton,
             &agentButton, &connectButton, &roomButton, &libraryButton, &presetRailButton, &newSongButton, &tapButton,
             &viewSwitch, &menuBar, &transportLcd, &snapBox, &songPickBox, &gearButton, &bpmLabel, &statusLabel,
             &clkButton, &keysButton, &swingSlider, &saveChip })
        addAndMakeVisible (c);

    addChildComponent (keyButton);
    addChildComponent (acctButton);

    recButton.setClickingTogglesState (true);
    agentButton.setClickingTogglesState (true);
    agentButton.setToggleState (true, juce::dontSendNotification);
    agentButton.onClick = [this] {
        resized();
        repaint();
    };
    loopButton.setClickingTogglesState (true);
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    transportLcd.setMouseCursor (juce::MouseCursor::IBeamCursor);
    jogWheel.setTooltip ("JOG WHEEL - drag to scrub the transport (one turn = a bar, ctrl = a beat); the wheel steps 16ths. "
                         "The platter turns with the song.");
    jogLabel.setFont (theme::labelFont (7.5f));
    jogLabel.setColour (juce::Label::textColourId, theme::textFaint);
    jogLabel.setJustificationType (juce::Justification::centredRight);
    jogLabel.setBorderSize ({});
    jogLabel.setInterceptsMouseClicks (false, false);
    bpmLabel.setComponentID ("sevenseg");
    bpmLabel.setName ("BPM");
    snapBox.setComponentID ("snapjewel");
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setColour (juce::Label::textColourId, theme::textDim);
    swingSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    swingSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    swingSlider.setRange (0.0, 1.0);
    for (auto* k : { &clickKnob, &gridKnob })
    {
        k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        k->setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    }
    gridKnob.setRange (0.0, 8.0, 1.0);
    menuBar.setModel (this);

    viewSwitch.currentIndex = [this] {
        return ViewSwitch::viewIndexFor (stageShown, factoryPanel.isVisible(), views.scorePage.isVisible(), liveGrid.isVisible(),
                                         views.mixerPanel.isVisible());
    };
    viewSwitch.onPick = [this] (int view) { pickViewAction (view); };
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
void MainComponent::logLine (const juce::String& line)
{
    mivodaw::logLine (line);
}

void MainComponent::setStatus (const juce::String& text)
{
    // An unresolved save failure stays in front of every later status.
    statusLabel.setText (mainwindow::statusLineText (text, session.saveFailure), juce::dontSendNotification);
    transportLcd.repaint();
    if (layout.statusInStrip)
        repaint (layout.headerInfoRect);
}

void MainComponent::notify (int level, const juce::String& text, const juce::String& actionLabel, std::function<void()> action)
{
    if (level >= 2)
    {
        errorStack.items.push_back ({ actionLabel, text, std::move (action), theme::nowMs() });
        errorStack.setVisible (true);
        errorStack.toFront (false);
        if (errorStack.onChanged)
            errorStack.onChanged();
        errorStack.repaint();
        logLine ("[error] " + text);
        return;
    }

    setStatus (noticeStatusText (level, text));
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

void MainComponent::saveNowAction() { session.saveNow ("saved"); }

void MainComponent::saveNowMenuAction() { session.saveNow ("saved " + session.songName); }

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
