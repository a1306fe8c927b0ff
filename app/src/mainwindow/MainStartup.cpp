// The last phase of construction: the exchange folder and the tails, the
// routing-preview tool, the first song, the start-up switches, the MIDI
// inputs, the save chip, the focus order, the real-time door, the health
// monitor and the 30 Hz pulse.
#include "mainwindow/MainComponent.h"
#include "theme/StatusLed.h"
#include "base/Threads.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "song/DrumNames.h"
#include "studio/CommandTable.h"
#include <cstdio>
#include <iostream>

using namespace mivodaw;

const char* const MainComponent::firstRunWelcome =
    "WELCOME - press Enter to hear your first track in ~15s (or type any genre: trap, dnb, amapiano, 128 more)";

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
            const bool welcome = self->studio.statusLine.text() == firstRunWelcome;
            self->rackDesk.open (FxRackPanel::Kind::master, 0);
            if (welcome)
            {
                self->logLine (self->studio.statusLine.text());
                self->setStatus (firstRunWelcome);
            }
        });
    }

    agentLink.start (paths.root, snapshot, earsE2E);
    headerBar.xrunChip.start (agentLink.earsFile);
    headerBar.xrunChip.earsE2E = earsE2E;
    actions.refreshCrateRail(); // the rail's lists, once the engine knows its plug-ins
    browserDesk.fillSoundsRail(); // counted from the start: the Sounds button, its menu item and the sound menu say how many
    browserDesk.scanSongs(); // the song box's items, before the first song opens
    openFirstSong (snapshot);
    applyStartupSwitches (snapshot);

    setSize (1220, 720);
    connectMidiInputs();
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

void MainComponent::openFirstSong (bool snapshot)
{
    const auto lastSong = uiText ("lastSong");
    const auto songVariable = base::envIsSet ("MIVODAW_SONG") ? std::optional<juce::String> (base::envText ("MIVODAW_SONG"))
                                                              : std::nullopt;
    if (const auto first = mainwindow::chooseStartSong (paths.root, snapshot, lastSong, songVariable); first != juce::File())
        loadSong (first);

    livePlay.hub.clockFollow = base::envIsSet ("MIVODAW_CLOCK_FOLLOW") || uiText ("clockFollow") == "1";

    // Judged by the last song as it stood before this start opened one.
    if (mainwindow::isFirstRun (snapshot, lastSong, songVariable.has_value()))
    {
        // The prompt is loaded: Enter sends it.
        setPromptText ("make a house track");
        startFocus = &promptBox;
        setStatus (firstRunWelcome);
        // The song's second opening phase is posted before this: once it has
        // run, its "opened" line goes to the transcript and the welcome comes
        // back, unless the user pressed something meanwhile.
        juce::Component::SafePointer<MainComponent> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            auto* self = safe.getComponent();
            if (self == nullptr || self->lastPointerDownMs > self->startFocusSinceMs)
                return;
            if (const auto said = self->studio.statusLine.text(); said != firstRunWelcome)
            {
                if (said.isNotEmpty())
                    self->logLine (said);
                self->setStatus (firstRunWelcome);
            }
        });
        activitySink().addLine (4, "first run: the prompt is loaded - press Enter and the generator builds a full editable track "
                              "(no account, no keys). Every note it makes is yours to drag.");
    }
}

void MainComponent::applyStartupSwitches (bool snapshot)
{
    // The view to start in: the mixer as its toggle's click opens it, the
    // live grid by its click action, the piano roll on the first track.
    const auto view = base::envText ("MIVODAW_VIEW");
    if (view == "mix")
    {
        views.mixerViewButton.setToggleState (true, juce::sendNotificationSync);
    }
    else if (view == "live")
    {
        views.liveViewButton.setToggleState (true, juce::dontSendNotification);
        toggleLiveViewAction();
    }
    else if (view == "roll" && ! session.song.tracks.empty())
    {
        const auto& first = session.song.tracks.front();
        pianoRoll.drumMode = isDrumName (first.sourceRef) && first.sourceKind != "audio";
        pianoRoll.bindTrack (&session.song, 0, false);
        pianoRoll.setRegion (engineLink.loopStart, engineLink.loopEnd);
        viewState.open (studio::Page::pianoRoll);
        seatPages();
    }

    // A device face opened at start by its track's name.
    if (base::envIsSet ("MIVODAW_TEST_PLUGINUI"))
    {
        const auto name = base::envText ("MIVODAW_TEST_PLUGINUI");
        const auto& tracks = session.song.tracks;
        for (int t = 0; t < (int) tracks.size(); ++t)
            if (tracks[(size_t) t].name == name)
            {
                actions.openFace (t, -1);
                break;
            }
    }

    if (base::envIsSet ("MIVODAW_CHAT_DEMO"))
    {
        const std::pair<int, const char*> demo[] = {
            { 0, "make a dark garage beat at 134 with shuffled hats and a rubber sub" },
            { 4, "agent working..." },
            { 2, "get_song" },
            { 2, "search_library" },
            { 2, "search_library" },
            { 2, "write_instrument" },
            { 1, "Built the 2-step skeleton at 134: hats shuffled at 62% swing with velocity ghosts, a rubber sub on E1 that "
                 "drops a fifth on the phrase turn, clipped snare on 2 and 4. The sub is a fresh Faust voice (sine + pitch-env "
                 "+ soft clip) so every knob is yours." },
            { 6, "garage_134 - 4 tracks changed: shuffled hat lane (+16 ghost notes), rubber sub (+8 notes, new instrument "
                 "sub_rubber.dsp), snare +1.5 dB, master: fx_brickwall ceiling -1.5 dB" },
            { 5, "render check: fx_trim has no 'gain' zone (it's 'level') - fixed and re-rendered clean" },
        };
        for (const auto& [role, text] : demo)
            activitySink().addLine (role, text);
    }

    if (snapshot)
    {
        juce::String census = "[menus] ";
        for (int i = 0; i < studio::CommandTable::menuNames.size(); ++i)
        {
            int items = 0;
            const auto menu = getMenuForIndex (i, {}); // the iterator only refers to it
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items += it.getItem().isSeparator ? 0 : 1;
            census << studio::CommandTable::menuNames[i] << "=" << items << " ";
        }
        std::printf ("%s\n", census.toRawUTF8());
        std::fflush (stdout);
    }

    if (base::envIsSet ("MIVODAW_TEST_CAPTURE"))
    {
        // The capture self-test: the fixed log committed into the open song.
        liveGrid.song = &session.song;
        liveGrid.recordStartBeat = 16.0;
        liveGrid.launchEvents = { { 16, 0, 0, true }, { 48, 0, 0, false }, { 24, 1, 0, true }, { 40, 1, 0, false } };
        liveGrid.commitPerformance (48.0);
        std::cout << "[capture-test] lengthBars=" << session.song.lengthBars << std::endl;
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    }
}

void MainComponent::finishStatusComponents()
{
    headerBar.bindSaveChip();

    addChildComponent (dropVeil);
    addChildComponent (errorStack);
    errorStack.onChanged = [this] { resized(); };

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
    juce::Component::SafePointer<MainComponent> safe (this);

    rtDoor = rt::openDoor (juce::Component::SafePointer<juce::Component> (this), [safe] (const juce::String& line)
    {
        if (auto* self = safe.getComponent())
            self->rtStatusAction (line);
    });

    boxMonitor = std::make_unique<box::Monitor> ([safe] (const juce::String& line)
    {
        juce::MessageManager::callAsync ([safe, line]
        {
            if (auto* self = safe.getComponent())
                self->logLine (line);
        });
    });
}

void MainComponent::rtStatusAction (const juce::String& line)
{
    rtBadges.apply (line);
    // The welcome stays until the user acts: both reach the user, the door's
    // word in the transcript meanwhile.
    if (studio.statusLine.text() == firstRunWelcome)
        logLine (line);
    else
        setStatus (line);
    repaint (layout.headerInfoRect);
}
