/*
 * Gives take tests a working studio whose outgoing calls can be inspected from the test. The
 * constructor points the review's hooks at `statuses` and `reason`, and routes the song session's
 * loadTake hook back into the review. A test calls openSong first, then loadTake or writeTake, and
 * afterwards reads the statuses, the request file, the ledger or the activity log. The settings
 * file and the recorded activity outlive a single fixture, so the constructor resets both.
 */
#pragma once
// A studio over a scratch project root with the null audio device, a fake
// clock, the song "demo" open and the take review over it; helpers that write
// takes, read the request and the card ledger, and set the loudness readings.
#include "../studio/StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "takes/TakeReview.h"

namespace mivodaw::test
{
struct TakeFixture : ::testing::Test
{
    // Members are built in declaration order, so the environment is set before Studio and
    // TakeReview are constructed, and these objects outlive both.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", "1" };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    ScopedEnv noDelta { "MIVODAW_NO_DELTA", nullptr };
    juce::File root = makeProjectRoot();
    juce::File ipc = root.getChildFile ("agent/ipc");
    FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    takes::TakeReview review { studio, root };
    juce::StringArray statuses;
    juce::String reason;

    TakeFixture()
    {
        uiSettingsFile().deleteFile();
        activitySink().clearRecorded();
        ipc.createDirectory();
        studio.agent.requests.exchangeDir = ipc;
        studio.engine.createEngine (studio.paths, true);
        review.hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };
        review.hiResMs = [] { return 0.0; }; // switches take no time unless a test says so
        // Reads `reason` when called, so a test may change it at any point.
        review.hooks.reasonText = [this] { return reason; };
        studio.songSession.hooks.loadTake = [this] (const juce::String& stem) { review.loadTake (stem); };
    }

    ~TakeFixture() override
    {
        uiSettingsFile().deleteFile();
        // Null when the test opened no song. The stop belongs in the destructor body, while
        // `studio` still exists.
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    // A failed ASSERT returns from this helper only; the calling test carries on unless it checks
    // for a fatal failure.
    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        studio.agent.requests.songName = "demo";
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    // loadTake passes this file's stem to the review, so the two names must change together.
    void writeTake (const Song& take) { saveSong (take, root.getChildFile ("songs/_prop_demo.json")); }

    void loadTake (const Song& take)
    {
        writeTake (take);
        review.loadTake ("_prop_demo");
        ASSERT_TRUE (studio.takes.hasPendingTake);
    }

    // The song's and the take's integrated loudness as measured.
    void measured (double songLufs, double takeLufs)
    {
        studio.takes.songLoudnessKnown = true;
        studio.takes.songLufs = songLufs;
        auto& ears = studio.agent.events.readouts.ears;
        ears.hasReading = true;
        ears.lufs = takeLufs;
    }

    juce::File request() const { return ipc.getChildFile ("request.json"); }
    juce::String requestText() const { return request().loadFileAsString(); }
    juce::File ledger() const { return root.getChildFile ("songs/.chat/demo.cards.jsonl"); }
    // A missing ledger reads as empty text and gives no lines.
    juce::StringArray ledgerLines() const
    {
        juce::StringArray lines;
        lines.addLines (ledger().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    // Needs an open edit, so call openSong first.
    float masterVolume() { return studio.engine.getEdit()->getMasterVolumePlugin()->getVolumeDb(); }

    // Gives an empty string while no status has arrived, since StringArray returns one for index
    // -1.
    juce::String lastStatus() const { return statuses[statuses.size() - 1]; }
    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
    juce::String lastLogStartingWith (const juce::String& prefix) const
    {
        const auto lines = activitySink().recordedTexts();
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].startsWith (prefix))
                return lines[i];
        return {};
    }
};
} // namespace mivodaw::test

using mivodaw::test::TakeFixture;
