// The services' watches over a bare studio (no window): a finished export
// says its one line (a failure never says "done" and ends the tick there),
// and the engine's side of a tick runs the panels' steps in the order they
// were added, then stops a transport that ran past the end of the song.
#include "BareStudioFixture.h"
#include "base/ActivitySink.h"
#include "song/SongFile.h"
#include "studio/ServiceWatches.h"

namespace mivodaw::test
{
namespace
{
struct WatchesFixture : BareStudioFixture
{
    studio::ServiceWatches watches { studio, actions };
    int ended = 0;
    juce::StringArray heard; // "<file name>|<title>"
    juce::StringArray ran;   // the probe duties that ran

    void addWatches()
    {
        watches.exportEnded = [this] { ++ended; };
        watches.exportDone = [this] (const juce::File& audio, const juce::String& title) { heard.add (audio.getFileName() + "|" + title); };
        studio.pulse.addAdvance();
        watches.addDuties (studio.pulse, {});
        // A duty the order puts after the export job: it runs unless the tick ends early.
        studio.pulse.add ("connector job", studio::Pulse::everyTick(), [this] (juce::uint32) { ran.add ("connector job"); });
    }

    void openSong()
    {
        const auto f = root.getChildFile ("songs/watched.json");
        ASSERT_TRUE (saveSong (smallSong(), f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
};
} // namespace

TEST_F (WatchesFixture, TheWatchesTakeTheirPlacesInThePulsesOneOrder)
{
    addWatches();
    juce::StringArray names;
    for (const auto& e : studio.pulse.entries())
        names.add (e.name);
    EXPECT_EQ (names, juce::StringArray ({ "advance", "agent events, receipts, jam, xrun chip, candidates", "agent event backlog",
                                           "stall guard", "heartbeat and dead output", "sidecar liveness", "export job",
                                           "connector job", "master check", "auto-master", "engine side" }));
}

TEST_F (WatchesFixture, AFinishedExportSaysItsOneLineAndAFailureNeverSaysDone)
{
    struct Case
    {
        const char* what;
        const char* program;
        bool writesFile;
        juce::String line; // the activity line it says
        bool failed;
    };
    const Case cases[] = {
        { "the exporter fails", "false", true, exportFailedLine (1, "no output from the exporter"), true },
        { "the exporter writes no file", "true", false, exportFailedLine (0, "the exporter ended without writing its file"), true },
        { "the exporter writes its file", "true", true, "[ui] export done -> songs/master.wav", false },
    };
    addWatches();
    studio.songSession.songName = "watched";
    const auto output = root.getChildFile ("songs/master.wav");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        output.deleteFile();
        activitySink().clearRecorded();
        statuses.clear();
        ran.clear();
        heard.clear();
        ended = 0;

        auto& agent = studio.agent;
        ASSERT_TRUE (agent.exportProcess.start ({ c.program }, base::ChildProcess::Output::nullDevice));
        ASSERT_TRUE (agent.exportProcess.waitForExit (10000));
        agent.exportOutput = output;
        agent.exportOutputStamp = 0;
        if (c.writesFile)
        {
            ASSERT_TRUE (output.replaceWithText ("RIFF"));
        }
        agent.exportRunning = true;

        studio.pulse.tick();
        EXPECT_FALSE (agent.exportRunning);
        EXPECT_EQ (ended, 1);
        const auto lines = activitySink().recordedTexts();
        EXPECT_TRUE (lines.contains (c.line)) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines.joinIntoString ("\n").contains ("export done"), ! c.failed);
        if (c.failed)
        {
            EXPECT_EQ (lastStatus(), "EXPORT FAILED - see the chat");
            EXPECT_TRUE (heard.isEmpty());
            EXPECT_TRUE (ran.isEmpty()) << "the tick goes on after a failed export";
        }
        else
        {
            EXPECT_TRUE (statuses.isEmpty());
            EXPECT_EQ (heard, juce::StringArray ({ "master.wav|EXPORT - watched" }));
            EXPECT_EQ (ran, juce::StringArray ({ "connector job" }));
        }

        // Said once: the next tick finds no job.
        activitySink().clearRecorded();
        studio.pulse.tick();
        EXPECT_EQ (ended, 1);
        EXPECT_TRUE (activitySink().recordedTexts().isEmpty());
    }
}

TEST_F (WatchesFixture, TheEngineSideRunsThePanelsStepsInOrderThenStopsPastTheEnd)
{
    studio.engine.createEngine (studio.paths, true);
    openSong();
    ASSERT_NE (studio.engine.getEdit(), nullptr);
    juce::StringArray steps;
    watches.followEngineSide ([&] (int, bool playing) { steps.add (juce::String ("first ") + (playing ? "playing" : "stopped")); });
    watches.followEngineSide ([&] (int, bool playing) { steps.add (juce::String ("second ") + (playing ? "playing" : "stopped")); });
    watches.afterEngineSide = [&] (int) { steps.add (juce::String ("last ") + (studio.engine.isPlaying() ? "playing" : "stopped")); };

    auto& engine = studio.engine;
    engine.startPlayback();
    ASSERT_TRUE (engine.isPlaying());
    watches.engineSideSteps (1);
    EXPECT_TRUE (engine.isPlaying()) << "stopped inside the song";
    EXPECT_EQ (steps, juce::StringArray ({ "first playing", "second playing", "last playing" }));

    // Two beats past the end of the song on show (4 bars at 120: 8 s), the transport stops.
    steps.clear();
    engine.getEdit()->getTransport().setPosition (9.5);
    ASSERT_TRUE (engine.isPlaying());
    watches.engineSideSteps (2);
    EXPECT_FALSE (engine.isPlaying());
    EXPECT_EQ (steps, juce::StringArray ({ "first playing", "second playing", "last stopped" }));
}
} // namespace mivodaw::test
