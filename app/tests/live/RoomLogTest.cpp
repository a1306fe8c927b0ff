// The room log: the refusals before anything played, the save and its
// retries while the tap writes, the second save beside the first, a writer
// that never finishes, and the master tap itself writing exactly the last
// minute after five minutes of playback.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "live/RoomLog.h"
#include "plugins/ears/EarsTap.h"
#include "studio/StudioTestSupport.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
namespace
{
// Stands in for the tap and steps through its states by hand: 0 is idle, 1 asked, 2 written, and a
// test sets 3 for a failed write. A request just notes what was asked; no file appears until the
// writer's turn.
struct FakeRoomTap : live::RoomTap
{
    double rate = 48000.0;
    juce::int64 valid = 0;
    int state = 0;
    bool writes = true; // the writer finishes on its next turn
    juce::File asked;
    double askedSeconds = 0.0;

    double sampleRate() override { return rate; }
    juce::int64 roomValid() override { return valid; }
    void requestDump (const juce::File& f, double seconds) override
    {
        asked = f;
        askedSeconds = seconds;
        state = 1;
    }
    int dumpStatus() override { return state; }
    void writerTurn()
    {
        if (state == 1 && writes)
        {
            // The file is written before the state says so, because a finished state without a
            // file counts as a failed save.
            asked.replaceWithText ("RIFF");
            state = 2;
        }
    }
};

// The master tap as the window binds it.
struct EarsRoom : live::RoomTap
{
    // Held by reference and not owned, so the tap must outlive this adapter.
    plugins::EarsTap& tap;
    explicit EarsRoom (plugins::EarsTap& t) : tap (t) {}
    double sampleRate() override { return tap.sampleRate.load(); }
    juce::int64 roomValid() override { return (juce::int64) tap.roomValid.load(); }
    void requestDump (const juce::File& f, double seconds) override { tap.requestDump (f, seconds); }
    int dumpStatus() override { return tap.dumpStatus.load(); }
};

// Runs the log with its outside needs replaced: the tap, the status line, the song's name and the
// delay. Delayed checks wait in a list until a test runs them, so no test waits in real time.
struct RoomLogTest : ::testing::Test
{
    juce::File root = makeProjectRoot();
    FakeRoomTap fake;
    // Read through findTap whenever the log asks, so a test can swap the tap, or set it to null
    // for "no tap yet".
    live::RoomTap* tap = &fake;
    live::RoomLog log;
    juce::StringArray statuses;
    std::vector<std::function<void()>> pending;
    int delays = 0;

    RoomLogTest()
    {
        // The sink is shared by the whole program, so texts from an earlier test must be cleared
        // first.
        activitySink().clearRecorded();
        log.root = root;
        log.findTap = [this] { return tap; };
        log.status = [this] (const juce::String& s) { statuses.add (s); };
        log.songName = [] { return juce::String ("groove"); };
        log.later = [this] (int ms, std::function<void()> task)
        {
            EXPECT_EQ (ms, 250);
            ++delays;
            pending.push_back (std::move (task));
        };
    }
    // The delayed checks come due one after another; the tap's writer gets a turn before each.
    template <typename Turn>
    void runDelayed (Turn turn)
    {
        while (! pending.empty())
        {
            // The task is moved out and removed before it runs, because it may add the next check
            // to this same list. The loop ends when the log stops asking for another delay.
            auto task = std::move (pending.front());
            pending.erase (pending.begin());
            turn();
            task();
        }
    }
    juce::String last() const { return statuses.isEmpty() ? juce::String() : statuses[statuses.size() - 1]; }
};
} // namespace

// The valid count covers both channels, hence the factor 2: 0.4 seconds at 48 kHz is 38400
// samples. That is refused here, while the 0.6 seconds of the next test are enough, so the limit
// lies between the two.
TEST_F (RoomLogTest, NothingToSaveIsSaidAndNothingIsAsked)
{
    struct Case
    {
        bool tapThere;
        double rate;
        double seconds;
        const char* said;
    } cases[] = {
        { false, 48000.0, 10.0, "no master tap yet - open a song first" },
        { true, 0.0, 10.0, "the room log is empty - play something first (it keeps the last minute)" },
        { true, 48000.0, 0.0, "the room log is empty - play something first (it keeps the last minute)" },
        { true, 48000.0, 0.4, "the room log is empty - play something first (it keeps the last minute)" },
    };
    for (const auto& c : cases)
    {
        tap = c.tapThere ? &fake : nullptr;
        fake.rate = c.rate;
        fake.valid = (juce::int64) (2.0 * c.seconds * 48000.0);
        log.save();
        EXPECT_EQ (last(), c.said) << c.seconds;
        // Still 0, so the tap was never asked; the last check shows that no folder was made
        // either.
        EXPECT_EQ (fake.state, 0);
    }
    EXPECT_FALSE (root.getChildFile ("songs/takes").exists());
}

TEST_F (RoomLogTest, ASaveWaitsForTheWriterAndASecondOneGoesBesideTheFirst)
{
    fake.valid = (juce::int64) (2.0 * 0.6 * 48000.0);
    log.save();
    EXPECT_EQ (fake.asked, root.getChildFile ("songs/takes/groove_room.wav"));
    // The request is for a full minute even though the tap holds just 0.6 seconds.
    EXPECT_EQ (fake.askedSeconds, 60.0);
    EXPECT_EQ (last(), "saving the room's last minute...");
    runDelayed ([&] { fake.writerTurn(); });
    EXPECT_EQ (last(), "room saved -> songs/takes/groove_room.wav");
    EXPECT_TRUE (activitySink().recordedTexts().contains (
        "[rec] THE ROOM'S LAST MINUTE -> songs/takes/groove_room.wav (drag it onto a lane, or ask the producer to use it)"));

    // The first file exists by now, so the log has to pick a free name; the new request also takes
    // the fake from written back to asked.
    log.save();
    runDelayed ([&] { fake.writerTurn(); });
    EXPECT_EQ (last(), "room saved -> songs/takes/groove_room(2).wav");
    EXPECT_EQ (root.getChildFile ("songs/takes/groove_room.wav").loadFileAsString(), "RIFF") << "the first stays";
}

// Twenty checks of 250 ms give the writer about five seconds before the log gives up.
TEST_F (RoomLogTest, AWriterThatNeverFinishesFailsAfterTwentyRetries)
{
    fake.valid = 48000 * 2 * 5;
    fake.writes = false;
    log.save();
    runDelayed ([] {});
    EXPECT_EQ (delays, 20);
    EXPECT_EQ (last(), "room log save failed (was anything playing?)");

    // A writer that failed, or a written file that is gone, fails at once.
    delays = 0;
    log.save();
    // Set after the save, because the request itself puts the state back to 1.
    fake.state = 3;
    runDelayed ([] {});
    EXPECT_EQ (last(), "room log save failed (was anything playing?)");
    fake.state = 2;
    // Calls the check directly with a path that was never written: the tap says it is done, but
    // without the file this is a failure.
    log.poll (root.getChildFile ("songs/takes/gone.wav"), 0);
    EXPECT_EQ (last(), "room log save failed (was anything playing?)");
}

TEST_F (RoomLogTest, TheMasterTapWritesExactlyTheLastMinuteOfFiveMinutes)
{
    constexpr double rate = 8000.0;
    // At 8000 frames a second a block of 400 makes 20 blocks per second, so five minutes stay
    // quick to run.
    constexpr int seconds = 300, block = 400;
    plugins::EarsTap ears;
    ears.projectRoot = root;
    ears.initialise (rate, false);
    EarsRoom room (ears);
    tap = &room;

    // Each second of playback holds its own number, as a level.
    juce::AudioBuffer<float> b (2, block);
    juce::int64 ms = 0;
    for (int second = 0; second < seconds; ++second)
    {
        // Second 240 is 240 / 300 = 0.8, so a single sample tells which second of playback it came
        // from.
        const float level = (float) second / (float) seconds;
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), level, block);
        for (int k = 0; k < (int) rate / block; ++k)
            ears.pushBlock (b, 0, block, true, second, second * 2.0);
        // The tap's background work is driven by hand, once per second of playback and with a
        // made-up time, so the test needs no writer thread.
        ears.runCycle (ms += 1000);
    }
    log.save();
    // Time moves on by the same 250 ms that the log waits between checks.
    runDelayed ([&] { ears.runCycle (ms += 250); });
    // An assert, because the checks below need the file to be there.
    ASSERT_EQ (last(), "room saved -> songs/takes/groove_room.wav");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (root.getChildFile ("songs/takes/groove_room.wav")));
    ASSERT_NE (reader, nullptr);
    // One minute at 8000 Hz is 480000 frames, neither the whole five minutes nor a block more or
    // less.
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (60 * rate));
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    juce::AudioBuffer<float> first (2, 1), lastFrame (2, 1);
    reader->read (&first, 0, 1, 0, true, true);
    reader->read (&lastFrame, 0, 1, reader->lengthInSamples - 1, true, true);
    // The minute covers seconds 240 to 299, so the first frame holds 0.8 and the last 299 / 300 =
    // 0.99667. The tolerance is far below the 1 / 300 between two seconds, so being one second off
    // would fail.
    EXPECT_NEAR (first.getSample (0, 0), 240.0f / seconds, 1e-5f) << "starts a minute before the end";
    EXPECT_NEAR (lastFrame.getSample (1, 0), 299.0f / seconds, 1e-5f);
    ears.deinitialise();
}
} // namespace mivodaw::test
