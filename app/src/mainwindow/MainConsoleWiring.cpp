// The producer's controls as the window seats them: the console, the model
// box, the context tray, the pins and the routing lamp bind themselves (the
// producer's desk, chat/ProducerDesk) over the window's seams here, and so
// do the producer menu and the section briefs; the lanes glow on their own
// (lanes/LaneStack).
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

void MainComponent::wireConsole()
{
    // The console, the model box, the context tray, the pins and the routing
    // lamp bind themselves (the producer's desk); the window lends its
    // frosted picture, its overlay close, its busy flag, its layout and its lanes' glow.
    auto& t = headerBar.toolbar;
    addChildComponent (contextTray);
    chat::ConsoleSeams seams;
    seams.window = this;
    seams.frost = &consoleFrost; // the picture the key help shares
    seams.dismiss = [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); };
    seams.busy = [this] { return agentBusy; };
    seams.routeGlow = [this] { showRouteGlow(); };
    seams.trayArea = [this] { return bodyLayout.contextTray; };
    producerDesk.bindConsole ({ &t.modelBox, &t.modelChoices, &t.seedButton, &t.labButton, &headerBar.gearButton, &t.labChips, &contextTray,
                                &t.producerMenuButton },
                              std::move (seams));

    // The agent's own login and the key dialog (the producer's desk).
    chat::AccountSeams accountSeams;
    accountSeams.accountButton = &headerBar.acctButton;
    accountSeams.dialogOwner = this;
    accountSeams.keepDialog = [this] (juce::AlertWindow& dialog) { dialogs.keep (dialog); };
    producerDesk.bindAccount (std::move (accountSeams));
}

// The routing lamp's own check (the producer's desk's), read back on the
// window's status line and its second lane.
juce::String MainComponent::routeLampSelfTest()
{
    return producerDesk.routeLampSelfTest ({ [this] { return headerBar.statusLabel.getText(); },
                                             [this] { return lanes.size() > 1 && lanes[1]->askTarget; } });
}
