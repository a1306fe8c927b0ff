// Wiring: the controls, the services' hooks and the commands this frame
// acts on. The panels bind their own hooks in their wiring files.
#include "mainwindow/MainComponent.h"
#include "base/UiSettings.h"
#include "factory/FactoryBindings.h"
#include "live/LiveDesk.h"
#include "studio/Positions.h"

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

    // The controls and the panels' hooks, in the order of the wiring runs.
    // The header binds itself; what of it reaches the window's own parts (the
    // stage, the lane stack, the master pot, the hear strip and the pages
    // that draw the bands) it is handed in the first, where the start-up
    // notices and the audio device settle between the producer's controls
    // and the rails.
    headerBar.bindWithWindow ({ .flushLayout = [this] { flushPendingLayout(); },
                                .settle = [this] { postStartupNotices(); settleAudioDevice(); },
                                .rowButtons = [this] { laneStack.bindRowButtons (views.shorterRowsButton, views.fitRowsButton, views.tallerRowsButton); },
                                .masterPot = [this] { factory::bindMasterPot (masterPot, studio, actions, masterPotFollowed); },
                                .hearStrip = hearStrip,
                                .backdropStamp = [this] { return backdropStamp(); },
                                .hearStripLook = [this] { return hearStrip.earsPanelLook(); },
                                .bandPages = { &factoryPanel, &views.mixerPanel, &views.mixDockPanel } });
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
