// The last phase of construction: the exchange folder and the tails, the
// routing-preview tool, the first song (studio/SongOpening), the MIDI
// inputs, the save chip, the focus order, the real-time door, the health
// monitor and the 30 Hz pulse. The start-up switches follow once the window
// stands (startup/StartupSwitches).
#include "mainwindow/MainComponent.h"
#include "host/BoxMonitor.h"
#include "host/AudioDeviceCare.h"
#include "theme/StatusLed.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "host/OpenBoxMonitor.h"
#include "studio/SongOpening.h"

using namespace mivodaw;

const char* const MainComponent::firstRunWelcome = studio::firstRunWelcome;

void MainComponent::runStartupSequence()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const bool snapshot = base::envIsSet ("MIVODAW_SNAPSHOT");
    if (snapshot)
        theme::stillFrames = true; // screenshots never catch a lamp mid-fade

    setWantsKeyboardFocus (true);

    if (! snapshot)
    {
        juce::Component::SafePointer<MainComponent> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            auto* self = safe.getComponent();
            if (self == nullptr || self->viewState.fxRackOpen)
                return;
            // The first run's welcome keeps the status line: the rack's word
            // goes to the transcript.
            studio::keepWelcomeThrough (self->studio.statusLine, [self] { self->rackDesk.open (FxRackPanel::Kind::master, 0); });
        });
    }

    agentLink.start (paths.root, snapshot, earsE2E);
    headerBar.xrunChip.start (agentLink.earsFile);
    headerBar.xrunChip.earsE2E = earsE2E;
    actions.refreshCrateRail(); // the rail's lists, once the engine knows its plug-ins
    browserDesk.fillSoundsRail(); // counted from the start: the Sounds button, its menu item and the sound menu say how many
    browserDesk.scanSongs(); // the song box's items, before the first song opens
    // The start's song (studio/SongOpening); the start-up switches are the
    // composition root's (startup/StartupSwitches), once the window stands.
    if (studio::openStartSong (session, paths.root, snapshot).firstRun)
    {
        // The prompt is loaded: Enter sends it.
        producerDesk.setPromptText ("make a house track");
        startFocus = &promptBox;
        juce::Component::SafePointer<MainComponent> safe (this);
        studio::holdFirstRunWelcome (studio.statusLine, [safe] { return safe == nullptr || safe->lastPointerDownMs > safe->startFocusSinceMs; });
    }

    setSize (1220, 720);
    // The MIDI inputs attached; the pad controller is found among the outputs once they are.
    midiListConnection = livePlay.connectAtStart (paths, [this] (const juce::Array<juce::MidiDeviceInfo>& outputs)
    {
        laneStack.binder.detectControllers (outputs);
    });
    finishStatusComponents();

    deviceCare->healDeviceRateToGraph();
    openHostMonitors();

    buildPulse();
    startTimerHz (30);
    pulseRefreshes = std::make_unique<juce::VBlankAttachment> (this, [this] { pulseRefresh(); });
    if (! snapshot)
    {
        startFocusSinceMs = theme::nowMs();
        takeStartFocus (100);
    }
}

void MainComponent::takeStartFocus (int tries, int held)
{
    if (lastPointerDownMs > startFocusSinceMs)
        return; // the user's own click decides
    auto* target = startFocus != nullptr ? startFocus.getComponent() : this;
    if (target == nullptr)
        return;
    if (target->hasKeyboardFocus (false))
        ++held;
    else
    {
        held = 0;
        if (isShowing())
            target->grabKeyboardFocus();
    }
    if (held < 3 && tries > 1)
        later (50, [this, tries, held] { takeStartFocus (tries - 1, held); });
}

void MainComponent::finishStatusComponents()
{
    headerBar.bindSaveChip();

    addChildComponent (dropVeil);
    addChildComponent (errorStack);
    errorStack.onChanged = [&layout = viewState.layout] { layout.relayout(); };

    juce::Desktop::getInstance().addFocusChangeListener (this);
    // The spy hears every press in this window and its children. Not as the
    // desktop's global listener: the desktop then polls the pointer ten times
    // a second for as long as the program runs. Presses in the program's
    // other windows (menus, dialogs) are the framework's to remember
    // (pressedElsewhereLately).
    addMouseListener (&modalitySpy, true);

    int order = 1;
    for (auto* c : std::initializer_list<juce::Component*> { &headerBar.playButton, &headerBar.recButton, &headerBar.loopButton, &headerBar.undoButton, &headerBar.redoButton,
                                                             &songPickBox, &headerBar.newSongButton })
        c->setExplicitFocusOrder (order++);
}

void MainComponent::openHostMonitors()
{
    // Each line reaches the window on the message thread, while it stands.
    const juce::Component::SafePointer<juce::Component> window (this);
    rtDoor = rt::openDoor (window, [this] (const juce::String& line) { rtStatusAction (line); });
    boxMonitor = box::openMonitor (window, [this] (const juce::String& line) { logLine (line); });
}

void MainComponent::rtStatusAction (const juce::String& line)
{
    rtBadges.apply (line);
    // The welcome stays until the user acts: both reach the user, the door's
    // word in the transcript meanwhile.
    studio::sayBesideWelcome (studio.statusLine, line);
    repaint (layout.headerInfoRect);
}
