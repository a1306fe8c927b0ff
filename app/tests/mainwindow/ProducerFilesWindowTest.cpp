// A hostile producer against the running window: its take is a named pipe
// with no writer, its preview a link to /dev/zero, a loop name climbs out of
// the songs folder, and then its events file becomes a link. The window's
// pulse keeps ticking through all of it; each costs one refused line. A
// watchdog feeds the pipe if the window ever waits on it, so a regression
// fails the test instead of hanging the run.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace mivodaw;
using test::WindowFixture;

namespace
{
// Opens the pipe for writing (which lets a reader blocked in open() go on)
// when the test has not said it is done after a long while.
struct PipeWatchdog
{
    explicit PipeWatchdog (juce::File p) : pipe (std::move (p)), thread ([this] { watch(); }) {}

    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> g (lock);
            done = true;
        }
        wake.notify_all();
        thread.join();
    }

    std::atomic<bool> fed { false };

private:
    void watch()
    {
        std::unique_lock<std::mutex> g (lock);
        if (wake.wait_for (g, std::chrono::seconds (60), [this] { return done; }))
            return;
        while (! done)
        {
            const int fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
            {
                fed = true;
                ::close (fd);
            }
            wake.wait_for (g, std::chrono::milliseconds (50), [this] { return done; });
        }
    }

    juce::File pipe;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::thread thread;
};

bool saidStarting (const juce::String& start)
{
    for (const auto& line : activitySink().recordedTexts())
        if (line.startsWith (start))
            return true;
    return false;
}

int countStarting (const juce::String& start)
{
    int n = 0;
    for (const auto& line : activitySink().recordedTexts())
        n += line.startsWith (start) ? 1 : 0;
    return n;
}
} // namespace

TEST_F (WindowFixture, AHostileProducerCostsARefusedLineAndThePulseKeepsTicking)
{
    auto w = openWindow();
    const auto song = w->session.songName;
    ASSERT_TRUE (song.isNotEmpty());
    const auto songs = root.getChildFile ("songs");
    const auto take = songs.getChildFile ("_prop_" + song + ".json");
    ASSERT_EQ (::mkfifo (take.getFullPathName().toRawUTF8(), 0600), 0);
    const auto ghost = songs.getChildFile ("_prop_" + song + ".ghost.json");
    ASSERT_EQ (::symlink ("/dev/zero", ghost.getFullPathName().toRawUTF8()), 0);
    root.getChildFile ("x.json").replaceWithText ("{\"tracks\": [{\"name\": \"Outside\"}]}");

    const auto events = w->agentLink.eventsFile;
    ASSERT_TRUE (events.appendText ("{\"kind\": \"proposal_progress\", \"song\": \"" + song + "\", \"ghost\": \"_prop_" + song + ".ghost\", \"t\": 1}\n"
                                    "{\"kind\": \"loops\", \"song\": \"" + song + "\", \"items\": [\"../../x\", \"lab_a\"], \"t\": 1}\n"
                                    "{\"kind\": \"proposal\", \"song\": \"" + song + "\", \"proposal\": \"_prop_" + song + "\", \"t\": 1}\n",
                                    false, false, "\n"));
    activitySink().clearRecorded();

    PipeWatchdog watchdog (take);
    const int before = w->studio.pulse.timerTicks;
    for (int i = 0; i < 8; ++i)
        w->studio.pulse.tick();
    EXPECT_FALSE (watchdog.fed) << "the window waited on the pipe";
    EXPECT_EQ (w->studio.pulse.timerTicks, before + 8);

    EXPECT_TRUE (saidStarting ("[ui] bad take file: songs/_prop_" + song + ".json is a named pipe"))
        << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_TRUE (saidStarting ("[ui] refused a take preview: songs/_prop_" + song + ".ghost.json is a symbolic link"));
    EXPECT_TRUE (saidStarting ("[ui] refused a loop variation named '../../x'"));
    EXPECT_EQ (w->browserDesk.loopNames, juce::StringArray { "lab_a" });
    EXPECT_FALSE (w->studio.takes.hasPendingTake);
    EXPECT_FALSE (w->studio.takes.takeStreaming);

    // The events file itself becomes a link: refused once, however long it stays one.
    const auto elsewhere = root.getChildFile ("elsewhere.jsonl");
    elsewhere.replaceWithText ("{\"kind\": \"activity\", \"text\": \"from elsewhere\"}\n");
    ASSERT_TRUE (events.deleteFile());
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), events.getFullPathName().toRawUTF8()), 0);
    for (int i = 0; i < 12; ++i)
        w->studio.pulse.tick();
    EXPECT_EQ (countStarting ("[ui] refused the producer's events: ipc/events.jsonl is a symbolic link"), 1)
        << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_FALSE (activitySink().recordedTexts().contains ("from elsewhere"));
}
