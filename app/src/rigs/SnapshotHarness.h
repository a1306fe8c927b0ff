#pragma once
// Snapshot mode: the window-less main component driven by timed self-test
// and screenshot scenarios. Start-up picks the scenarios from the
// environment (planSnapshotScenarios); the scenarios themselves belong to the
// self-test harness, reached through SnapshotHarness. Until a scenario is
// built its default says so on standard error and ends the run.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class MivoDawApp;

namespace mivodaw
{
// What most scenarios receive: the application, the snapshot folder and the
// snapshot scale.
struct SnapContext
{
    MivoDawApp* app = nullptr;
    juce::File folder;
    float scale = 1.0f;
};

class SnapshotHarness
{
public:
    virtual ~SnapshotHarness() = default;

    // Asks the running application to quit (ends the hot-plug hold and the link scenario).
    virtual void scenarioQuitAction();
    virtual void scenarioQuitAction2();

    // First block.
    virtual void handsTestScenarioAction (MivoDawApp&, const juce::File&);
    virtual void keyTestScenarioAction (MivoDawApp&, const juce::File&);
    virtual juce::Button* voiceMicButton (juce::Component& main);
    virtual void voicePollStep (const SnapContext&, std::shared_ptr<int> step, std::shared_ptr<std::function<void()>> self);
    virtual void scenarioMenuStepAction (const SnapContext&);
    virtual void voidScenarioAction (MivoDawApp&);

    // Second block: immediate self-tests of the main component.
    virtual void acceptUndoSelfTest (juce::Component& main, const juce::File&);
    virtual void hunkWalkSelfTest (juce::Component& main, const juce::File&);
    virtual void levelMatchSelfTest (juce::Component& main);
    virtual void mirrorSelfTest (juce::Component& main);
    virtual void launcherSelfTest (juce::Component& main);
    virtual void recordLaneSelfTest (juce::Component& main);
    virtual void cherrySeatSelfTest (juce::Component& main);
    virtual void passBackSelfTest (juce::Component& main, const juce::File&);
    virtual void pocketSelfTest (juce::Component& main);
    virtual void residSelfTest (juce::Component& main, const juce::File&);
    virtual void nullHearSelfTest (juce::Component& main, const juce::File&);
    virtual void roundCardSelfTest (juce::Component& main);
    virtual void routeLampSelfTest (juce::Component& main);
    virtual void lensSelfTest (juce::Component& main, const juce::File&);
    virtual void warpDropSelfTest (juce::Component& main, const juce::File&);
    virtual void audioLockSelfTest (juce::Component& main);
    virtual void selectionRebuildSelfTest (juce::Component& main);

    // Third block.
    virtual void selKeepScenarioAction (MivoDawApp&);
    virtual void undoFaceScenarioAction (MivoDawApp&);
    virtual void faceScenarioAction (MivoDawApp&);
    virtual void undoScenarioAction (MivoDawApp&);
    virtual void livingScenarioAction (const SnapContext&, const juce::String& text);
    virtual void playScenarioAction (MivoDawApp&);
    virtual void placeScenarioAction (MivoDawApp&);
    virtual void consoleScenarioAction (const SnapContext&);
    virtual void listenLiveScenarioAction (const SnapContext&);
    virtual void ghostVaultScenarioAction (const SnapContext&);
    virtual void paletteScenarioAction (const SnapContext&);
    virtual void snapPushErrors (juce::Component& main, const SnapContext&);
    virtual void dropVeilScenarioAction (const SnapContext&);
    virtual void focusRingScenarioAction (const SnapContext&);
    virtual void bayScenarioAction (const SnapContext&);
    virtual void jamStripScenarioAction (const SnapContext&);
    virtual void jamLiveScenarioAction (const SnapContext&);
    virtual void playBenchScenarioAction (MivoDawApp&, int count);
    virtual void punchPlayScenarioAction (MivoDawApp&);
    virtual void recordAudioScenarioAction (juce::Component& main);
    virtual void linkScenarioAction (MivoDawApp&, const juce::String& text);
    virtual void scenarioTransportThenAction (MivoDawApp&, const juce::String& text);
    virtual void chronicleScenarioAction (const SnapContext&, const juce::String& text);
    virtual void blindScenarioAction (const SnapContext&);
    // Starts the ghost stage runner at step 0.
    virtual void scenarioCallbackAction (const SnapContext&, const juce::Array<int>& stages, int stageIntervalMs);
    virtual void ghostResizeScenarioAction (const SnapContext&);
    virtual void paintBenchScenarioAction (MivoDawApp&, int count);
    // The default screenshot run. Until the harness is built: one picture of
    // the main component, "main.png" in the snapshot folder, then quit.
    virtual void runSnapScenarios (juce::Component& main, const SnapContext&, const juce::File& folder);

    // Window mode.
    virtual bool isMainComponent (juce::Component& content);
    virtual void windowPlayBenchAction (juce::Component& main, int count);

protected:
    // A scenario this build does not have: says so on standard error and,
    // when the scenario would have ended the run, asks to quit.
    virtual void notBuilt (const juce::String& operation, const juce::String& details, bool endsRun);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (SnapshotHarness)
};

// The harness the program uses.
std::unique_ptr<SnapshotHarness> makeSnapshotHarness();

// One step of the snapshot run: delayMs < 0 runs at once, in order, during
// start-up; otherwise after that many milliseconds on the message thread.
struct SnapshotStep
{
    int delayMs = -1;
    juce::String operation;
    std::function<void()> run;
};

// The steps the environment selects, in order: the first block (first set
// wins and ends the choice), the immediate self-tests (every one set), then
// the third block (first set wins; the default screenshot run when none).
// `pressAndPoll` is the voice scenario's opener.
std::vector<SnapshotStep> planSnapshotScenarios (SnapshotHarness& harness,
                                                 const SnapContext& context,
                                                 juce::Component& main,
                                                 std::function<void()> pressAndPoll);

// Runs the immediate steps and schedules the others with juce::Timer::callAfterDelay.
void dispatchSnapshotSteps (std::vector<SnapshotStep> steps);

// Asks the running application to quit (nothing when there is none).
void requestQuit();
} // namespace mivodaw
