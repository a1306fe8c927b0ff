// The take road as the producer's events drive it, one table of steps per
// road: after each step the take flag, the stand, the loudness reading and
// the level match, the render heard and drawn, the status line and the card
// ledger are what they must be. A take that does not load leaves no take
// behind it; a reading, a render or a record of one take never passes for
// the next one's.
#include "TakeTestSupport.h"
#include "song/SongFile.h"
#include "studio/WindowActions.h"

using namespace mivodaw;

namespace
{
struct TakeSequence : TakeFixture
{
    juce::Array<juce::File> heard;   // the renders handed to the hear strip
    int sketches = 0, envelopes = 0; // take sketches shown, take waveforms drawn
    int eventId = 100;

    TakeSequence()
    {
        auto& agent = studio.agent;
        agent.projectRoot = root;
        agent.events.projectRoot = root;
        review.hooks.hearTake = [this] (const juce::File& wav, double, const juce::String&) { heard.add (wav); };
        review.hooks.sketchTake = [this] { ++sketches; };
        review.hooks.takeEnvelope = [this] (const std::vector<float>&) { ++envelopes; };
    }

    void open (const Song& s)
    {
        openSong (s);
        studio.agent.setSongName ("demo");
        // The song's own loudness is known (its render was measured).
        studio.takes.songLoudnessKnown = true;
        studio.takes.songLufs = -14.0;
    }

    // One event line as the tail hands it over, stamped as the producer's.
    void event (const juce::String& kind, const juce::String& fields = {}, int id = -1)
    {
        const auto line = "{\"kind\": \"" + kind + "\", \"id\": " + juce::String (id < 0 ? eventId : id)
                          + ", \"song\": \"demo\", \"t\": 1.0" + (fields.isEmpty() ? juce::String() : ", " + fields) + "}";
        studio.agent.events.handleLine (line.toStdString(), true);
    }

    void newRun() { ++eventId; }

    juce::File render() const { return root.getChildFile ("songs/_prop_demo.wav"); }
    juce::File takeFile() const { return root.getChildFile ("songs/_prop_demo.json"); }

    // A render written after the take file (the producer renders the take it wrote).
    void writeRender (juce::int64 secondsAfterTake = 2)
    {
        juce::AudioBuffer<float> b (1, 4800);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, 0.2f * std::sin ((float) i * 0.05f));
        render().deleteFile();
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (render()), 48000.0, 1, 16, {}, 0));
            w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
        }
        render().setLastModificationTime (takeFile().getLastModificationTime() + juce::RelativeTime::seconds ((double) secondsAfterTake));
    }

    // The take lands: its file, then its "proposal" event.
    void lands (const Song& take)
    {
        writeTake (take);
        event ("proposal", "\"proposal\": \"_prop_demo\"");
    }

    bool takeFlag() const { return studio.agent.events.takePending; }
    bool reading() const { return studio.agent.events.readouts.ears.hasReading; }
    double offset() const { return studio.takes.levelMatchOffsetDb; }
    bool matching() const { return studio.takes.matchChip.waiting; }
};

Song withTempo (double bpm)
{
    auto s = test::smallSong (2);
    s.bpm = bpm;
    return s;
}
} // namespace

// A (measured) is passed, then B lands unmeasured: B is never matched with
// A's loudness; it waits ("matching...") while its run goes on, is unmatched
// once the run ended without a reading, and is matched by its own reading.
TEST_F (TakeSequence, AMeasuredTakePassedThenAnotherNeverLendsItsReading)
{
    open (test::smallSong (2));
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool flag, onStand, reading;
        double offsetDb;
        bool matching;
    } steps[] = {
        { "A lands", [&] { newRun(); lands (withTempo (124)); }, true, true, false, 0.0, false },
        { "A measured", [&] { event ("analysis", "\"which\": \"proposal\", \"lufs\": -9.5, \"peak\": -1.0"); }, true, true, true, 0.0, false },
        { "A auditioned", [&] { review.setListenLive(); }, true, true, true, -4.5, false },
        { "A passed", [&] { review.resolveTake (false, {}); }, false, false, false, 0.0, false },
        { "an ask: B's run", [&] { studio.agent.sendPrompt ("make it slower", false); newRun(); event ("activity", "\"text\": \"agent: on it\""); },
          false, false, false, 0.0, false },
        { "B lands", [&] { lands (withTempo (116)); }, true, true, false, 0.0, false },
        { "B auditioned, its run still on", [&] { review.setListenLive(); }, true, true, false, 0.0, true },
        { "B's run ends unmeasured", [&] { event ("done", "\"stats\": {\"duration_s\": 2, \"actions\": 1}"); }, true, true, false, 0.0, false },
        { "B measured", [&] { newRun(); event ("analysis", "\"which\": \"proposal\", \"lufs\": -20.0, \"peak\": -3.0"); }, true, true, true, 6.0, false },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.act();
        EXPECT_EQ (takeFlag(), s.flag);
        EXPECT_EQ (studio.takes.hasPendingTake, s.onStand);
        EXPECT_EQ (reading(), s.reading);
        EXPECT_NEAR (offset(), s.offsetDb, 1e-9);
        EXPECT_EQ (matching(), s.matching);
    }
}

// A take file that does not read: no take on the stand and no take flag, so
// the next ask is a fresh one and a streamed preview is withdrawn at the end
// of its run.
TEST_F (TakeSequence, ABrokenTakeFileThenAnAsk)
{
    open (test::smallSong (2));
    auto preview = test::smallSong (2);
    preview.tracks[0].notes[0].pitch = 50;
    saveSong (preview, root.getChildFile ("songs/_prop_demo.ghost.json"));
    const auto request = [this] { return requestText(); };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool flag, onStand, streaming;
        const char* requestHas;
        const char* requestLacks;
    } steps[] = {
        { "an ask's preview streams",
          [&] {
              newRun();
              studio.agent.events.requestSent (eventId, "prompt");
              event ("proposal_progress", "\"ghost\": \"_prop_demo.ghost\"");
          },
          false, false, true, "", "" },
        { "the take file is broken", [&] { takeFile().replaceWithText ("{\"tracks\": ["); event ("proposal", "\"proposal\": \"_prop_demo\""); },
          false, false, true, "", "" },
        { "the run ends: the preview goes", [&] { event ("done", "\"stats\": {}"); }, false, false, false, "", "" },
        { "the next ask is a fresh one", [&] { studio.agent.sendPrompt ("make it faster", false); }, false, false, false, "\"text\": \"make it faster\"",
          "\"revise\"" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.act();
        EXPECT_EQ (takeFlag(), s.flag);
        EXPECT_EQ (studio.takes.hasPendingTake, s.onStand);
        EXPECT_EQ (studio.takes.takeStreaming, s.streaming);
        if (*s.requestHas != 0)
        {
            EXPECT_TRUE (request().contains (s.requestHas)) << request();
        }
        if (*s.requestLacks != 0)
        {
            EXPECT_FALSE (request().contains (s.requestLacks)) << request();
        }
    }
    EXPECT_TRUE (logged ("[ui] bad take file"));
    EXPECT_TRUE (logged ("you: make it faster"));
    EXPECT_FALSE (logged ("you (revising the pending take): make it faster"));
}

// vary, PASS, then a new take: the render the first take left on disk is not
// the new take's, so it is neither heard nor drawn nor played for it.
TEST_F (TakeSequence, ARenderAnEarlierTakeLeftIsNotTheNextTakes)
{
    auto song = test::smallSong (2);
    open (song);
    auto varied = song;
    varied.tracks[1].notes[0].start += 0.25;
    juce::File played;
    juce::StringArray shown;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int heardCount, sketchCount, hearSource;
    } steps[] = {
        { "the varied take lands with its render", [&] { writeTake (varied); writeRender(); event ("proposal", "\"proposal\": \"_prop_demo\""); },
          1, 0, 2 },
        { "its analysis draws and hears it", [&] { event ("analysis", "\"which\": \"proposal\", \"lufs\": -12.0"); }, 2, 0, 2 },
        { "passed: the render stays on disk", [&] { review.resolveTake (false, "too busy"); }, 2, 0, 0 },
        { "a new take lands, newer than that render", [&]
          {
              newRun();
              writeTake (withTempo (132));
              takeFile().setLastModificationTime (render().getLastModificationTime() + juce::RelativeTime::seconds (10));
              event ("proposal", "\"proposal\": \"_prop_demo\"");
          }, 2, 1, 1 },
        { "its analysis has no render of its own", [&] { event ("analysis", "\"which\": \"proposal\", \"lufs\": -12.0"); }, 2, 1, 1 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.act();
        EXPECT_EQ (heard.size(), s.heardCount);
        EXPECT_EQ (sketches, s.sketchCount);
        EXPECT_EQ (studio.takes.hearStripSource, s.hearSource);
    }
    EXPECT_EQ (envelopes, 1);
    EXPECT_TRUE (render().existsAsFile());
    EXPECT_EQ (studio::currentTakeRender (root.getChildFile ("songs"), "demo"), juce::File());
}

// A take that changes only the song's settings shows its rack card alone; KEEP
// and PASS each leave one record of it, which a reloaded conversation shows.
// The status line follows the verdict; "take pending on" never outlives it.
TEST_F (TakeSequence, ASettingsOnlyTakeLeavesItsRecordAndTheStatusFollowsTheVerdict)
{
    auto song = test::smallSong (2);
    open (song);
    review.hooks.verdictRack = []
    {
        studio::VerdictRack rack;
        rack.modules = juce::JSON::parse (R"([{"title": "SONG", "col": "ff7c9bff", "rows": [[3, "tempo 120 -> 128", "", "", "", true, false, "0"]]}])");
        return rack;
    };
    auto faster = song;
    faster.bpm = 128;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int records;
        const char* status;
    } steps[] = {
        { "the take lands", [&] { newRun(); lands (faster); }, 0, "take pending on demo" },
        { "KEEP", [&] { review.resolveTake (true, {}); }, 0, "keeping the take - the producer merges it into demo" },
        { "merged", [&] { saveSong (faster, studio.songSession.songFile); newRun(); event ("accepted"); }, 1, "take kept - merged into demo" },
        { "another lands", [&] { newRun(); lands (withTempo (90)); }, 1, "take pending on demo" },
        { "PASS", [&] { review.resolveTake (false, {}); }, 2, "take passed - back to demo" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.act();
        EXPECT_EQ (ledgerLines().size(), s.records);
        EXPECT_EQ (lastStatus(), s.status);
    }
    for (const auto& line : ledgerLines())
    {
        const auto record = juce::JSON::parse (line);
        EXPECT_EQ (record["cards"].size(), 0) << line;
        EXPECT_EQ (record["rack"][0]["title"].toString(), "SONG") << line;
    }
    EXPECT_EQ (juce::JSON::parse (ledgerLines()[0])["verdict"].toString(), "accept");
    EXPECT_EQ (juce::JSON::parse (ledgerLines()[1])["verdict"].toString(), "reject");
}

// The deck's Explain asks once (a revise ask that changes nothing) and is
// spent until the next take; during a run it waits.
TEST_F (TakeSequence, ExplainAsksOnceAndIsSpentUntilTheNextTake)
{
    open (test::smallSong (2));
    studio::WindowActions actions { studio };
    juce::StringArray shown;
    const auto heard = test::hearStatus (studio.statusLine, [&] (const juce::String& s) { shown.add (s); });
    newRun();
    lands (withTempo (124));
    EXPECT_TRUE (review.deck.explainEnabled);

    actions.explainTakeAction();
    EXPECT_TRUE (requestText().contains ("\"revise\": true"));
    EXPECT_TRUE (requestText().contains ("Do NOT change the take. Explain the pending take"));
    EXPECT_FALSE (review.deck.explainEnabled);
    EXPECT_EQ (review.deck.explainText, "Explained");

    actions.explainTakeAction(); // its run is on
    EXPECT_EQ (shown[shown.size() - 1], "agent is mid-run - explain when it goes idle");

    event ("done", "\"stats\": {}");
    newRun();
    lands (withTempo (128));
    EXPECT_TRUE (review.deck.explainEnabled);
    EXPECT_EQ (review.deck.explainText, "Explain");
}
