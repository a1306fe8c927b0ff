// The application object in window mode (under Xvfb) and in snapshot mode.
#include "TestSupport.h"
#include "base/AppRoot.h"
#include "startup/DisplayCheck.h"
#include "startup/MivoDawApp.h"
#include "mainwindow/MainComponent.h"
#include "host/BoxMonitor.h"
#include "song/SongFile.h"
#include "studio/SongJournal.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>
#include <csignal>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Replaces the harness steps with ones that write down their names, so a test can tell which steps
// the application asked for and in what order. isMainComponent() is not overridden and still gives
// the base class's answer.
struct RecordingHarness : SnapshotHarness
{
    juce::StringArray calls;
    void notBuilt (const juce::String& op, const juce::String&, bool) override { calls.add (op); }
    void runSnapScenarios (const SnapContext&) override { calls.add ("runSnapScenarios"); }
    void audioLockSelfTest (juce::Component&) override { calls.add ("audioLockSelfTest"); }
};

// Counts quit requests instead of acting on them. The application stays up after a request, so a
// test can look at it and then call shutdown() itself.
struct TestApp : MivoDawApp
{
    TestApp (std::unique_ptr<SnapshotHarness> h, HostServiceSteps steps) : MivoDawApp (std::move (h), std::move (steps)) {}
    void systemRequestedQuit() override { ++quitRequests; }
    int quitRequests = 0;
};

// Quits the way the framework does after a quit request: shutdown() runs.
struct ShutdownOnQuitApp : TestApp
{
    using TestApp::TestApp;
    // shutdown() runs inside the request, so whoever sees quitRequests rise from the message loop
    // finds the window already torn down.
    void systemRequestedQuit() override
    {
        ++quitRequests;
        shutdown();
    }
};

// Sets a known environment before each test and restores it afterwards. A nullptr value removes
// the variable, which keeps settings from the developer's shell out of the test. The real-time and
// box threads are switched off, and audio uses the null device.
struct AppTest : ::testing::Test
{
    ScopedEnv rt { "MIVODAW_RT", "0" }, box { "MIVODAW_BOX", "0" }, snapshot { "MIVODAW_SNAPSHOT", nullptr },
        nullAudio { "MIVODAW_NULL_AUDIO", "1" }, noSidecar { "MIVODAW_NO_SIDECAR", "1" },
        size { "MIVODAW_SNAP_SIZE", nullptr }, reclane { "MIVODAW_SNAP_RECLANE", nullptr }, prof { "MIVODAW_PROF", nullptr },
        bench { "MIVODAW_SNAP_PLAYBENCH", nullptr };
    juce::StringArray steps;
    // Not owned: it points into the application that makeApp() returned last and must not be used
    // once that application is destroyed.
    RecordingHarness* harness = nullptr;

    template <typename App = TestApp>
    std::unique_ptr<App> makeApp()
    {
        // The host services are replaced by lambdas that note their names in steps, so no test
        // installs a real crash handler or sweeps real files. They capture the fixture, which
        // therefore has to outlive the application.
        HostServiceSteps s;
        s.armProfiler = [this] (const char*) { steps.add ("profiler"); };
        s.installCrashHandler = [this] { steps.add ("crash handler"); };
        s.sweepPluginFlights = [this] { steps.add ("sweep"); return juce::String(); };
        auto h = std::make_unique<RecordingHarness>();
        // The raw pointer is taken before the move below, which leaves h empty.
        harness = h.get();
        return std::make_unique<App> (std::move (h), s);
    }
};
// Each wait has a deadline of its own: a machine that is slow to open the
// window must not leave the wait after it without time.
constexpr juce::uint32 deadlineMs = 30000;

// Runs the loop until the condition holds or its deadline passes.
bool pumpUntil (const std::function<bool()>& done)
{
    const auto end = juce::Time::getMillisecondCounter() + deadlineMs;
    // The condition is tested before the deadline, so one that already holds returns true without
    // running the loop at all.
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // Timers and posted messages are delivered on this thread, so it has to run the message
        // loop in short slices. A plain sleep would hold back the very events the condition waits
        // for.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

// Waits for the song to open, then edits its tempo to 91: an edit pending its
// save. False when the song never finished opening.
bool openAndEditTempo (MainComponent& w, const juce::File& file)
{
    // The song file is compared only once opening has ended. A different song having opened also
    // gives false.
    if (! pumpUntil ([&w] { return ! w.session.songOpenPhasePending; }) || w.session.songFile != file)
        return false;
    // The edit is made on a copy and handed to commit(), the path that arms the delayed save.
    // Changing session.song directly would leave nothing pending.
    auto edited = w.session.song;
    edited.bpm = 91;
    w.studio.commit (edited, "tempo");
    // The message loop does not run between the commit and this check, so the countdown still has
    // its full starting value of 30. That proves the save is pending and not already done.
    return w.session.saveCountdown == 30;
}
} // namespace

TEST_F (AppTest, nameVersionAndInstances)
{
    auto app = makeApp();
    EXPECT_EQ (app->getApplicationName(), "MIVO DAW");
    EXPECT_EQ (app->getApplicationVersion(), "0.3.0");
    EXPECT_TRUE (app->moreThanOneInstanceAllowed());
    // Constructing the application builds no component in either mode; that is left to
    // initialise().
    EXPECT_EQ (app->mainWindow, nullptr);
    EXPECT_EQ (app->snapshotMain, nullptr);
}

TEST_F (AppTest, windowModeOpensTheMainWindowAndShutdownTearsItDown)
{
    // Window mode needs a display to open on, so a machine without one skips the test and does not
    // fail it.
    if (const auto why = startup::missingDisplayReason(); why.isNotEmpty())
        GTEST_SKIP() << why.toStdString();

    auto app = makeApp();
    app->initialise ("");
    // The order counts as well as the names. "profiler" is absent because the fixture removes
    // MIVODAW_PROF.
    EXPECT_EQ (steps, juce::StringArray ({ "crash handler", "sweep" }));
    ASSERT_NE (app->mainWindow, nullptr);
    EXPECT_EQ (app->snapshotMain, nullptr);
    // The fallback text tells a missing variable from one that is set: window mode must not set
    // the snapshot switch.
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("MIVODAW_SNAPSHOT", "unset"), "unset");

    // The window paces its repaints by its display's rate: every display has
    // one by now, 60 Hz where the X server reported none.
    for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
        EXPECT_GT (d.verticalFrequencyHz.value_or (0.0), 0.0);

    auto& w = *app->mainWindow;
    EXPECT_EQ (w.getName(), "MIVO DAW");
    EXPECT_EQ (w.getBackgroundColour(), theme::base1);
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (w.isResizable());
    EXPECT_TRUE (w.isVisible());
    EXPECT_TRUE (w.isOnDesktop());
    auto* content = dynamic_cast<MainComponent*> (w.getContentComponent());
    ASSERT_NE (content, nullptr);
    // This is the size of the content, without the native title bar around it.
    EXPECT_EQ (content->getWidth(), 1220);
    EXPECT_EQ (content->getHeight(), 720);
    EXPECT_EQ (app->getMainContent(), content);
    EXPECT_TRUE (harness->isMainComponent (*content));
    // Both objects are built even when their threads are switched off, so code that uses them
    // finds them there.
    ASSERT_NE (content->rtDoor, nullptr);
    ASSERT_NE (content->boxMonitor, nullptr);
    EXPECT_FALSE (content->rtDoor->isThreadRunning()); // MIVODAW_RT=0
    EXPECT_FALSE (content->boxMonitor->isThreadRunning()); // MIVODAW_BOX=0

    // The close button asks the application to quit.
    w.closeButtonPressed();
    // TestApp only counts the request, so the window is still open until shutdown() below.
    EXPECT_EQ (app->quitRequests, 1);

    app->shutdown();
    EXPECT_EQ (app->mainWindow, nullptr);
    // The count covers the whole process, so a dialog left behind would fail here too.
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST (DisplayRates, AnUnreportedRateIsTakenAtSixtyAndAReportedOneKept)
{
    struct Case
    {
        std::optional<double> reported;
        double expected;
    };
    const Case cases[] = { { std::nullopt, 60.0 }, { 0.0, 60.0 }, { -1.0, 60.0 }, { 59.94, 59.94 }, { 144.0, 144.0 }, { 30.0, 30.0 } };
    juce::Array<juce::Displays::Display> displays;
    for (const auto& c : cases)
    {
        juce::Displays::Display d;
        d.verticalFrequencyHz = c.reported;
        displays.add (d);
    }
    // The missing rate, 0.0 and -1.0 are replaced, which makes three. The reported 59.94, 144 and
    // 30 are left alone, even those below sixty.
    EXPECT_EQ (startup::settleUnreportedRefreshRates (displays), 3);
    // The fallback of -99 matches no expected rate, so a display still without one fails.
    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (displays[(int) i].verticalFrequencyHz.value_or (-99.0), cases[i].expected) << i;
    EXPECT_EQ (startup::settleUnreportedRefreshRates (displays), 0); // settled once
}

TEST_F (AppTest, snapshotModeBuildsTheWindowLessComponentAndRunsImmediateSelfTests)
{
    // The space in the name checks that the quoted path on the command line stays in one piece.
    // The folder does not exist yet; the application has to create it.
    const auto folder = test::makeTempFolder ("snap").getChildFile ("my shots");
    // These override the fixture's values for this test: the size becomes the component's bounds,
    // and the second switch asks for the audio lock self test.
    ScopedEnv s ("MIVODAW_SNAP_SIZE", "800x600"), r ("MIVODAW_SNAP_AUDLOCK", "1");
    auto app = makeApp();
    app->initialise ("--snapshot \"" + folder.getFullPathName() + "\"");

    EXPECT_EQ (app->mainWindow, nullptr);
    ASSERT_NE (app->snapshotMain, nullptr);
    EXPECT_FALSE (app->snapshotMain->isOnDesktop());
    EXPECT_EQ (app->snapshotMain->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("MIVODAW_SNAPSHOT", {}), "1");
    // Nothing has run the message loop since initialise(), so the self test cannot have come from
    // a later callback. The scenarios have not been started at this point.
    EXPECT_EQ (harness->calls, juce::StringArray ("audioLockSelfTest")); // ran inside initialise
    app->shutdown();
    EXPECT_EQ (app->snapshotMain, nullptr);
}

TEST_F (AppTest, snapshotSwitchKeepsAUserValueOfTheSnapshotVariable)
{
    // Without a value of its own the variable would become "1", as in the test above; the preset 7
    // must survive.
    ScopedEnv s ("MIVODAW_SNAPSHOT", "7");
    auto app = makeApp();
    app->initialise ("--snapshot " + test::makeTempFolder ("snap").getFullPathName());
    EXPECT_EQ (juce::SystemStats::getEnvironmentVariable ("MIVODAW_SNAPSHOT", {}), "7");
    app->shutdown();
}

TEST_F (AppTest, sigtermSavesAPendingEditAndClosesTheWindow)
{
    if (const auto why = startup::missingDisplayReason(); why.isNotEmpty())
        GTEST_SKIP() << why.toStdString();

    // The test edits and saves a song, so it works on a copy in a temporary project, with a
    // temporary home folder, and leaves the source tree untouched.
    const auto root = test::makeTempFolder ("project");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    const auto file = root.getChildFile ("songs/demo_track.json");
    ASSERT_TRUE (test::sourceRoot().getChildFile ("songs/demo_track.json").copyFileTo (file));
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8()),
        home ("HOME", test::makeTempFolder ("home").getFullPathName().toRawUTF8()),
        ipc ("MIVODAW_IPC", root.getChildFile ("agent/ipc").getFullPathName().toRawUTF8());

    // This variant is needed because the window is only torn down in shutdown(), which the plain
    // TestApp does not run on a quit request.
    auto app = makeApp<ShutdownOnQuitApp>();
    app->initialise ("");
    ASSERT_NE (app->mainWindow, nullptr);
    auto* w = dynamic_cast<MainComponent*> (app->mainWindow->getContentComponent());
    ASSERT_NE (w, nullptr);
    ASSERT_TRUE (openAndEditTempo (*w, file));

    ::raise (SIGTERM);
    // The quit request need not arrive inside raise(), so the loop runs until it has been counted.
    EXPECT_TRUE (pumpUntil ([&app] { return app->quitRequests > 0; }));
    EXPECT_EQ (app->quitRequests, 1);
    // The window took its content with it: w dangles from here on.
    EXPECT_EQ (app->mainWindow, nullptr);
    Song onDisk;
    // The song is read back from the file. A tempo of 91 shows that closing wrote the pending edit
    // without waiting for the countdown.
    ASSERT_TRUE (loadSong (file, onDisk));
    EXPECT_EQ (onDisk.bpm, 91);
    // One save leaves exactly one journal entry; a second would mean the song was saved twice on
    // the way out.
    EXPECT_EQ (studio::journalEntries (root.getChildFile ("songs/.journal"), "demo_track").size(), 1);

    // The handler is gone with the window: SIGTERM is back to its default.
    struct sigaction now {};
    ::sigaction (SIGTERM, nullptr, &now);
    EXPECT_EQ (now.sa_handler, SIG_DFL);
}

// The window-less harness quits before any save a scenario did not make
// itself: a pending edit stays off the disk (the window saves it, above).
TEST_F (AppTest, theWindowLessHarnessClosesWithoutSavingAPendingEdit)
{
    const auto root = test::makeTempFolder ("project");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    const auto file = root.getChildFile ("songs/demo_track.json");
    ASSERT_TRUE (test::sourceRoot().getChildFile ("songs/demo_track.json").copyFileTo (file));
    // The text is kept from before the application starts, so a write at any point, during opening
    // included, would show in the comparison.
    const auto text = file.loadFileAsString();
    ScopedEnv rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8()),
        home ("HOME", test::makeTempFolder ("home").getFullPathName().toRawUTF8()),
        ipc ("MIVODAW_IPC", root.getChildFile ("agent/ipc").getFullPathName().toRawUTF8());

    auto app = makeApp();
    app->initialise ("--snapshot " + test::makeTempFolder ("snap").getFullPathName());
    auto* w = dynamic_cast<MainComponent*> (app->snapshotMain.get());
    ASSERT_NE (w, nullptr);
    // This flag is off in snapshot mode, so closing drops the edit.
    EXPECT_FALSE (w->session.saveOnClose);
    ASSERT_TRUE (openAndEditTempo (*w, file));
    // The edit is still pending when the application closes. This also destroys the component, so
    // w must not be used below.
    app->shutdown();
    EXPECT_EQ (file.loadFileAsString(), text);
    // The journal must stay empty too: a save that left the same text behind would still show up
    // here.
    EXPECT_TRUE (studio::journalEntries (root.getChildFile ("songs/.journal"), "demo_track").isEmpty());
}
