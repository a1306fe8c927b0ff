// The ghost scenes: a producer run's stages walked with a capture after each,
// the producer's console opened and closed over a proposal, a streaming take
// across a resize; and the audio stream, whose lanes must keep their tracks
// while a take streams, is proposed, auditioned and streams again.
#include "rigs/AgentStages.h"
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"
#include <cstdio>
#include <memory>

namespace mivodaw
{
namespace
{

void ghostWalkStep (SnapshotHarness& harness, const SnapContext& context, juce::Array<int> stages, int interval, int index)
{
    if (index >= stages.size())
        return requestQuit();
    const int stage = stages[index];
    harness.snapInjectStage (context, stage);
    harness.snapshotView (context, stage == 4 ? "roll" : "arrange", "ghost_stage" + juce::String (stage) + ".png");
    std::cout.flush();
    sceneStepLater (harness, context, interval, [context, stages, interval, index] (SnapshotHarness& h, MainComponent&)
    {
        ghostWalkStep (h, context, stages, interval, index + 1);
    });
}

void sayVault (SnapshotHarness& harness, const SnapContext& context, MainComponent& w, const char* phase)
{
    std::printf ("GHOSTVAULT %s vault=%d panes=%d glassVisible=%d\n", phase, w.agentConsole != nullptr ? 1 : 0,
                 (int) w.ghostGlass.panes.size(), w.ghostGlass.isVisible() ? 1 : 0);
    std::fflush (stdout);
    harness.snapshotView (context, "arrange", juce::String ("ghostvault_") + phase + ".png");
    std::cout.flush();
}
} // namespace

void SnapshotHarness::scenarioCallbackAction (const SnapContext& context, const juce::Array<int>& stages, int interval)
{
    if (context.window() == nullptr)
    {
        juce::StringArray list;
        for (auto stage : stages)
            list.add (juce::String (stage));
        return notBuilt ("scenarioCallbackAction", list.joinIntoString (",") + " every " + juce::String (interval) + "ms", true);
    }
    setStagingKeepsTake (true); // the producer's take stays on the stand through the captures
    ghostWalkStep (*this, context, stages, interval, 0);
}

void SnapshotHarness::ghostVaultScenarioAction (const SnapContext& context)
{
    if (context.window() == nullptr)
        return notBuilt ("ghostVaultScenarioAction", {}, true);
    setStagingKeepsTake (true); // the producer's take stays on the stand through the captures
    snapInjectStage (context, 7);
    sceneStepLater (*this, context, 1800, [context] (SnapshotHarness& h, MainComponent& w)
    {
        sayVault (h, context, w, "staged");
        w.showAgentConsole();
        sceneStepLater (h, context, 600, [context] (SnapshotHarness& h2, MainComponent& w2)
        {
            sayVault (h2, context, w2, "open");
            w2.showAgentConsole();
            sceneStepLater (h2, context, 600, [context] (SnapshotHarness& h3, MainComponent& w3)
            {
                sayVault (h3, context, w3, "restored");
                juce::Timer::callAfterDelay (200, [] { requestQuit(); });
            });
        });
    });
}

void SnapshotHarness::ghostResizeScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("ghostResizeScenarioAction", {}, true);
    setStagingKeepsTake (true); // the producer's take stays on the stand through the captures
    w->setSize (1200, 700);
    snapInjectStage (context, 1);
    sceneStepLater (*this, context, 1800, [context] (SnapshotHarness& h, MainComponent& w2)
    {
        w2.setSize (1680, 1020);
        sceneStepLater (h, context, 1200, [context] (SnapshotHarness& h2, MainComponent&)
        {
            h2.snapshotView (context, "arrange", "ghost_resize.png");
            std::cout.flush();
            requestQuit();
        });
    });
}

void SnapshotHarness::audioStreamRig (const SnapContext& context, const juce::String& value)
{
    if (context.window() == nullptr)
        return notBuilt ("audioStreamRig", value, true);
    setStagingKeepsTake (true); // the producer's take stays on the stand through the captures
    snapInjectStage (context, 1);
    sceneStepLater (*this, context, 500, [context] (SnapshotHarness& h, MainComponent&)
    {
        h.snapInjectStage (context, 4);
        sceneStepLater (h, context, 500, [context] (SnapshotHarness& h2, MainComponent& w)
        {
            // Back to the song as the Back key goes (the roll closes, the
            // lanes are rebuilt), then the take heard live while it waits.
            w.backToSong();
            if (! w.takeStand.auditioningTake && w.takeDesk.ownReview != nullptr)
                w.takeDesk.ownReview->setListenLive();
            sceneStepLater (h2, context, 300, [context] (SnapshotHarness& h3, MainComponent&)
            {
                h3.snapInjectStage (context, 1);
                sceneStepLater (h3, context, 500, [context] (SnapshotHarness& h4, MainComponent& w4)
                {
                    int modeled = 0;
                    for (auto* lane : w4.lanes)
                        modeled += lane->track != nullptr ? 1 : 0;
                    std::printf ("[audstream] lanes=%d modeled=%d auditioning=%d streaming=%d\n", w4.lanes.size(), modeled,
                                 w4.takeStand.auditioningTake ? 1 : 0, w4.takeStand.takeStreaming ? 1 : 0);
                    std::fflush (stdout);
                    h4.snapshotView (context, "arrange", "aud_stream.png");
                    std::cout.flush();
                    requestQuit();
                });
            });
        });
    });
}
} // namespace mivodaw
