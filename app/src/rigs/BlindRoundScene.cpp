// The blind round: two unlabelled variants arrive as the producer sends
// them, the first one is picked by a click on the chat card's pick button,
// and the pick must reach the producer as a request naming its label.
#include "rigs/SnapshotHarness.h"
#include "rigs/StageLines.h"
#include "mainwindow/MainComponent.h"
#include "chat/BlindPickStats.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// The chat's pick button of a variant.
constexpr int blindPickZone = 40;

void printBlindLine (int stage, const juce::String& rest)
{
    std::printf ("[blind] stage=%d %s\n", stage, rest.toRawUTF8());
    std::fflush (stdout);
}

// Agent mode at once, as the producer's stage 2 raises it: the veil up, no fade.
void raiseBlindAgentStage (::MainComponent& w)
{
    if (w.agentMode())
        return;
    w.setAgentMode (true);
    w.stageBlend = 1.0f;
    w.stageVeil.reveal = 1.0f;
    w.resized();
}

// A plain single click released at a point of the chat's transcript.
void releaseClickOnChat (ChatPanel::Content& content, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                               juce::MouseInputSource::defaultTiltY, &content, &content, now, at, now, 1, false);
    content.mouseUp (up);
}
} // namespace

void SnapshotHarness::blindScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("blindScenarioAction", {}, true);
    raiseBlindAgentStage (*w);
    // The capture's staging of the agent view lays a mock take into the chat
    // when none is on the stand; laid now, its cards come before the round's
    // card instead of pushing it out of the captured view.
    snapStageView (context, "agent");
    if (! rigs::appendLine (w->agentLink.eventsFile, rigs::blindVariantsLine (w->session.songName)))
    {
        std::fprintf (stderr, "[snap] cannot append %s\n", w->agentLink.eventsFile.getFullPathName().toRawUTF8());
        std::fflush (stderr);
    }
    do
        w->agentLink.pollAgentEvents();
    while (w->agentLink.events.hasBacklog());

    sceneStepLater (*this, context, 900, [context] (SnapshotHarness& h, MainComponent& w2)
    {
        // The capture paints the chat, which places its buttons.
        h.snapshotView (context, "agent", "blind_card.png");
        auto& chat = w2.chatPanel;
        printBlindLine (1, blindPickStats (chat.model));
        for (const auto& zone : chat.model.links)
            if (zone.id == blindPickZone)
            {
                releaseClickOnChat (chat.content, { zone.x + zone.w / 2, zone.y + zone.h / 2 });
                break;
            }

        sceneStepLater (h, context, 700, [context] (SnapshotHarness& h3, MainComponent& w3)
        {
            h3.snapshotView (context, "agent", "blind_picked.png");
            const auto request = w3.agentLink.requests.requestFile();
            const auto text = request.existsAsFile() ? request.loadFileAsString() : juce::String();
            printBlindLine (2, blindPickStats (w3.chatPanel.model) + rigs::blindRequestFlags (text));
            juce::Timer::callAfterDelay (250, [] { requestQuit(); });
        });
    });
}
} // namespace mivodaw
