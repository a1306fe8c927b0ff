#pragma once
// Snapshot mode: the window-less main component driven by timed self-test
// and screenshot scenarios. Start-up picks the scenarios from the
// environment (planSnapshotScenarios); the scenarios themselves belong to the
// self-test harness, reached through SnapshotHarness. Until a scenario is
// built its default says so on standard error (and ends the run when the
// scenario would have).
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

class MainComponent;

namespace mivodaw
{
// What every scenario receives: the harness component (the window-less main
// component, or the window's in a windowed start; gone once it is deleted),
// the snapshot folder and the snapshot scale.
struct SnapContext
{
    juce::Component::SafePointer<juce::Component> main;
    juce::File folder;
    float scale = 1.0f;

    // The main window the harness component is, or nullptr (gone, or another component).
    ::MainComponent* window() const;
};

class SnapshotHarness
{
public:
    virtual ~SnapshotHarness() = default;

    // Asks the running application to quit (ends the hot-plug hold and the link scenario).
    virtual void scenarioQuitAction();
    virtual void scenarioQuitAction2();

    // First block of the start-up chain.
    virtual void handsTestScenarioAction (const SnapContext&, const juce::File&);
    virtual void keyTestScenarioAction (const SnapContext&, const juce::File&);
    virtual juce::Button* voiceMicButton (juce::Component& main);
    virtual void voicePollStep (const SnapContext&, std::shared_ptr<int> step, std::shared_ptr<std::function<void()>> self);
    virtual void scenarioMenuStepAction (const SnapContext&);
    virtual void menuCaptureAction (const SnapContext&); // the menu scene's capture and quit
    virtual void voidScenarioAction (const SnapContext&);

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
    virtual void selKeepScenarioAction (const SnapContext&);
    virtual void undoFaceScenarioAction (const SnapContext&);
    virtual void faceScenarioAction (const SnapContext&);
    virtual void undoScenarioAction (const SnapContext&);
    virtual void livingScenarioAction (const SnapContext&, const juce::String& text);
    virtual void playScenarioAction (const SnapContext&);
    virtual void placeScenarioAction (const SnapContext&);
    virtual void consoleScenarioAction (const SnapContext&);
    virtual void listenLiveScenarioAction (const SnapContext&);
    virtual void ghostVaultScenarioAction (const SnapContext&);
    virtual void paletteScenarioAction (const SnapContext&);
    virtual void paletteCaptureAction (const SnapContext&); // the palette scene's capture and quit
    virtual void snapPushErrors (juce::Component& main, const SnapContext&);
    virtual void dropVeilScenarioAction (const SnapContext&);
    virtual void focusRingScenarioAction (const SnapContext&);
    virtual void bayScenarioAction (const SnapContext&);
    virtual void jamStripScenarioAction (const SnapContext&);
    virtual void jamLiveScenarioAction (const SnapContext&);
    // The play bench in snapshot mode: plays for `seconds`, then quits (PlayBench.cpp).
    virtual void playBenchScenarioAction (const SnapContext&, int seconds);
    virtual void punchPlayScenarioAction (const SnapContext&);
    virtual void recordAudioScenarioAction (juce::Component& main);
    virtual void linkScenarioAction (const SnapContext&, const juce::String& text);
    virtual void scenarioTransportThenAction (const SnapContext&, const juce::String& text);
    virtual void chronicleScenarioAction (const SnapContext&, const juce::String& text);
    virtual void blindScenarioAction (const SnapContext&);
    // Starts the ghost stage runner at step 0.
    virtual void scenarioCallbackAction (const SnapContext&, const juce::Array<int>& stages, int stageIntervalMs);
    virtual void ghostResizeScenarioAction (const SnapContext&);
    virtual void paintBenchScenarioAction (const SnapContext&, int count);

    //==============================================================================
    // The scenario dispatcher (SnapDispatcher.cpp): the rows of its table in
    // order, in one callback; the first asynchronous rig ends it, else the
    // gallery runs and the run quits.
    virtual void runSnapScenarios (const SnapContext&);

    // The dispatcher's rigs, one per row, in table order. Each gets the
    // context and its switch's value (a path row: the path resolved against
    // the working folder). Inline and called rigs return when done; the
    // asynchronous ones quit the run at their end.
    using Rig = void (SnapshotHarness::*) (const SnapContext&, const juce::String& value);
    virtual void armRaceRig (const SnapContext&, const juce::String&);
    virtual void zoomRig (const SnapContext&, const juce::String&);
    virtual void paletteQueryRig (const SnapContext&, const juce::String&);
    virtual void chartRig (const SnapContext&, const juce::String&);
    virtual void harmonyEditRig (const SnapContext&, const juce::String&);
    virtual void lyricAddRig (const SnapContext&, const juce::String&);
    virtual void patternHandsRig (const SnapContext&, const juce::String&);
    virtual void planTicksRig (const SnapContext&, const juce::String&);
    virtual void pageCyclesRig (const SnapContext&, const juce::String&);
    virtual void agentCycleRig (const SnapContext&, const juce::String&);
    virtual void rollCycleRig (const SnapContext&, const juce::String&);
    virtual void undoCycleRig (const SnapContext&, const juce::String&);
    virtual void audioCycleRig (const SnapContext&, const juce::String&);
    virtual void openCycleRig (const SnapContext&, const juce::String&);
    virtual void arcsRig (const SnapContext&, const juce::String&);
    virtual void tempoChipsRig (const SnapContext&, const juce::String&);
    virtual void briefRig (const SnapContext&, const juce::String&);
    virtual void deliveryRig (const SnapContext&, const juce::String&);
    virtual void masterMapRig (const SnapContext&, const juce::String&);
    virtual void motionDiffRig (const SnapContext&, const juce::String&);
    virtual void runClockRig (const SnapContext&, const juce::String&);
    virtual void describeSelfTest (const SnapContext&, const juce::String&);
    virtual void cardLifeRig (const SnapContext&, const juce::String&);
    virtual void proCourtRig (const SnapContext&, const juce::String&);
    virtual void spanJumpSelfTest (const SnapContext&, const juce::String&);
    virtual void chipCrowdRig (const SnapContext&, const juce::String&);
    virtual void patternCanvasRig (const SnapContext&, const juce::String&);
    virtual void patternsRig (const SnapContext&, const juce::String&);
    virtual void deskRideRig (const SnapContext&, const juce::String&);
    virtual void drumStageRig (const SnapContext&, const juce::String&);
    virtual void groupTrimRig (const SnapContext&, const juce::String&);
    virtual void groupsRig (const SnapContext&, const juce::String&);
    virtual void enterQueueRig (const SnapContext&, const juce::String&);
    virtual void tapeRig (const SnapContext&, const juce::String&);
    virtual void tacetRig (const SnapContext&, const juce::String&);
    virtual void sceneSeedRig (const SnapContext&, const juce::String&);
    virtual void lyricEditRig (const SnapContext&, const juce::String&);
    virtual void ladderRig (const SnapContext&, const juce::String&);
    virtual void chartSeekRig (const SnapContext&, const juce::String&);
    virtual void newSongRig (const SnapContext&, const juce::String&);
    // The marquee rig tests the note toggle's switch inside it.
    virtual void marqueeRig (const SnapContext&, const juce::String&);
    virtual void noteToggleRig (const SnapContext&, const juce::String&);
    virtual void blockDragRig (const SnapContext&, const juce::String&);
    virtual void pitchSweepSelfTest (const SnapContext&, const juce::String&);
    virtual void reorderRig (const SnapContext&, const juce::String&);
    virtual void helpRig (const SnapContext&, const juce::String&);
    virtual void railRig (const SnapContext&, const juce::String&);
    virtual void colorRig (const SnapContext&, const juce::String&);
    virtual void importRig (const SnapContext&, const juce::String&);
    virtual void labRig (const SnapContext&, const juce::String&);
    virtual void timeMachineRig (const SnapContext&, const juce::String&);
    virtual void f4HistoryRig (const SnapContext&, const juce::String&);
    virtual void overflowRig (const SnapContext&, const juce::String&);
    virtual void audioStreamRig (const SnapContext&, const juce::String&);
    virtual void deckCycleRig (const SnapContext&, const juce::String&);
    virtual void manyRig (const SnapContext&, const juce::String&);
    virtual void autoEditRig (const SnapContext&, const juce::String&);
    virtual void snapAlive (const SnapContext&, const juce::String&);
    // The song-picker rig tests the query's switch inside it.
    virtual void songPickRig (const SnapContext&, const juce::String&);
    virtual void songPickQueryRig (const SnapContext&, const juce::String&);
    virtual void promptGrowRig (const SnapContext&, const juce::String&);
    virtual void songPick2Rig (const SnapContext&, const juce::String&);
    virtual void referencePlayerRig (const SnapContext&, const juce::String&);
    // The default gallery with its filter (empty: every entry), then the faces.
    virtual void defaultGallery (const SnapContext&, const juce::String& filter);
    virtual void accentRig (const SnapContext&, const juce::String&);
    virtual void modsRig (const SnapContext&, const juce::String&);
    virtual void compRig (const SnapContext&, const juce::String&);
    virtual void takesRig (const SnapContext&, const juce::String&);
    virtual void mentionRig (const SnapContext&, const juce::String&);
    virtual void railFilterRig (const SnapContext&, const juce::String&);
    virtual void rippleRig (const SnapContext&, const juce::String&);
    virtual void launcherSetRig (const SnapContext&, const juce::String&);
    virtual void queuedAskRig (const SnapContext&, const juce::String&);
    virtual void pushToTalkRig (const SnapContext&, const juce::String&);
    virtual void colourSafeRig (const SnapContext&, const juce::String&);
    virtual void pinsRig (const SnapContext&, const juce::String&);
    // Its value: "1" when the switch's value is "open", else "0".
    virtual void projectsRig (const SnapContext&, const juce::String&);
    virtual void historyAsyncRig (const SnapContext&, const juce::String&);
    virtual void keepWatchRig (const SnapContext&, const juce::String&);
    virtual void waveProofRig (const SnapContext&, const juce::String&);

    //==============================================================================
    // Captures (SnapCapture.cpp): stages the view on the harness component and
    // writes it as <file> in the snapshot folder, printing "[snapshot] <file>
    // <W>x<H>" when the PNG was written and then always "[layout] <file>
    // laneBottom=<N>".
    virtual void snapshotView (const SnapContext&, const juce::String& view, const juce::String& file);
    // Puts the main component into the state of a view (SnapStaging.cpp).
    virtual void snapStageView (const SnapContext&, const juce::String& view);
    // The gallery's extras: the score page's PDF and the device faces.
    virtual void exportScorePdf (const SnapContext&, const juce::File& pdf);
    virtual void snapshotFaces (const SnapContext&, const juce::File& folder);
    // A stage of the simulated agent's run.
    virtual void snapInjectStage (const SnapContext&, int stage);

    // Window mode.
    virtual bool isMainComponent (juce::Component& content);
    // The play bench in a windowed start (PlayBench.cpp).
    virtual void windowPlayBenchAction (juce::Component& main, int seconds);

    // A scenario this build does not have: says so on standard error and,
    // when the scenario would have ended the run, asks to quit.
    virtual void notBuilt (const juce::String& operation, const juce::String& details, bool endsRun);

private:
    bool unwritableFolderSaid = false; // "[snap] cannot write <folder>" is said once a run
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
                                                 std::function<void()> pressAndPoll);

// Runs the immediate steps and schedules the others with juce::Timer::callAfterDelay.
void dispatchSnapshotSteps (std::vector<SnapshotStep> steps);

// Asks the running application to quit (nothing when there is none).
void requestQuit();

// A later step of a scene, ms from now: skipped (and the run ended) once the
// harness or the window is gone.
void sceneStepLater (SnapshotHarness& harness, const SnapContext& context, int ms,
                     std::function<void (SnapshotHarness&, ::MainComponent&)> step);
} // namespace mivodaw
