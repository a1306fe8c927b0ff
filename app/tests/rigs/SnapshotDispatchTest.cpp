// Which scenarios snapshot mode runs, in what order and after what delay,
// with a harness that records what it is asked to do.
#include "TestSupport.h"
#include "startup/MivoDawApp.h"
#include "rigs/SnapshotHarness.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Most scenarios are not overridden here; their names still land in calls because the base class
// reports them through notBuilt, and that hook is replaced below. Calls keep the order in which
// they arrive.
struct RecordingHarness : SnapshotHarness
{
    juce::StringArray calls;

    // A call with details is stored as one string, the operation, a space, then the details, as in
    // "playBenchScenarioAction 5". Without details there is no trailing space, so a test can
    // compare the bare name.
    void notBuilt (const juce::String& operation, const juce::String& details, bool) override
    {
        calls.add (details.isEmpty() ? operation : operation + " " + details);
    }
    // Both quits are just noted down, so a plan that ends by quitting can run to its last step and
    // the test process goes on.
    void scenarioQuitAction() override { calls.add ("scenarioQuitAction"); }
    void scenarioQuitAction2() override { calls.add ("scenarioQuitAction2"); }
    void runSnapScenarios (const SnapContext& c) override
    {
        // Just the last part of the folder path is kept: /tmp/snapfolder at scale 1.5 gives
        // "runSnapScenarios snapfolder 1.5".
        calls.add ("runSnapScenarios " + c.folder.getFileName() + " " + juce::String (c.scale));
    }
};

// Every variable the dispatcher looks at, cleared for the test.
const char* const allSwitches[] = {
    "MIVODAW_HOTPLUG_E2E", "MIVODAW_HANDSTEST", "MIVODAW_KEYTEST", "MIVODAW_SNAP_VOICE", "MIVODAW_A11Y_CENSUS",
    "MIVODAW_SNAP_MENU", "MIVODAW_SNAP_VOID", "MIVODAW_SNAP_ACCEPTUNDO", "MIVODAW_SNAP_HUNKWALK", "MIVODAW_SNAP_LEVELMATCH",
    "MIVODAW_SNAP_MIRROR", "MIVODAW_SNAP_LAUNCHER", "MIVODAW_SNAP_RECLANE", "MIVODAW_SNAP_CHERRYSEAT", "MIVODAW_SNAP_PASSBACK",
    "MIVODAW_SNAP_POCKET", "MIVODAW_SNAP_RESID", "MIVODAW_SNAP_NULLHEAR", "MIVODAW_SNAP_ROUNDCARD", "MIVODAW_SNAP_ROUTELAMP",
    "MIVODAW_SNAP_LENS", "MIVODAW_SNAP_WARPDROP", "MIVODAW_SNAP_AUDLOCK", "MIVODAW_SNAP_SELREBUILD", "MIVODAW_SNAP_SELKEEP",
    "MIVODAW_SNAP_UNDOFACE", "MIVODAW_SNAP_FACE", "MIVODAW_SNAP_UNDO", "MIVODAW_SNAP_LIVING", "MIVODAW_SNAP_PLAY",
    "MIVODAW_SNAP_PLACE", "MIVODAW_SNAP_CONSOLE", "MIVODAW_SNAP_LISTENLIVE", "MIVODAW_SNAP_GHOSTVAULT", "MIVODAW_SNAP_PALETTE",
    "MIVODAW_SNAP_ERRORS", "MIVODAW_SNAP_DROPVEIL", "MIVODAW_SNAP_FOCUSRING", "MIVODAW_SNAP_BAY", "MIVODAW_SNAP_JAMSTRIP",
    "MIVODAW_SNAP_JAMLIVE", "MIVODAW_SNAP_PLAYBENCH", "MIVODAW_SNAP_PUNCHPLAY", "MIVODAW_SNAP_RECAUDIO", "MIVODAW_SNAP_LINK",
    "MIVODAW_SNAP_CLOCK", "MIVODAW_SNAP_CHRONICLE", "MIVODAW_SNAP_BLIND", "MIVODAW_SNAP_GHOST", "MIVODAW_SNAP_GHOSTRESIZE",
    "MIVODAW_PERF_PAINT", "MIVODAW_SNAP_STAGE_MS",
};

// Members are destroyed in reverse order, so the app and its harness are gone before the ScopedEnv
// objects in cleared let go of the switches.
struct DispatchTest : ::testing::Test
{
    std::vector<std::unique_ptr<ScopedEnv>> cleared;
    std::unique_ptr<MivoDawApp> app;
    // Not owned: the harness belongs to app, and this pointer dangles as soon as app is reset.
    RecordingHarness* harness = nullptr;
    juce::Component main;
    // Filled by the callback that planAndRun hands to the planner, apart from the harness's own
    // calls.
    juce::StringArray pressed;

    void SetUp() override
    {
        // Clearing comes before the app is built, so a switch exported in the shell that runs the
        // tests cannot pick a scenario. A switch added to the dispatcher needs its name in
        // allSwitches too, or a value from outside could change the plans expected here.
        for (auto* name : allSwitches)
            cleared.push_back (std::make_unique<ScopedEnv> (name, nullptr));
        auto h = std::make_unique<RecordingHarness>();
        // The pointer is taken before the move on the next line; afterwards h is null.
        harness = h.get();
        app = std::make_unique<MivoDawApp> (std::move (h), HostServiceSteps {});
    }

    // The last argument lets a later value replace an earlier one. Values stay set until changed
    // or unset, so a second plan within one test sees the switches of the first as well.
    void set (const char* name, const char* value) { ::setenv (name, value, 1); }

    // (delay, operation) of each planned step; then runs them all in order.
    juce::StringArray planAndRun()
    {
        const SnapContext ctx { &main, juce::File ("/tmp/snapfolder"), 1.5f };
        // Planning returns a list of steps rather than starting timers, which lets the tests read
        // delays and names directly.
        auto steps = planSnapshotScenarios (*harness, ctx, [this] { pressed.add ("pressAndPoll"); });
        juce::StringArray plan;
        for (auto& s : steps)
            plan.add (juce::String (s.delayMs) + " " + s.operation);
        // The steps run back to back and their delays are ignored, so a plan reaching 11800 ms
        // costs no waiting.
        for (auto& s : steps)
            s.run();
        return plan;
    }
};
} // namespace

TEST_F (DispatchTest, noSwitchRunsTheDefaultScreenshots)
{
    EXPECT_EQ (planAndRun(), juce::StringArray ("1800 runSnapScenarios"));
    EXPECT_EQ (harness->calls, juce::StringArray ("runSnapScenarios snapfolder 1.5"));
}

// The void switch ends the choice: neither the record lane self-test nor the SELKEEP scenario gets
// a step.
TEST_F (DispatchTest, firstBlockWinsAlone)
{
    set ("MIVODAW_SNAP_VOID", "1");
    set ("MIVODAW_SNAP_RECLANE", "1");
    set ("MIVODAW_SNAP_SELKEEP", "1");
    EXPECT_EQ (planAndRun(), juce::StringArray ("900 voidScenarioAction"));
    EXPECT_EQ (harness->calls, juce::StringArray ("voidScenarioAction"));
}

// The dispatcher's own order decides, not the order of setting: the key test is set last here and
// still wins over the menu and void switches.
TEST_F (DispatchTest, firstBlockOrder)
{
    set ("MIVODAW_SNAP_VOID", "1");
    set ("MIVODAW_SNAP_MENU", "1");
    set ("MIVODAW_KEYTEST", "keys.json");
    EXPECT_EQ (planAndRun(), juce::StringArray ("1800 keyTestScenarioAction"));
    // A relative path in the switch is resolved against the working directory before it reaches
    // the harness.
    EXPECT_EQ (harness->calls[0], "keyTestScenarioAction " + juce::File::getCurrentWorkingDirectory().getChildFile ("keys.json").getFullPathName());
}

// Self-tests planned with delay -1 do not end the choice. They come out in the dispatcher's order,
// so the audio lock, set first here, is last of the three, and the default screenshots still
// follow.
TEST_F (DispatchTest, immediateSelfTestsAllRunThenTheThirdBlock)
{
    set ("MIVODAW_SNAP_AUDLOCK", "");
    set ("MIVODAW_SNAP_RECLANE", "1");
    set ("MIVODAW_SNAP_RESID", "/tmp/resid.json");
    EXPECT_EQ (planAndRun(), juce::StringArray ({ "-1 recordLaneSelfTest", "-1 residSelfTest", "-1 audioLockSelfTest", "1800 runSnapScenarios" }));
    EXPECT_EQ (harness->calls, juce::StringArray ({ "recordLaneSelfTest", "residSelfTest /tmp/resid.json", "audioLockSelfTest",
                                                    "runSnapScenarios snapfolder 1.5" }));

    // calls grows across runs, so it is emptied here. The three earlier switches are still set,
    // which is why their self-tests head the second plan again.
    harness->calls.clear();
    set ("MIVODAW_SNAP_PLAYBENCH", "3");
    set ("MIVODAW_SNAP_BLIND", "1");
    EXPECT_EQ (planAndRun().joinIntoString (","), "-1 recordLaneSelfTest,-1 residSelfTest,-1 audioLockSelfTest,2500 playBenchScenarioAction");
    // The 3 in the switch arrives as 5, the lower bound of the count. PLAYBENCH also wins over
    // BLIND, which gets no step.
    EXPECT_TRUE (harness->calls.contains ("playBenchScenarioAction 5"));
}

// The comparison is case-sensitive: "reject" selects the stages with 7, 8 and 9, while "Reject"
// falls back to the ordinary run. The interval is 200 ms when unset, and 20 is raised to 60.
TEST_F (DispatchTest, ghostStagesFollowTheExactWordReject)
{
    set ("MIVODAW_SNAP_GHOST", "reject");
    EXPECT_EQ (planAndRun(), juce::StringArray ("1800 scenarioCallbackAction"));
    EXPECT_EQ (harness->calls, juce::StringArray ("scenarioCallbackAction 1,7,8,9,7,11,10 every 200ms"));

    harness->calls.clear();
    set ("MIVODAW_SNAP_GHOST", "Reject");
    set ("MIVODAW_SNAP_STAGE_MS", "20");
    planAndRun();
    EXPECT_EQ (harness->calls, juce::StringArray ("scenarioCallbackAction 1,2,3,4,6,5 every 60ms"));
}

// The runs are 800 ms apart: 1800 + 11 * 800 = 10600 for the twelfth, with the quit 1200 ms after
// that. Twelve link calls and one quit make the 13 recorded calls.
TEST_F (DispatchTest, linkRunsTwelveTimesThenQuits)
{
    set ("MIVODAW_SNAP_LINK", "peer");
    const auto plan = planAndRun();
    ASSERT_EQ (plan.size(), 13);
    EXPECT_EQ (plan[0], "1800 linkScenarioAction");
    EXPECT_EQ (plan[11], "10600 linkScenarioAction");
    EXPECT_EQ (plan[12], "11800 scenarioQuitAction2");
    EXPECT_EQ (harness->calls.size(), 13);
    EXPECT_EQ (harness->calls[0], "linkScenarioAction peer");
}

// A hold of 1 second is raised to 2000 ms, and the printed hold and the quit's delay must agree.
// The armed step leaves nothing in calls, and the void switch is passed over.
TEST_F (DispatchTest, hotplugPrintsItsHoldAtOnceAndQuitsAfterIt)
{
    set ("MIVODAW_HOTPLUG_E2E", "1");
    set ("MIVODAW_SNAP_VOID", "1");
    testing::internal::CaptureStdout();
    const auto plan = planAndRun();
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "HOTPLUG_ARMED hold_ms=2000\n");
    EXPECT_EQ (plan, juce::StringArray ({ "-1 hotplugArmed", "2000 scenarioQuitAction" }));
    EXPECT_EQ (harness->calls, juce::StringArray ("scenarioQuitAction"));
}

// The voice step goes to the callback given to the planner, so it shows up in pressed and not in
// the harness's calls.
TEST_F (DispatchTest, voiceAndCensusOpeners)
{
    set ("MIVODAW_SNAP_VOICE", "1");
    EXPECT_EQ (planAndRun(), juce::StringArray ("900 pressAndPollAction"));
    EXPECT_EQ (pressed, juce::StringArray ("pressAndPoll"));

    ::unsetenv ("MIVODAW_SNAP_VOICE");
    set ("MIVODAW_A11Y_CENSUS", "1");
    // The button's text gives it its name, hence named=1. The counts cover the child and not main
    // itself. Being a local, the button dies before main and takes itself out of its parent.
    juce::TextButton b ("Play");
    main.addAndMakeVisible (b);
    testing::internal::CaptureStdout();
    EXPECT_EQ (planAndRun(), juce::StringArray ("900 a11yCensusDump"));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "[a11y] walked=1 interactive=1 named=1 unnamed=0 focusable=1\n");
}

// A planned step may outlive the harness it would call, for instance when a timer fires after
// shutdown, so running it then must have no effect.
TEST_F (DispatchTest, laterStepsDoNothingOnceTheHarnessIsGone)
{
    set ("MIVODAW_SNAP_VOID", "1");
    const SnapContext ctx { &main, {}, 1.0f };
    auto steps = planSnapshotScenarios (*harness, ctx, {});
    app.reset(); // destroys the harness
    // Getting past this call is the whole check. The harness pointer is dangling by now, so there
    // is nothing left to compare.
    steps[0].run();
    SUCCEED();
}

TEST_F (DispatchTest, defaultHarnessNamesWhatIsMissing)
{
    SnapshotHarness plain;
    testing::internal::CaptureStderr();
    plain.mirrorSelfTest (main); // an immediate self-test: says so and lets the run go on
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "[snap] mirrorSelfTest: not part of this build yet\n");
}

// The first switch stays set for the second plan: PLAY replaces the default screenshots but leaves
// the immediate self-test in front.
TEST_F (DispatchTest, anImmediateSelfTestLeavesTheDispatcherScheduledUnlessALaterSwitchTakesIt)
{
    set ("MIVODAW_SNAP_LEVELMATCH", "1");
    EXPECT_EQ (planAndRun(), juce::StringArray ({ "-1 levelMatchSelfTest", "1800 runSnapScenarios" }));
    set ("MIVODAW_SNAP_PLAY", "1");
    EXPECT_EQ (planAndRun(), juce::StringArray ({ "-1 levelMatchSelfTest", "900 playScenarioAction" }));
}
