// Timed scenes of the start-up chain around the producer: the console before
// and after it opens (its running clock and taste rows), four failures on the
// error stack, and a song switch that switches the conversation shown in the
// agent view.
#include "rigs/PromptRigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "base/Env.h"
#include "mainwindow/MainComponent.h"
#include "theme/UiClock.h"
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{

std::vector<int> transcriptKinds (MainComponent& w)
{
    std::vector<int> kinds;
    for (const auto& entry : w.chatPanel.entries)
        kinds.push_back (entry.type);
    return kinds;
}
} // namespace

void SnapshotHarness::consoleScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("consoleScenarioAction", {}, true);
    snapshotView (context, "arrange", "console_closed.png");
    w->showAgentConsole();
    if (base::envIsSet ("MIVODAW_SNAP_CONSOLE_BUSY"))
    {
        w->agentLink.requests.startRun(); // a run is active (the Send button, the gear, the console's probe)
        if (w->agentConsole == nullptr)
            w->showAgentConsole();
        if (auto* console = w->agentConsole.get())
        {
            // A run started 42 s ago.
            console->busyShown = true;
            console->busySince = theme::nowMs() - 42000u;
            console->setAccountState();
            const auto pill = consolePillText (console->busyShown, theme::nowMs() - console->busySince);
            std::printf ("[console] pill=\"%s\"\n", pill.toRawUTF8());
            std::fflush (stdout);
        }
    }
    if (base::envIsSet ("MIVODAW_SNAP_TASTE"))
    {
        if (w->agentConsole == nullptr)
            w->showAgentConsole();
        const auto* console = w->agentConsole.get();
        const bool constFile = w->paths.below ("songs/.artist/constitution.md").existsAsFile();
        const bool reportFile = w->paths.below ("agent/ipc/morning_report.txt").existsAsFile();
        std::printf ("[taste] rows=%d const_file=%d report_file=%d const_h=%d report_h=%d\n", console != nullptr ? 2 : 0,
                     (int) constFile, (int) reportFile, console != nullptr ? console->constitutionButton.getHeight() : 0,
                     console != nullptr ? console->morningButton.getHeight() : 0);
        std::fflush (stdout);
    }
    auto weak = juce::WeakReference<SnapshotHarness> (this);
    juce::Timer::callAfterDelay (300, [weak, context]
    {
        auto* harness = weak.get();
        auto* window = context.window();
        if (harness == nullptr || window == nullptr)
            return requestQuit();
        if (auto* console = window->agentConsole.get())
            juce::Desktop::getInstance().getAnimator().cancelAnimation (console, true); // captured fully open
        harness->snapshotView (context, "arrange", "console.png");
        juce::Timer::callAfterDelay (200, [] { requestQuit(); });
    });
}

void SnapshotHarness::snapPushErrors (juce::Component& main, const SnapContext& context)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("snapPushErrors", {}, true);
    // The window's own failure path: the card on the stack and its "[error] " line.
    w->notify (2, "export failed: render returned 1", "Log", [] {});
    w->notify (2, "can't read vocals.m4a (install ffmpeg)", {}, {});
    w->notify (2, "REAPER bridge: parse error at line 40", {}, {});
    w->notify (2, "no audio input device on this machine", {}, {});
    snapshotView (context, "arrange", "errors.png");
    juce::Timer::callAfterDelay (200, [] { requestQuit(); });
}

void SnapshotHarness::chronicleScenarioAction (const SnapContext& context, const juce::String& songName)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("chronicleScenarioAction", songName, true);
    std::cout << chronicleLine ("boot", w->session.songName, transcriptKinds (*w)) << std::endl;
    const auto file = w->paths.below ("songs/" + songName + ".json");
    if (file.existsAsFile())
        w->loadSong (file); // the chat follows to the song's conversation
    std::cout << chronicleLine ("switch", w->session.songName, transcriptKinds (*w)) << std::endl;
    if (! w->agentMode())
    {
        w->showStageVeil (true);
        w->stageBlend = 1.0f;
        w->resized();
    }
    snapshotView (context, "agent", "chronicle_replay.png");
    juce::Timer::callAfterDelay (250, [] { requestQuit(); });
}
} // namespace mivodaw
