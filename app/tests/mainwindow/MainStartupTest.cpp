// The window's construction and start-up: preferences and switches read
// while it is built, the engine and device set-up, the start-up notices, the
// song chosen, the start-up switches, bad input.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "theme/Palette.h"

using namespace mivodaw;
using test::ScopedEnv;
using test::WindowFixture;

namespace
{
int countLines (const juce::StringArray& lines, const juce::String& start)
{
    int n = 0;
    for (const auto& l : lines)
        n += l.startsWith (start) ? 1 : 0;
    return n;
}
} // namespace

TEST_F (WindowFixture, WithNothingSetTheDefaultsHold)
{
    auto w = openWindow();
    EXPECT_TRUE (w->mixDockOn);
    EXPECT_FALSE (theme::colourSafe);
    EXPECT_EQ (theme::green, juce::Colour (0xff3ddc97));
    EXPECT_TRUE (w->levelMatch);
    EXPECT_FALSE (w->perfOn);
    EXPECT_FALSE (w->agentLink.mockAgent);
    EXPECT_EQ (w->session.saveCountdown, -1);
    EXPECT_EQ (w->engineLink.loopStart, -1.0);
    EXPECT_EQ (w->getWidth(), 1220);
    EXPECT_EQ (w->getHeight(), 720);
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &w->quietLogger);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &w->lookAndFeel);
}

TEST_F (WindowFixture, ColourSafePaletteFromTheSwitchOrThePreference)
{
    struct Case
    {
        const char* cvd;
        bool preference, colourSafe;
    } cases[] = { { "0", false, true }, { "", false, true }, { nullptr, true, true }, { nullptr, false, false } };

    for (const auto& c : cases)
    {
        ScopedEnv cvd ("MIVODAW_CVD", c.cvd);
        setUiFlag ("colourSafe", c.preference);
        const auto red = theme::red, accent = theme::accent, yellow = theme::yellow, violet = theme::violet;
        {
            auto w = std::make_unique<MainComponent>();
            EXPECT_EQ (theme::colourSafe, c.colourSafe) << (c.cvd ? c.cvd : "unset");
            EXPECT_EQ (theme::green, juce::Colour (c.colourSafe ? 0xff5ec3ff : 0xff3ddc97));
            EXPECT_EQ (theme::green2, juce::Colour (c.colourSafe ? 0xff5ec3ff : 0xff3ddc97));
            EXPECT_EQ (theme::orange, juce::Colour (c.colourSafe ? 0xfff0e442 : 0xffffb86b));
            EXPECT_EQ (theme::pink, juce::Colour (c.colourSafe ? 0xffff7a3d : 0xffff6b8a));
            EXPECT_EQ (theme::red, red);
            EXPECT_EQ (theme::accent, accent);
            EXPECT_EQ (theme::yellow, yellow);
            EXPECT_EQ (theme::violet, violet);
        }
        theme::setColourSafe (false);
    }
}

TEST_F (WindowFixture, PreferencesAndSwitchesReadWhileBuilding)
{
    setUiFlag ("mixDock", false);
    setUiFlag ("levelMatch", false);
    ScopedEnv p ("MIVODAW_PERF", ""), mock ("MIVODAW_MOCK", "1"), ears ("MIVODAW_EARS_E2E", "x");
    auto w = openWindow();
    EXPECT_FALSE (w->mixDockOn);
    EXPECT_FALSE (w->levelMatch);
    EXPECT_TRUE (w->perfOn);
    EXPECT_TRUE (w->earsE2E);
    EXPECT_TRUE (w->agentLink.mockAgent);

    for (const char* value : { "true", "yes", "0" })
    {
        ScopedEnv m ("MIVODAW_MOCK", value);
        EXPECT_FALSE (std::make_unique<MainComponent>()->agentLink.mockAgent) << value;
    }
}

TEST_F (WindowFixture, BufferSizeSwitch)
{
    struct Case
    {
        const char* value;
        int size;
    } cases[] = { { "64", 64 }, { "63", 512 }, { "-256", 512 }, { "word", 512 }, { "", 512 }, { "256xyz", 256 } };

    for (const auto& c : cases)
    {
        ScopedEnv b ("MIVODAW_BUFFER", c.value);
        auto w = std::make_unique<MainComponent>();
        auto* device = w->engineLink.getDeviceManager()->getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getCurrentBufferSizeSamples(), c.size) << c.value;
        EXPECT_EQ (getUiSetting ("lastGoodAudioOut"), device->getName());
    }
}

TEST_F (WindowFixture, StartupNoticesInOrder)
{
    {
        auto w = openWindow();
        const auto lines = activitySink().recordedTexts();
        ASSERT_GE (lines.size(), 2);
        EXPECT_TRUE (lines[0].startsWith ("Ready. Tell me what to build"));
        EXPECT_EQ (countLines (lines, "The producer needs a login"), 1);
        EXPECT_EQ (lines.indexOf (lines[0]), 0);
        EXPECT_EQ (countLines (lines, "Welcome to your new workspace"), 0);
        EXPECT_EQ (w->chatPanel.headerNote, "KG online");
    }

    activitySink().clearRecorded();
    home.getChildFile (".claude").createDirectory();
    root.getChildFile ("skills/registry.json").create();
    root.getChildFile ("skills/registry.json").replaceWithText (R"({"skills": {"mix": {}, "master": {}, "stems": {}}})");
    ScopedEnv first ("MIVODAW_FIRST_RUN", "0");
    auto w = openWindow();
    const auto lines = activitySink().recordedTexts();
    EXPECT_EQ (countLines (lines, "The producer needs a login"), 0);
    EXPECT_EQ (countLines (lines, "Welcome to your new workspace. Try one of these:"), 1);
    EXPECT_EQ (w->chatPanel.headerNote, "3 skills - KG online");
}

TEST_F (WindowFixture, TheDemoOpensFirstAndTheLastSongAfter)
{
    {
        auto w = openWindow();
        EXPECT_EQ (w->session.songName, "demo_track");
        // First run: the welcome status and the chat line.
        EXPECT_TRUE (activitySink().recordedTexts().joinIntoString ("\n").contains ("first run: the prompt is loaded"));
        EXPECT_EQ (getUiSetting ("lastSong"), "demo_track");
        // The welcome holds the status line; the real-time door's word goes
        // to the transcript meanwhile, its badges all the same.
        pump (200);
        EXPECT_EQ (w->statusLabel.getText(), MainComponent::firstRunWelcome);
        const juce::String doorLine ("[rt] rtkit refused realtime for now () - retrying in the background");
        w->rtStatusAction (doorLine);
        EXPECT_EQ (w->statusLabel.getText(), MainComponent::firstRunWelcome);
        EXPECT_TRUE (activitySink().recordedTexts().contains (doorLine));
    }

    activitySink().clearRecorded();
    {
        auto w = openWindow(); // lastSong is set now: no first run
        EXPECT_FALSE (activitySink().recordedTexts().joinIntoString ("\n").contains ("first run"));
        w->rtStatusAction ("[rt] 2 audio threads now realtime (SCHED_RR 20 via rlimit)");
        EXPECT_EQ (w->statusLabel.getText(), "[rt] 2 audio threads now realtime (SCHED_RR 20 via rlimit)");
        w->loadSong (root.getChildFile ("songs/v1_test.json"));
    }
    auto w = openWindow();
    EXPECT_EQ (w->session.songName, "v1_test");

    ScopedEnv s ("MIVODAW_SONG", "nope");
    EXPECT_EQ (openWindow()->session.songName, "v1_test");
}

// The window takes the keyboard focus as it shows, with nobody clicking: on
// a first run the prompt box, loaded with "make a house track", and Enter
// sends it; otherwise the window itself, and the space bar from the display
// plays at once. Tests beside this one share the display and may hold its
// focus: the test then says so and is skipped.
TEST_F (WindowFixture, TheWindowTakesTheFocusAsItShows)
{
    for (const bool firstRun : { true, false })
    {
        SCOPED_TRACE (firstRun ? "first run" : "a song opened before");
        if (! firstRun)
            setUiSetting ("lastSong", "demo_track");
        auto w = openWindow();
        EXPECT_EQ (w->promptBox.getText(), firstRun ? "make a house track" : "");
        juce::Component& target = firstRun ? (juce::Component&) w->promptBox : (juce::Component&) *w;

        // In a document window, as the program shows it: the native window's
        // own focus events come as it maps, and the focus must stay where it went.
        juce::DocumentWindow window ("MIVO DAW", juce::Colours::black, juce::DocumentWindow::allButtons, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (w.get(), true);
        window.setVisible (true);
        const auto heldThere = [&]
        {
            if (! pumpUntil ([&] { return target.hasKeyboardFocus (false); }, 5000))
                return false;
            pump (300);
            // A focus change is told to its listeners by a posted message:
            // one posted now runs after it, so the window has answered it.
            auto settled = std::make_shared<bool> (false);
            juce::MessageManager::callAsync ([settled] { *settled = true; });
            pumpUntil ([settled] { return *settled; }, 5000);
            return target.hasKeyboardFocus (false);
        };
        if (! heldThere())
        {
            // Asked for by hand: when the display gives it now, the window never asked.
            window.toFront (true);
            target.grabKeyboardFocus();
            const bool given = pumpUntil ([&] { return target.hasKeyboardFocus (false); }, 2000);
            window.clearContentComponent();
            if (given)
                FAIL() << "the window did not take the focus as it showed";
            GTEST_SKIP() << "the display gives no keyboard focus";
        }
        auto* peer = w->getPeer();
        ASSERT_NE (peer, nullptr);
        if (firstRun)
        {
            juce::StringArray traced;
            w->actions.trace = [&] (const char* name) { traced.add (name); };
            EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
            // The editor posts its return-key message.
            EXPECT_TRUE (pumpUntil ([&] { return traced.contains ("sendPrompt(1)"); }, 5000)) << traced.joinIntoString (",");
        }
        else
        {
            EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey)));
            EXPECT_TRUE (w->engineLink.isPlaying());
        }
        window.clearContentComponent();
    }
}

// The view to start in: the mixer, the live grid, the piano roll; and a
// device face asked for by its track's name.
TEST_F (WindowFixture, TheStartViewSwitchOpensItsView)
{
    {
        ScopedEnv v ("MIVODAW_VIEW", "mix");
        auto w = openWindow();
        EXPECT_TRUE (w->views.mixerViewButton.getToggleState());
        EXPECT_EQ (w->currentMainView(), mainwindow::MainView::mixer);
    }
    {
        ScopedEnv v ("MIVODAW_VIEW", "live");
        auto w = openWindow();
        EXPECT_TRUE (w->views.liveViewButton.getToggleState());
        EXPECT_TRUE (w->liveGrid.isVisible());
        EXPECT_EQ (w->currentMainView(), mainwindow::MainView::live);
    }
    {
        ScopedEnv v ("MIVODAW_VIEW", "something");
        auto w = openWindow();
        EXPECT_EQ (w->currentMainView(), mainwindow::MainView::arrangement);
    }
    {
        // A face asked for at start by a track's name opens, before the
        // posted second phase of the song's opening has run.
        ScopedEnv face ("MIVODAW_TEST_PLUGINUI", "Bass");
        auto w = openWindow();
        EXPECT_FALSE (w->errorStack.isVisible());
        auto* chrome = w->faceWindows.window();
        ASSERT_NE (chrome, nullptr) << w->statusLabel.getText();
        EXPECT_EQ (chrome->subtitle, "faust voice  |  Bass");
        EXPECT_TRUE (w->frostVeil.isVisible());
    }
    {
        ScopedEnv face ("MIVODAW_TEST_PLUGINUI", "No Such Track");
        auto w = openWindow();
        EXPECT_EQ (w->faceWindows.window(), nullptr);
    }
}

TEST_F (WindowFixture, EventTailStartsAtTheEndOfWhatWasThere)
{
    const auto ipc = root.getChildFile ("agent/ipc");
    ipc.createDirectory();
    ipc.getChildFile ("events.jsonl").replaceWithText (juce::String::repeatedString ("e", 5000));
    auto w = openWindow();
    EXPECT_EQ (w->agentLink.exchangeDir, ipc);
    EXPECT_EQ (w->agentLink.eventsOffset, 5000);
}

TEST_F (WindowFixture, RollViewOpensThePianoRollOnTheFirstTrack)
{
    ScopedEnv v ("MIVODAW_VIEW", "roll");
    auto w = openWindow();
    EXPECT_TRUE (w->pianoRoll.isVisible());
    EXPECT_EQ (w->pianoRoll.trackIndex, 0);
    EXPECT_TRUE (w->pianoRoll.drumMode); // the demo's first track is the kick
    // Bound in place to the edited song, with the kit's lanes; painted, its hits show.
    EXPECT_EQ (w->pianoRoll.song, &w->session.song);
    ASSERT_FALSE (w->pianoRoll.rows.empty());
    EXPECT_EQ (w->pianoRoll.rows.size(), w->pianoRoll.kitTracks.size());
    const auto picture = w->pianoRoll.createComponentSnapshot (w->pianoRoll.getLocalBounds(), true, 1.0f);
    const auto grid = w->pianoRoll.stepGridArea();
    int lit = 0;
    for (int y = grid.getY(); y < grid.getBottom(); y += 3)
        for (int x = grid.getX(); x < grid.getRight(); x += 2)
            lit += picture.getPixelAt (x, y).getPerceivedBrightness() > 0.35f ? 1 : 0;
    EXPECT_GT (lit, 50) << "the first track's hits";

    // An empty song opens no roll.
    root.getChildFile ("songs/demo_track.json").deleteFile();
    root.getChildFile ("songs/v1_test.json").deleteFile();
    auto empty = openWindow();
    EXPECT_FALSE (empty->pianoRoll.isVisible());
}

// The program itself, started as a child process in this scratch project.
juce::String runProgram (const juce::StringArray& args, int& exitCode)
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("mivodaw");
    juce::StringArray argv { program.getFullPathName() };
    argv.addArray (args);
    juce::ChildProcess child;
    if (! child.start (argv, juce::ChildProcess::wantStdOut))
        return "(could not start)";
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    exitCode = (int) child.getExitCode();
    return out;
}

TEST_F (WindowFixture, SnapshotModeCountsTheMenusAndOpensNoStoredSong)
{
    setUiSetting ("lastSong", "v1_test");
    const auto shots = test::makeTempFolder ("shots");
    ScopedEnv size ("MIVODAW_SNAP_SIZE", "1440x900");
    int exitCode = -1;
    const auto lines = juce::StringArray::fromLines (runProgram ({ "--snapshot", shots.getFullPathName() }, exitCode));
    EXPECT_EQ (exitCode, 0);
    EXPECT_TRUE (lines.contains ("[menus] File=12 Edit=18 View=25 Agent=17 Connectors=13 Settings=18 ")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (shots.getChildFile ("main.png").existsAsFile());
    EXPECT_EQ (getUiSetting ("lastSong"), "v1_test"); // snapshot mode records no last song
}

TEST_F (WindowFixture, AudioProbePrintsOneLineAndExitsZero)
{
    for (const char* value : { "1", "" })
    {
        ScopedEnv probe ("MIVODAW_AUDIO_PROBE", value);
        int exitCode = -1;
        const auto lines = juce::StringArray::fromLines (runProgram ({}, exitCode).trimEnd());
        EXPECT_EQ (exitCode, 0) << value;
        // One probe line, the last thing printed (the activity lines before it
        // are printed only while no chat panel takes them).
        EXPECT_EQ (countLines (lines, "[audioprobe] "), 1) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines[lines.size() - 1], "[audioprobe] {\"open\":true,\"output\":\"Null Output\"}");
    }
}

TEST_F (WindowFixture, BadInputCostsOneLineAndNothingElse)
{
    const auto config = home.getChildFile (".config/mivodaw");
    config.createDirectory();
    config.getChildFile ("ui.json").replaceWithText ("{ not json");
    root.getChildFile ("app").createDirectory();
    root.getChildFile ("app/plugins_cache.xml").replaceWithText ("<KNOWNPLUGINS><broken");
    root.getChildFile ("skills").createDirectory();
    root.getChildFile ("skills/registry.json").replaceWithText ("[[[");
    root.getChildFile ("agent/ipc").createDirectory();
    root.getChildFile ("agent/ipc/sidecar.pid").replaceWithText ("not a pid");
    root.getChildFile ("songs/demo_track.json").replaceWithText ("{ broken");

    {
        auto w = openWindow();
        // The broken demo has no journal: one error card, and the window falls
        // back to nothing open rather than half a song.
        EXPECT_EQ (w->session.songName, "");
        EXPECT_EQ (w->errorStack.items.size(), 1u);
        EXPECT_EQ (w->chatPanel.headerNote, "KG online");
        EXPECT_TRUE (w->mixDockOn);
        EXPECT_EQ (countLines (activitySink().recordedTexts(), "[error] failed to parse demo_track.json"), 1);
    }
    EXPECT_EQ (root.getChildFile ("agent/ipc/sidecar.pid").loadFileAsString(), "not a pid");
}
