// The producer's controls as the window seats them: the console, the model
// box, the context tray, the pins and the routing lamp bind themselves (the
// producer's desk, chat/ProducerDesk) over the window's seams here, and so
// do the producer menu and the section briefs; the lanes' glow is the window's.
#include "mainwindow/MainComponent.h"
#include "commands/KeyHelpOverlay.h"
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
    // The console, the model box, the context tray, the pins and the routing
    // lamp bind themselves (the producer's desk); the window lends its
    // frosted picture, its overlay close, its busy flag and its lanes' glow.
    auto& t = headerBar.toolbar;
    addChildComponent (contextTray);
    chat::ConsoleSeams seams;
    seams.window = this;
    seams.frostBackdrop = [this]() -> const juce::Image*
    {
        commands::frostPictureOf (*this, consoleFrost); // the picture the key help shares
        return consoleFrost.frost.isValid() ? &consoleFrost.frost : nullptr;
    };
    seams.dismiss = [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); };
    seams.busy = [this] { return agentBusy; };
    seams.relayout = [this] { resized(); };
    seams.routeGlow = [this] { showRouteGlow(); };
    producerDesk.bindConsole ({ &t.modelBox, &t.modelChoices, &t.seedButton, &t.labButton, &headerBar.gearButton, &t.labChips, &contextTray,
                                &t.producerMenuButton },
                              std::move (seams));

    // The settings plate's rows come from the Settings menu itself, so the two never disagree.
    settingsVault.itemSource = [this] { return collectRoomRows(); }; // recorded from the menu's build (MainMenuWiring.cpp)

    // The agent's own login and the key dialog (the producer's desk).
    chat::AccountSeams accountSeams;
    accountSeams.accountButton = &headerBar.acctButton;
    accountSeams.dialogOwner = this;
    accountSeams.keepDialog = [this] (juce::AlertWindow& dialog) { dialogs.keep (dialog); };
    producerDesk.bindAccount (std::move (accountSeams));

    producerLayoutFollower = std::make_unique<LayoutFollower> (*this, [this]
    {
        contextTray.setBounds (bodyLayout.contextTray);
        contextTray.setVisible (chatPanel.isVisible() && ! bodyLayout.contextTray.isEmpty());
        producerDesk.layoutAgentConsole();
    });
}

//==============================================================================
// Each lane whose track the last instant route names glows; only lanes whose
// flag changed are repainted.
void MainComponent::showRouteGlow()
{
    const auto& tracks = session.song.tracks;
    for (auto* lane : lanes)
    {
        const bool valid = juce::isPositiveAndBelow (lane->trackIndex, (int) tracks.size());
        const bool lit = producerDesk.routePreview.laneLit (valid, valid ? tracks[(size_t) lane->trackIndex].name : juce::String());
        if (lane->askTarget != lit)
        {
            lane->askTarget = lit;
            lane->repaint();
        }
    }
}

juce::String MainComponent::routeLampSelfTest()
{
    producerDesk.routePreview.exchangeDir = agentLink.exchangeDir;
    RouteLampProbe probe;
    probe.apply = [this] (const RouteAnswer& a) { producerDesk.routeLamp (a); };
    probe.sendText = [this] { return headerBar.toolbar.sendButton.getButtonText(); };
    probe.status = [this] { return headerBar.statusLabel.getText(); };
    probe.laneCount = [this] { return (int) session.song.tracks.size(); };
    probe.secondLaneLit = [this] { return lanes.size() > 1 && lanes[1]->askTarget; };
    const auto line = mivodaw::routeLampSelfTest (producerDesk.routePreview, probe);
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
    return line;
}
