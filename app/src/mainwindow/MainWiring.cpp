// Wiring: the controls, the services' hooks and the commands this frame
// acts on. The panels bind their own hooks in their wiring files.
#include "mainwindow/MainComponent.h"
#include "base/UiSettings.h"
#include "factory/FactoryBindings.h"
#include "live/LiveDesk.h"
#include "studio/Positions.h"
#include "theme/PaintKey.h"
#include "theme/Shown.h"

using namespace mivodaw;

void MainComponent::wireControls()
{
    headerBar.bindTransport(); // the transport, the status line, the undo stacks and the play and save commands

    browserDesk.bindSongName ([this] (const juce::String& name) { headerBar.titleWindow (name); });
    // The lanes follow every song put in place and every edit that remakes
    // them (the header's readouts and the song summary follow on their own).
    listening.push_back (laneStack.followSong ({}));
    // Another song: the agent's pins lose their bars (the loop's widgets
    // lose the old loop through the take desk, the master rack the old
    // verdict: rack/RackBindings).
    producerDesk.followSong();

    // The controls and the panels' hooks, in the order of the wiring runs
    // (the start-up notices and the audio device settle inside the first).
    wireHeaderControls();
    headerBar.applyControlHints (songPickBox);
    headerBar.bindTransportPlate();
    browserDesk.bindSongBox();
    headerBar.bindSongReadouts (views.songSummaryLabel);
    wireGenreAndVerbs();
    headerBar.bindJamColumn();
    // The jam: its services (the audio ear's poll rides the jam's: an ear
    // whose tool ended by itself turns MIC off), the layout, the mic seat.
    live::bindJamSession (jamSession, roomLog, studio, actions, paths.root, [this] { audioEar.poll(); });
    live::bindJamEar (jamSession, actions, audioEar.seat);
    headerBar.bindMicSeat (audioEar.seat);
    producerDesk.bindTalkback();
    wireTakeStand(); // the take review (MainTakeWiring.cpp)
    settingsDesk.bind (headerBar.roomButton); // the settings plate over the Settings menu (commands/SettingsDesk)
    connectorBay.setAlwaysOnTop (true);
    bindPanelHooks();
    addChildComponent (surgicalBadge); // placed by the layout once the take stand shows it
    surgicalBadge.bindClick (actions);
}

// The header binds itself; what of it reaches the window's own parts (the
// stage, the lane stack, the roll's grid, the pad grid, the hear strip, the
// master pot and the pages' toggles) is bound here. The start-up notices and
// the audio device settle between the producer's controls and the rails.
void MainComponent::wireHeaderControls()
{
    auto& h = headerBar;
    h.agentButton.onClick = [this]
    {
        if (! headerBar.agentButton.getToggleState() && viewState.stageShown)
            flushPendingLayout(); // hiding the producer column lowers its stage
        viewState.layout.relayoutAndRepaint();
    };
    h.bindProducerControls();

    postStartupNotices();
    settleAudioDevice();

    h.bindRailsAndMonitors();

    // Row heights: the lane stack's row buttons and the heights it keeps.
    laneStack.bindRowButtons (views.shorterRowsButton, views.fitRowsButton, views.tallerRowsButton);

    h.bindPadBank();

    factory::bindMasterPot (masterPot, studio, actions, masterPotFollowed);
    // The wheel sits on the hear strip's ears panel: while the window marks it
    // opaque it keeps the strip's paint there under its own (refreshOpaquePanels).
    h.jogWheel.drawUnder = [this] (juce::Graphics& g)
    {
        const juce::Graphics::ScopedSaveState keep (g);
        g.setOrigin (hearStrip.getPosition() - headerBar.jogWheel.getPosition());
        hearStrip.paint (g);
    };
    h.jogWheel.underStamp = [this]
    {
        return theme::PaintKey().add (backdropStamp()).add (hearStrip.getBounds()).add (headerBar.jogWheel.getBounds()).add (hearStrip.earsPanelLook()).value;
    };

    // The spectrum's seam: the pages that draw the bands.
    h.bandPageShown = [this]
    {
        const auto shownHere = [this] (const juce::Component& c) { return theme::isVisibleWithin (c, *this); };
        return shownHere (factoryPanel) || shownHere (views.mixerPanel) || shownHere (views.mixDockPanel);
    };
}
