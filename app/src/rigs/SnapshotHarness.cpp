/*
 * Turns environment switches into a list of delayed steps and runs it, and implements the few
 * harness methods that need the concrete main window. Planning reads the switches and packs each
 * chosen scenario into a closure; dispatching then runs a closure on the spot or hands it to a
 * timer. Those closures hold the harness and the component only weakly, so both are looked up
 * again when a step fires. The plan must therefore be dispatched while the owner still keeps the
 * harness alive. Runs end through the shared quit request.
 */
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "rigs/A11yCensus.h"
#include "rigs/SnapshotOptions.h"
#include <cstdio>
#include <cstdlib>

namespace mivodaw
{
// A deleted component leaves the safe pointer null, and dynamic_cast of null is null, so "gone"
// and "some other component" both come back as nullptr.
MainComponent* SnapContext::window() const { return dynamic_cast<MainComponent*> (main.getComponent()); }

void requestQuit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// Both the harness and the window are resolved when the timer fires, not when the step is
// scheduled, because either may be deleted during the wait. The context is a reference here, so
// the lambda takes its own copy.
void sceneStepLater (SnapshotHarness& harness, const SnapContext& context, int ms,
                     std::function<void (SnapshotHarness&, MainComponent&)> step)
{
    const juce::WeakReference<SnapshotHarness> self (&harness);
    juce::Timer::callAfterDelay (ms, [self, context, step = std::move (step)]
    {
        auto* h = self.get();
        auto* w = context.window();
        // Ending the run here matters: the skipped step may be the one that would have scheduled
        // the next step or the quit, and the process would otherwise stay open.
        if (h == nullptr || w == nullptr)
            return requestQuit();
        step (*h, *w);
    });
}

void SnapshotHarness::notBuilt (const juce::String& operation, const juce::String& details, bool endsRun)
{
    // The separating space is printed only with details: "recordLaneSelfTest" with none gives
    // "[snap] recordLaneSelfTest: not part of this build yet".
    std::fprintf (stderr, "[snap] %s%s%s: not part of this build yet\n", operation.toRawUTF8(),
                  details.isEmpty() ? "" : " ", details.toRawUTF8());
    std::fflush (stderr);
    if (endsRun)
        requestQuit();
}

void SnapshotHarness::scenarioQuitAction() { requestQuit(); }
void SnapshotHarness::scenarioQuitAction2() { requestQuit(); }


// The rig hands back its report as a string, printed here as one line. The fallback passes false
// for endsRun because this is one of the immediate self-tests, and further steps of the plan still
// have to run after it.
void SnapshotHarness::recordLaneSelfTest (juce::Component& main)
{
    if (auto* window = dynamic_cast<MainComponent*> (&main))
    {
        std::printf ("%s\n", window->takeDesk.recordLaneRig().toRawUTF8());
        std::fflush (stdout);
    }
    else
        notBuilt ("recordLaneSelfTest", {}, false);
}
void SnapshotHarness::routeLampSelfTest (juce::Component& main)
{
    if (auto* window = dynamic_cast<MainComponent*> (&main))
        window->routeLampSelfTest(); // prints its "[routelamp] ..." line
    else
        notBuilt ("routeLampSelfTest", {}, false);
}

// The quit travels into the rig as a callback. With another kind of component nobody would hold
// that callback, so the fallback ends the run itself by passing true.
void SnapshotHarness::recordAudioScenarioAction (juce::Component& main)
{
    if (auto* window = dynamic_cast<MainComponent*> (&main))
        window->takeDesk.recordAudioRig ([] { requestQuit(); });
    else
        notBuilt ("recordAudioScenarioAction", {}, true);
}


bool SnapshotHarness::isMainComponent (juce::Component& c) { return dynamic_cast<MainComponent*> (&c) != nullptr; }

// The caller owns the harness and has to keep it until the last timed step has fired. Planned
// steps refer to it weakly, so releasing it early turns them into no-ops, the quitting steps
// included.
std::unique_ptr<SnapshotHarness> makeSnapshotHarness()
{
    return std::make_unique<SnapshotHarness>();
}

// ---------------------------------------------------------------------------
std::vector<SnapshotStep> planSnapshotScenarios (SnapshotHarness& harness,
                                                 const SnapContext& context,
                                                 std::function<void()> pressAndPoll)
{
    std::vector<SnapshotStep> steps;
    // Steps scheduled for later do nothing once the harness is gone.
    const juce::WeakReference<SnapshotHarness> weakHarness (&harness);
    // Copies, since the closures outlive this call and the caller's context may not.
    const auto safeMain = context.main;
    const auto ctx = context;

    auto isSet = [] (const char* name) { return base::envIsSet (name); };
    auto text = [] (const char* name) { return base::envText (name); };
    // Resolved while planning, so a later change of working folder does not move the path. An
    // absolute value is kept as it is; a relative one lands under the working folder.
    auto file = [&] (const char* name) { return juce::File::getCurrentWorkingDirectory().getChildFile (text (name)); };
    // Wraps a scenario so that it runs only if the harness still exists. A negative delay marks a
    // step for immediate execution.
    auto add = [&] (int delay, const juce::String& op, std::function<void (SnapshotHarness&)> fn)
    {
        steps.push_back ({ delay, op, [weakHarness, fn = std::move (fn)]
        {
            if (auto* live = weakHarness.get())
                fn (*live);
        } });
    };

    // First block: first set wins and ends the choice.
    if (isSet ("MIVODAW_HOTPLUG_E2E"))
    {
        // The value is in seconds: "3" holds for 3000 ms, "1" is raised to 2000, "600" is cut to
        // 120000, and text without digits reads as 0 and so also gives 2000.
        const int hold = hotplugHoldMs (text ("MIVODAW_HOTPLUG_E2E"));
        // Immediate, so the line is out before the hold timer is even started. The flush keeps it
        // from sitting in the buffer for the whole hold when stdout is a pipe.
        add (-1, "hotplugArmed", [hold] (SnapshotHarness&) { std::printf ("HOTPLUG_ARMED hold_ms=%d\n", hold); std::fflush (stdout); });
        add (hold, "scenarioQuitAction", [] (SnapshotHarness& hh) { hh.scenarioQuitAction(); });
        return steps;
    }
    if (isSet ("MIVODAW_HANDSTEST"))
    {
        add (1800, "handsTestScenarioAction", [ctx, f = file ("MIVODAW_HANDSTEST")] (SnapshotHarness& hh) { hh.handsTestScenarioAction (ctx, f); });
        return steps;
    }
    if (isSet ("MIVODAW_KEYTEST"))
    {
        add (1800, "keyTestScenarioAction", [ctx, f = file ("MIVODAW_KEYTEST")] (SnapshotHarness& hh) { hh.keyTestScenarioAction (ctx, f); });
        return steps;
    }
    if (isSet ("MIVODAW_SNAP_VOICE"))
    {
        add (900, "pressAndPollAction", [pressAndPoll] (SnapshotHarness&) { pressAndPoll(); });
        return steps;
    }
    if (isSet ("MIVODAW_A11Y_CENSUS"))
    {
        add (900, "a11yCensusDump", [safe = safeMain] (SnapshotHarness&)
        {
            if (auto* c = safe.getComponent())
            {
                std::printf ("[a11y] %s\n", a11yCensusDump (*c).toRawUTF8());
                std::fflush (stdout);
            }
            // Outside the null check on purpose of ending the run: the quit follows even when the
            // component is gone and nothing was printed.
            juce::Timer::callAfterDelay (200, [] { requestQuit(); });
        });
        return steps;
    }
    if (isSet ("MIVODAW_SNAP_MENU"))
    {
        add (700, "scenarioMenuStepAction", [ctx] (SnapshotHarness& hh) { hh.scenarioMenuStepAction (ctx); });
        return steps;
    }
    if (isSet ("MIVODAW_SNAP_VOID"))
    {
        add (900, "voidScenarioAction", [ctx] (SnapshotHarness& hh) { hh.voidScenarioAction (ctx); });
        return steps;
    }

    // Second block: every immediate self-test whose variable is set, in this order.
    struct SelfTest
    {
        // One signature for all rows lets a single loop drive them; rows whose test takes no file
        // ignore the last argument.
        const char* variable;
        const char* operation;
        std::function<void (SnapshotHarness&, juce::Component&, const juce::File&)> run;
    };
    const SelfTest selfTests[] = {
        { "MIVODAW_SNAP_ACCEPTUNDO", "acceptUndoSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.acceptUndoSelfTest (mm, f); } },
        { "MIVODAW_SNAP_HUNKWALK", "hunkWalkSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.hunkWalkSelfTest (mm, f); } },
        { "MIVODAW_SNAP_LEVELMATCH", "levelMatchSelfTest", [] (auto& hh, auto& mm, auto&) { hh.levelMatchSelfTest (mm); } },
        { "MIVODAW_SNAP_MIRROR", "mirrorSelfTest", [] (auto& hh, auto& mm, auto&) { hh.mirrorSelfTest (mm); } },
        { "MIVODAW_SNAP_LAUNCHER", "launcherSelfTest", [] (auto& hh, auto& mm, auto&) { hh.launcherSelfTest (mm); } },
        { "MIVODAW_SNAP_RECLANE", "recordLaneSelfTest", [] (auto& hh, auto& mm, auto&) { hh.recordLaneSelfTest (mm); } },
        { "MIVODAW_SNAP_CHERRYSEAT", "cherrySeatSelfTest", [] (auto& hh, auto& mm, auto&) { hh.cherrySeatSelfTest (mm); } },
        { "MIVODAW_SNAP_PASSBACK", "passBackSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.passBackSelfTest (mm, f); } },
        { "MIVODAW_SNAP_POCKET", "pocketSelfTest", [] (auto& hh, auto& mm, auto&) { hh.pocketSelfTest (mm); } },
        { "MIVODAW_SNAP_RESID", "residSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.residSelfTest (mm, f); } },
        { "MIVODAW_SNAP_NULLHEAR", "nullHearSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.nullHearSelfTest (mm, f); } },
        { "MIVODAW_SNAP_ROUNDCARD", "roundCardSelfTest", [] (auto& hh, auto& mm, auto&) { hh.roundCardSelfTest (mm); } },
        { "MIVODAW_SNAP_ROUTELAMP", "routeLampSelfTest", [] (auto& hh, auto& mm, auto&) { hh.routeLampSelfTest (mm); } },
        { "MIVODAW_SNAP_LENS", "lensSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.lensSelfTest (mm, f); } },
        { "MIVODAW_SNAP_WARPDROP", "warpDropSelfTest", [] (auto& hh, auto& mm, auto& f) { hh.warpDropSelfTest (mm, f); } },
        { "MIVODAW_SNAP_AUDLOCK", "audioLockSelfTest", [] (auto& hh, auto& mm, auto&) { hh.audioLockSelfTest (mm); } },
        { "MIVODAW_SNAP_SELREBUILD", "selectionRebuildSelfTest", [] (auto& hh, auto& mm, auto&) { hh.selectionRebuildSelfTest (mm); } },
    };
    // No return in this loop: with the MIRROR and LENS switches both set, two steps are added in
    // table order, and planning then carries on to the timed scenarios. Each closure copies its
    // row's function because the table is a local that dies with this call.
    for (auto& t : selfTests)
        if (isSet (t.variable))
            add (-1, t.operation, [safeMain, run = t.run, f = file (t.variable)] (SnapshotHarness& hh)
            {
                if (auto* c = safeMain.getComponent())
                    run (hh, *c, f);
            });

    // Third block: first set wins.
    struct Timed
    {
        // A row of the exclusive tables; the delay is in milliseconds, counted from dispatch.
        const char* variable;
        int delay;
        const char* operation;
        std::function<void (SnapshotHarness&)> run;
    };
    // Row order is priority: with SELKEEP and PLAY both set, only SELKEEP runs. Building the table
    // evaluates every row's captures, set or not, so the play bench count is parsed each time:
    // "200" becomes 120, and a word becomes 5.
    const Timed third[] = {
        { "MIVODAW_SNAP_SELKEEP", 900, "selKeepScenarioAction", [ctx] (SnapshotHarness& hh) { hh.selKeepScenarioAction (ctx); } },
        { "MIVODAW_SNAP_UNDOFACE", 900, "undoFaceScenarioAction", [ctx] (SnapshotHarness& hh) { hh.undoFaceScenarioAction (ctx); } },
        { "MIVODAW_SNAP_FACE", 900, "faceScenarioAction", [ctx] (SnapshotHarness& hh) { hh.faceScenarioAction (ctx); } },
        { "MIVODAW_SNAP_UNDO", 900, "undoScenarioAction", [ctx] (SnapshotHarness& hh) { hh.undoScenarioAction (ctx); } },
        { "MIVODAW_SNAP_LIVING", 600, "livingScenarioAction", [ctx, t = text ("MIVODAW_SNAP_LIVING")] (SnapshotHarness& hh) { hh.livingScenarioAction (ctx, t); } },
        { "MIVODAW_SNAP_PLAY", 900, "playScenarioAction", [ctx] (SnapshotHarness& hh) { hh.playScenarioAction (ctx); } },
        { "MIVODAW_SNAP_PLACE", 700, "placeScenarioAction", [ctx] (SnapshotHarness& hh) { hh.placeScenarioAction (ctx); } },
        { "MIVODAW_SNAP_CONSOLE", 700, "consoleScenarioAction", [ctx] (SnapshotHarness& hh) { hh.consoleScenarioAction (ctx); } },
        { "MIVODAW_SNAP_LISTENLIVE", 1500, "listenLiveScenarioAction", [ctx] (SnapshotHarness& hh) { hh.listenLiveScenarioAction (ctx); } },
        { "MIVODAW_SNAP_GHOSTVAULT", 1500, "ghostVaultScenarioAction", [ctx] (SnapshotHarness& hh) { hh.ghostVaultScenarioAction (ctx); } },
        { "MIVODAW_SNAP_PALETTE", 700, "paletteScenarioAction", [ctx] (SnapshotHarness& hh) { hh.paletteScenarioAction (ctx); } },
        { "MIVODAW_SNAP_ERRORS", 700, "snapPushErrors", [safeMain, ctx] (SnapshotHarness& hh) { if (auto* c = safeMain.getComponent()) hh.snapPushErrors (*c, ctx); } },
        { "MIVODAW_SNAP_DROPVEIL", 700, "dropVeilScenarioAction", [ctx] (SnapshotHarness& hh) { hh.dropVeilScenarioAction (ctx); } },
        { "MIVODAW_SNAP_FOCUSRING", 700, "focusRingScenarioAction", [ctx] (SnapshotHarness& hh) { hh.focusRingScenarioAction (ctx); } },
        { "MIVODAW_SNAP_BAY", 700, "bayScenarioAction", [ctx] (SnapshotHarness& hh) { hh.bayScenarioAction (ctx); } },
        { "MIVODAW_SNAP_JAMSTRIP", 700, "jamStripScenarioAction", [ctx] (SnapshotHarness& hh) { hh.jamStripScenarioAction (ctx); } },
        { "MIVODAW_SNAP_JAMLIVE", 700, "jamLiveScenarioAction", [ctx] (SnapshotHarness& hh) { hh.jamLiveScenarioAction (ctx); } },
        { "MIVODAW_SNAP_PLAYBENCH", 2500, "playBenchScenarioAction",
          [ctx, n = clampedCount (text ("MIVODAW_SNAP_PLAYBENCH"), 5, 120)] (SnapshotHarness& hh) { hh.playBenchScenarioAction (ctx, n); } },
        { "MIVODAW_SNAP_PUNCHPLAY", 600, "punchPlayScenarioAction", [ctx] (SnapshotHarness& hh) { hh.punchPlayScenarioAction (ctx); } },
        { "MIVODAW_SNAP_RECAUDIO", 1200, "recordAudioScenarioAction",
          [safeMain] (SnapshotHarness& hh) { if (auto* c = safeMain.getComponent()) hh.recordAudioScenarioAction (*c); } },
    };
    for (auto& t : third)
        if (isSet (t.variable))
        {
            add (t.delay, t.operation, t.run);
            return steps;
        }

    if (isSet ("MIVODAW_SNAP_LINK"))
    {
        const auto t = text ("MIVODAW_SNAP_LINK");
        // The twelve calls are all scheduled up front, from 1800 ms for k = 0 to 1800 + 800 * 11 =
        // 10600 ms for the last.
        for (int k = 0; k < 12; ++k)
            add (1800 + 800 * k, "linkScenarioAction", [ctx, t] (SnapshotHarness& hh) { hh.linkScenarioAction (ctx, t); });
        // Leaves 1200 ms after the last link call. The delay is not derived from the loop, so a
        // change to its count or spacing has to be matched here.
        add (11800, "scenarioQuitAction2", [] (SnapshotHarness& hh) { hh.scenarioQuitAction2(); });
        return steps;
    }

    // Consulted only when neither the table above nor the link switch matched. The ghost row fixes
    // its stage list and interval at planning time, so the environment is not read again when it
    // starts.
    const Timed last[] = {
        { "MIVODAW_SNAP_CLOCK", 1800, "scenarioTransportThenAction",
          [ctx, t = text ("MIVODAW_SNAP_CLOCK")] (SnapshotHarness& hh) { hh.scenarioTransportThenAction (ctx, t); } },
        { "MIVODAW_SNAP_CHRONICLE", 900, "chronicleScenarioAction",
          [ctx, t = text ("MIVODAW_SNAP_CHRONICLE")] (SnapshotHarness& hh) { hh.chronicleScenarioAction (ctx, t); } },
        { "MIVODAW_SNAP_BLIND", 1400, "blindScenarioAction", [ctx] (SnapshotHarness& hh) { hh.blindScenarioAction (ctx); } },
        { "MIVODAW_SNAP_GHOST", 1800, "scenarioCallbackAction",
          [ctx, stages = ghostStages (text ("MIVODAW_SNAP_GHOST")), interval = ghostStageIntervalMs()] (SnapshotHarness& hh)
          { hh.scenarioCallbackAction (ctx, stages, interval); } },
        { "MIVODAW_SNAP_GHOSTRESIZE", 1500, "ghostResizeScenarioAction", [ctx] (SnapshotHarness& hh) { hh.ghostResizeScenarioAction (ctx); } },
        { "MIVODAW_PERF_PAINT", 2500, "paintBenchScenarioAction",
          [ctx, n = clampedCount (text ("MIVODAW_PERF_PAINT"), 5, 500)] (SnapshotHarness& hh) { hh.paintBenchScenarioAction (ctx, n); } },
    };
    for (auto& t : last)
        if (isSet (t.variable))
        {
            add (t.delay, t.operation, t.run);
            return steps;
        }

    // Reached also when only immediate self-tests were chosen, so they are followed by the default
    // run.
    add (1800, "runSnapScenarios", [ctx] (SnapshotHarness& hh) { hh.runSnapScenarios (ctx); });
    return steps;
}

// Takes the list by value so the closures can be moved into the timers, which then own them after
// the vector is gone. Immediate steps run synchronously inside the loop, in list order. Every step
// needs a non-empty function, since calling an empty std::function throws.
void dispatchSnapshotSteps (std::vector<SnapshotStep> steps)
{
    for (auto& step : steps)
    {
        // Zero is not immediate: it still goes through the timer and fires after this function has
        // returned to the message loop.
        if (step.delayMs < 0)
            step.run();
        else
            juce::Timer::callAfterDelay (step.delayMs, std::move (step.run));
    }
}
} // namespace mivodaw
