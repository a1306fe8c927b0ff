// The road of a take with the stand-in producer as a real process, window-
// less over the null device, the demo song playing: an ask becomes a take on
// the stand, audition switches to it without stopping, KEEP merges it as one
// undo step, and a varied take is passed with a reason and filed away.
// Deadlines, not durations.
#include "TakeTestSupport.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
// Upper limit in milliseconds for one wait, and each pollUntil call starts its own count. A wait
// ends as soon as its condition holds.
constexpr int deadlineMs = 30000;

// Member order matters: root and ipc are built first because the environment entries below take
// their paths, and those entries are in place before SetUp creates the studio.
struct TakeRoad : ::testing::Test
{
    juce::File root = test::makeTempFolder ("takeroad");
    juce::File ipc = root.getChildFile ("agent/ipc");
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    ScopedEnv ipcEnv { "MIVODAW_IPC", ipc.getFullPathName().toRawUTF8() };
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv on { "MIVODAW_NO_SIDECAR", nullptr }, lamp { "MIVODAW_ROUTE_LAMP", "0" }, snap { "MIVODAW_SNAPSHOT", nullptr };
    ScopedEnv noDelta { "MIVODAW_NO_DELTA", nullptr };
    ScopedEnv steps { "MIVODAW_STANDIN_STEP_S", "0.05" };
    ScopedEnv noRenderer { "MIVODAW_KESTRUN", root.getChildFile ("no_renderer").getFullPathName().toRawUTF8() };
    std::unique_ptr<studio::Studio> studio;
    std::unique_ptr<takes::TakeReview> review;
    juce::StringArray statuses;

    void SetUp() override
    {
        root.getChildFile ("agent").createDirectory();
        root.getChildFile ("songs").createDirectory();
        // The agent is started with the temp root, so the producer script has to be there before
        // that call.
        ASSERT_TRUE (test::sourceRoot().getChildFile ("agent/sidecar.py").copyFileTo (root.getChildFile ("agent/sidecar.py")));

        // The demo song without its master-gain automation, so the match applies.
        Song demo;
        ASSERT_TRUE (loadSong (test::sourceRoot().getChildFile ("songs/demo_track.json"), demo));
        demo.automation.erase (std::remove_if (demo.automation.begin(), demo.automation.end(),
                                               [] (const SongAuto& a) { return a.target == "masterGainDb"; }),
                               demo.automation.end());
        ASSERT_TRUE (saveSong (demo, songFile()));

        // logged() searches everything recorded, so a line left by an earlier test in the same
        // process could satisfy it.
        activitySink().clearRecorded();
        studio = std::make_unique<studio::Studio> (base::ProjectPaths { root });
        review = std::make_unique<takes::TakeReview> (*studio, root);
        review->hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };
        studio->songSession.hooks.loadTake = [this] (const juce::String& stem) { review->loadTake (stem); };
        studio->engine.createEngine (studio->paths, true);
        studio->agent.start (root, false, false);
        ASSERT_TRUE (studio->songSession.loadSong (songFile()));
        studio->songSession.afterSongOpened();
        studio->agent.setSongName ("demo");
        // The test body dereferences the edit without a check of its own; a fatal failure here
        // keeps the body from running.
        ASSERT_NE (studio->engine.getEdit(), nullptr);
    }

    void TearDown() override
    {
        // The review was constructed on a reference to the studio, so it goes first, before
        // playback and the agent are stopped.
        review.reset();
        // TearDown also runs after a fatal failure in SetUp, which can come before the studio
        // exists.
        if (studio != nullptr)
        {
            studio->engine.stopPlayback();
            studio->agent.shutdown();
        }
    }

    juce::File songFile() const { return root.getChildFile ("songs/demo.json"); }

    template <typename Predicate>
    bool pollUntil (Predicate&& done)
    {
        const auto end = juce::Time::getMillisecondCounter() + deadlineMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            // Events are pumped on this thread before each check, so the predicate sees the state
            // they leave behind.
            studio->agent.pollAgentEvents();
            if (done())
                return true;
            juce::Thread::sleep (20);
        }
        return false;
    }

    // With no status yet the index is -1, for which StringArray returns an empty string.
    juce::String lastStatus() const { return statuses[statuses.size() - 1]; }
    juce::String transcript() const { return activitySink().recordedTexts().joinIntoString ("\n"); }
    bool logged (const juce::String& prefix) const
    {
        for (const auto& line : activitySink().recordedTexts())
            if (line.startsWith (prefix))
                return true;
        return false;
    }
};
} // namespace

TEST_F (TakeRoad, LouderKeptThenAVariationPassed)
{
    auto& s = *studio;
    const auto before = songToText (s.songSession.song);
    const double gainBefore = s.songSession.song.masterGainDb;
    s.engine.startPlayback();
    ASSERT_TRUE (s.engine.isPlaying());

    s.agent.sendPrompt ("make it louder", false);
    // Both halves are needed: a take can be on the stand while its run is still going, and the
    // next steps want the run finished.
    ASSERT_TRUE (pollUntil ([&] { return s.takes.hasPendingTake && ! s.agent.requests.runActive; })) << transcript();
    EXPECT_EQ (lastStatus(), "take pending on demo");

    review->setListenLive();
    EXPECT_TRUE (logged ("[ui] transport + canvas -> PROPOSAL (preview, read-only) - gapless, the music never stopped"))
        << transcript();
    EXPECT_TRUE (s.engine.isPlaying());
    // The engine plays the take's own gain plus the match offset. A song at -14 LUFS against a
    // take at -9.5 gives an offset of -4.5 dB.
    EXPECT_NEAR (s.engine.getEdit()->getMasterVolumePlugin()->getVolumeDb(),
                 (float) (s.takes.takeSong.masterGainDb + s.takes.levelMatchOffsetDb), 1e-4f);

    const auto depth = s.songSession.history.undoTexts.size();
    review->keepButtonAction();
    // KEEP is settled by the producer, so the pending flag clears only after its events are
    // polled. This also keeps the later wait for the varied take from passing on the old flag.
    ASSERT_TRUE (pollUntil ([&] { return ! s.takes.hasPendingTake; })) << transcript();
    Song onDisk;
    ASSERT_TRUE (loadSong (songFile(), onDisk));
    // Exactly 2 dB above the old gain: the match offset used for listening must not end up in the
    // merged song.
    EXPECT_DOUBLE_EQ (onDisk.masterGainDb, gainBefore + 2.0);
    EXPECT_DOUBLE_EQ (s.songSession.song.masterGainDb, gainBefore + 2.0);
    EXPECT_EQ (s.songSession.history.undoTexts.size(), depth + 1);
    EXPECT_TRUE (logged ("[ui] MERGED: "));
    s.songSession.undo();
    EXPECT_EQ (songToText (s.songSession.song), before);

    s.agent.sendPrompt ("vary Bass", false);
    ASSERT_TRUE (pollUntil ([&] { return s.takes.hasPendingTake && ! s.agent.requests.runActive; })) << transcript();
    EXPECT_TRUE (logged ("agent: (stand-in producer) the take is unmeasured")) << transcript();
    review->passWithReasonAction ("too busy");
    // Unlike KEEP, a pass clears the stand at once, so this is checked without polling.
    EXPECT_FALSE (s.takes.hasPendingTake);
    ASSERT_TRUE (pollUntil ([&] { return logged ("[ui] take passed - tell the producer what was wrong in your next ask"); }))
        << transcript();
    // Only the passed take counts here; the one kept earlier must not be filed with it.
    EXPECT_EQ (studio::passedTakes (root.getChildFile ("songs"), "demo").size(), 1);
    EXPECT_EQ (songToText (s.engine.getEngineSong()), songToText (s.songSession.song)); // the engine is back on the song
    EXPECT_TRUE (s.engine.isPlaying());
}
