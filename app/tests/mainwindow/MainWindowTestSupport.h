#pragma once
// A scratch project for window tests: its own root (the repository's demo
// songs copied in), its own HOME, the null audio device, no real-time door,
// no health monitor thread, no helper tools; never Ableton Link.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "mainwindow/MainComponent.h"
#include "roll/RollFollow.h"
#include "song/SongFile.h"
#include "startup/StartupSwitches.h"
#include "theme/UiClock.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
// The component's picture; with MIVODAW_SHOT_DIR set it is also written
// there as a PNG file, to look at.
inline juce::Image shoot (juce::Component& c, const char* name)
{
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    return image;
}

// The window's roll following the take now on the stand, as it does when
// the stand says a take arrived (its way back to the song the window's).
inline void followTakeInRoll (MainComponent& w)
{
    roll::followTake (w.pianoRoll, w.rollPreviewSong, w.takeStand, w.session.song, [&w] { w.backToSong(); });
}

// tools/<name> in a scratch project: a Python script that records its
// arguments (one JSON list a line in tools/<name>.calls), then runs `body`.
inline void fakeTool (const juce::File& root, const juce::String& name, const juce::String& body)
{
    root.getChildFile ("tools").createDirectory();
    root.getChildFile ("tools").getChildFile (name).replaceWithText (
        "import json, sys\nopen(sys.argv[0] + '.calls', 'a').write(json.dumps(sys.argv[1:]) + '\\n')\n" + body + "\n");
}

// Records the areas a component asks to repaint: JUCE hands them to the
// component's cached image before anything else (the component must be
// visible, not necessarily on the screen).
struct RepaintRecorder : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>> areas;
    int wholes = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholes;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}
    int count (juce::Rectangle<int> area) const { return (int) std::count (areas.begin(), areas.end(), area); }
};

struct WindowFixture : ::testing::Test
{
    juce::File root = makeTempFolder ("project");
    juce::File home = makeTempFolder ("home");
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    // The exchange folder inside the scratch project: the engine's ears tap
    // writes there too, never into the repository's agent/ipc.
    ScopedEnv ipcEnv { "MIVODAW_IPC", root.getChildFile ("agent/ipc").getFullPathName().toRawUTF8() };
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" }, rt { "MIVODAW_RT", "0" }, box { "MIVODAW_BOX", "0" },
        noSidecar { "MIVODAW_NO_SIDECAR", "1" }, rate { "MIVODAW_RATE", "0" }, snapshot { "MIVODAW_SNAPSHOT", nullptr },
        song { "MIVODAW_SONG", nullptr }, buffer { "MIVODAW_BUFFER", nullptr }, cvd { "MIVODAW_CVD", nullptr },
        perf { "MIVODAW_PERF", nullptr }, view { "MIVODAW_VIEW", nullptr }, firstRun { "MIVODAW_FIRST_RUN", nullptr },
        apiKey { "ANTHROPIC_API_KEY", nullptr }, probe { "MIVODAW_AUDIO_PROBE", nullptr },
        // A click on the mic (or the socket row's MIC) never starts a real recorder.
        fakeRecorder { "MIVODAW_VOICE_FAKEREC", "1" };

    WindowFixture()
    {
        root.getChildFile ("agent").createDirectory();
        root.getChildFile ("agent/sidecar.py").create();
        const auto songs = root.getChildFile ("songs");
        songs.createDirectory();
        for (const char* name : { "demo_track.json", "v1_test.json" })
            sourceRoot().getChildFile ("songs").getChildFile (name).copyFileTo (songs.getChildFile (name));
        activitySink().clearRecorded();
    }

    ~WindowFixture() override { theme::setClockForTesting ({}); }

    // Runs the message loop for a while.
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Runs the loop until the condition holds or the time is up.
    template <typename Condition>
    static bool pumpUntil (Condition c, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! c())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (10);
        }
        return true;
    }

    // A window as the program makes it, the start-up switches applied, whose
    // song has finished opening (both phases).
    std::unique_ptr<MainComponent> openWindow()
    {
        auto w = std::make_unique<MainComponent>();
        startup::applyStartupSwitches (*w);
        auto* raw = w.get();
        EXPECT_TRUE (pumpUntil ([raw] { return ! raw->session.songOpenPhasePending; }, 10000));
        return w;
    }
};
} // namespace mivodaw::test
