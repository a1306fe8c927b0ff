// Wiring: the controls, the services' hooks and the commands this frame
// acts on. The panels bind their own hooks in their wiring files.
#include "mainwindow/MainComponent.h"
#include "studio/Positions.h"
#include <cmath>

using namespace mivodaw;

void MainComponent::wireControls()
{
    playButton.setButtonText ("Play");
    playButton.onClick = [this] { togglePlayAction(); };
    engineLink.onPlayStateChanged = [this] (bool playing)
    {
        playButton.setButtonText (playing ? "Stop" : "Play");
        playButton.repaint();
    };

    auto phase = [this] { return actions.playheadBeatAction(); };
    playButton.beatPhase = phase;
    transportLcd.beatPhase = phase;
    transportLcd.positionText = [this] { return engineLink.positionText(); };
    // Joined again only when either part moved (asked every tick while
    // playing, every half second while stopped): the label's text is read
    // only when its change count moved.
    transportLcd.statusText = [this, last = juce::String(), labelChanges = 0, joined = juce::String(), made = false]() mutable
    {
        if (! made || statusText != last || statusLabel.changes() != labelChanges)
        {
            joined = studio::displayStatusText (statusText, statusLabel.getText());
            last = statusText;
            labelChanges = statusLabel.changes();
            made = true;
        }
        return joined;
    };
    jogWheel.onScrub = [this] (double beats) { engineLink.jog (beats); };
    gearButton.isBusy = [this] { return agentBusy; };

    auto& hooks = session.hooks;
    hooks.setStatus = [this] (const juce::String& text) { setStatus (text); };
    hooks.notify = [this] (int level, const juce::String& text) { notify (level, text); };
    hooks.showSongName = [this] (const juce::String& name)
    {
        songPickBox.showSong (name);
        if (browserRail.model.currentSong != name)
        {
            browserRail.model.currentSong = name;
            browserRail.content.repaint();
        }
        if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
            top->setName ("MIVO DAW - " + name);
    };
    hooks.openingSweep = [this] (bool busy) { proposalDeck.setBusy (busy); };
    hooks.songReplaced = [this]
    {
        rebuildLanes();
        refreshSongReadouts();
    };
    // Another song: the Loop button, the ruler and the roll lose the old
    // loop, the agent's pins their bars, the master rack the old verdict.
    hooks.otherSongOpened = [this]
    {
        if (takeReview != nullptr && takeReview->hooks.loopChanged)
            takeReview->hooks.loopChanged();
        fxRack.masterReport = juce::var();
        fxRack.repaint();
        refreshPins();
    };
    hooks.undoStateChanged = [this]
    {
        undoButton.setEnabled (session.history.canUndo());
        redoButton.setEnabled (session.history.canRedo());
        if (! layout.undoCountRect.isEmpty())
            repaint (layout.undoCountRect.expanded (2));
    };

    auto& commands = studio.commandTable;
    commands.bind ("transport.play", [this] { togglePlayAction(); });
    commands.bind ("transport.stop", [this] { stopButtonAction(); });
    commands.bind ("file.save", [this] { saveNowMenuAction(); });
    // The canvas lens and the home key; a focused text field keeps its own characters.
    const auto noTextFocus = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr; };
    commands.bind ("transport.home", [this] { homeAction(); });
    commands.bind ("view.zoomIn", [this] { zoomInAction(); }, noTextFocus);
    commands.bind ("view.zoomIn2", [this] { zoomInAction(); }, noTextFocus);
    commands.bind ("view.zoomOut", [this] { zoomOutAction(); }, noTextFocus);
    commands.bind ("view.fit", [this] { fitWholeSongAction(); });

    // The controls and the panels' hooks, in the order of the wiring runs
    // (the start-up notices and the audio device settle inside the first).
    wireHeaderControls();
    applyControlHints();
    wireTransportControls();
    wireGenreAndVerbs();
    wireJamColumn();
    wireJamSession();
    wireTalkback();
    wireTakeReview();
    wireTakeStand(); // the take review (MainTakeWiring.cpp)
    wireHunkMeasures(); // residuals, the null and the review records (MainHunkWiring.cpp)
    wireHistory(); // the time machine (MainHistoryWiring.cpp)
    wireRecording(); // the REC button into the selected lane (MainRecordWiring.cpp)
    wireOverlayButtons();
    bindPanelHooks();
    wireSurgicalBadge();
    wireReviewPulse(); // the merged notes pulse in their lanes (MainRulerWiring.cpp)
    actions.showStatus = [this] (const juce::String& text) { setStatus (text); };
    actions.errorCard = [this] (const juce::String& title) { notify (2, title); };
}

//==============================================================================
void MainComponent::rebuildLanes()
{
    laneBinder.rebuild();
    refreshRulerCopies();

    // The wheel over a lane's body scrolls or zooms the canvas.
    for (auto* lane : lanes)
        lane->onCanvasWheel = [this] (double beat, double delta, bool zoom) { zoomCanvas (zoom, beat, delta); };
}

void MainComponent::attachLaneMeters()
{
    laneBinder.attachLevelMeters();
}

void MainComponent::detachLaneMeters()
{
    for (auto* lane : lanes)
        lane->detachMeter();
}

void MainComponent::engineObjectsReleasing()
{
    faceWindows.releaseForEngine(); // no face outlives the plug-ins it shows
    factoryPanel.rememberPotStates();
    deviceRow.rememberPotStates();
    inspectorPanel.forgetEngine();
    detachLaneMeters();
}

void MainComponent::deltaApplied (const juce::String& classes)
{
    // A delta that kept every plug-in seats the face it closed again; any other leaves it closed.
    faceWindows.reseatAfterDelta (classes);

    fxRack.rebuildModules();
    factoryPanel.rememberPotStates();
    for (auto* panel : { &factoryPanel, &deviceRow })
        if (panel->isVisible())
            panel->rebuild();
    attachLaneMeters();
}

void MainComponent::editRebuilt()
{
    faceWindows.closeFaceWindow();
    fxRack.rebuildModules();
    factoryPanel.rememberPotStates();
    for (auto* panel : { &factoryPanel, &deviceRow })
        if (panel->isVisible())
            panel->rebuild();
    if (! session.songOpenPhasePending)
        attachLaneMeters();
}
