/*
 * Checks the beat-to-seconds mapping of an edit's tempo sequence against times worked out by hand,
 * then its inverse. A table of set-ups covers steps, ramps and meter changes, and a fine sweep
 * over a mixed map looks for gaps or reversals. Point edits are checked for clamping and for what
 * happens at an occupied beat. The last test reads published tables on a second thread while the
 * first one keeps editing, with the reclaimer deciding when old tables may go.
 */
#include "EngineTestSupport.h"
#include <thread>

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// setUp changes a fresh sequence that starts at 120 bpm in 4/4. Each pair is a beat and its time
// in seconds, and is checked both ways, so the mapping must be invertible there.
struct TempoCase
{
    const char* name;
    std::function<void (TempoSequence&)> setUp;
    std::vector<std::pair<double, double>> beatToSeconds;
};
} // namespace

TEST_F (EngineFixture, TempoTableMapsBeatsAndSeconds)
{
    const std::vector<TempoCase> cases {
        { "120 bpm in 4/4", [] (TempoSequence&) {},
          { { 0.0, 0.0 }, { 1.0, 0.5 }, { 4.0, 2.0 }, { -1.0, -0.5 } } },

        { "6/8 from the start: an eighth note is an engine beat", [] (TempoSequence& t) { t.getTimeSig (0)->setTimeSignature (6, 8); },
          { { 6.0, 1.5 }, { 1.0, 0.25 } } },

        { "60 bpm", [] (TempoSequence& t) { t.getTempo (0)->setBpm (60.0); },
          { { 1.0, 1.0 }, { 3.5, 3.5 } } },

        { "6/8 from beat 8 (bar 2 of 4/4)",
          [] (TempoSequence& t) { t.insertTimeSig (8.0)->setTimeSignature (6, 8); },
          { { 8.0, 4.0 }, { 14.0, 5.5 }, { 20.0, 7.0 } } },

        { "hold then step: 120 to 60 at beat 4",
          [] (TempoSequence& t) { t.insertTempo (4.0, 60.0); },
          { { 4.0, 2.0 }, { 6.0, 4.0 } } },

        { "linear ramp 120 -> 240 over 4 beats",
          [] (TempoSequence& t) { t.getTempo (0)->setCurve (0.0f); t.insertTempo (4.0, 240.0); },
          // t = 60/k ln(bpm1/bpm0) with k = 30 bpm per beat, then 0.25 s per beat
          { { 4.0, 2.0 * std::log (2.0) }, { 6.0, 2.0 * std::log (2.0) + 0.5 },
            { 2.0, 2.0 * std::log (180.0 / 120.0) } } },

        { "a ramp across a meter change keeps its tempo line",
          [] (TempoSequence& t)
          {
              // The ramp climbs 30 bpm per beat, from 120 to 360 over eight beats, so it passes
              // 240 at beat 4 where the meter changes. Beats 0 to 4 take 2 ln 2, about 1.386 s,
              // and beats 4 to 8 take ln 1.5, about 0.405 s.
              t.getTempo (0)->setCurve (0.0f);
              t.insertTempo (8.0, 120.0 + 8.0 * 30.0);
              t.insertTimeSig (4.0)->setTimeSignature (3, 8);
          },
          // beats 0..4 in quarters, 4..8 in eighths (half as long at the same bpm)
          { { 4.0, 2.0 * std::log (240.0 / 120.0) },
            { 8.0, 2.0 * std::log (240.0 / 120.0) + 1.0 * std::log (360.0 / 240.0) } } },
    };

    for (auto& c : cases)
    {
        // A new edit for each case, so no tempo or meter change carries over to the next.
        auto& e = makeEdit();
        c.setUp (e.tempoSequence);

        for (auto [beat, seconds] : c.beatToSeconds)
        {
            EXPECT_NEAR (e.tempoSequence.toTime (beat), seconds, 1.0e-9) << c.name << " beat " << beat;
            EXPECT_NEAR (e.tempoSequence.toBeats (seconds), beat, 1.0e-9) << c.name << " seconds " << seconds;
        }
    }
}

TEST_F (EngineFixture, TempoConversionsRoundTripAndStayMonotonic)
{
    auto& e = makeEdit();
    auto& t = e.tempoSequence;
    t.getTempo (0)->setBpm (97.0);
    t.insertTempo (5.0, 140.0, 0.0f);
    t.insertTempo (9.0, 70.0, 0.6f);   // a curved ramp to the next point
    t.insertTempo (13.0, 180.0, -0.4f);
    t.insertTempo (20.0, 100.0, 1.0f);
    t.insertTimeSig (7.0)->setTimeSignature (7, 8);
    t.insertTimeSig (16.0)->setTimeSignature (5, 4);

    double lastTime = -1.0e9;

    // Starts before the first point and runs well past the last one at beat 20. The odd step lands
    // between the points, so both sides of each join are sampled.
    for (double b = -2.0; b < 40.0; b += 0.0371)
    {
        const double s = t.toTime (b);
        EXPECT_GT (s, lastTime);
        EXPECT_NEAR (t.toBeats (s), b, 1.0e-9);
        lastTime = s;
    }
}

TEST_F (EngineFixture, TempoPointsUpdateAndClamp)
{
    auto& e = makeEdit();
    auto& t = e.tempoSequence;

    t.insertTempo (4.0, 60.0);
    // The count stays at 2: the initial point and the one at beat 4, whose 60 bpm becomes 90 and
    // whose curve of 3 is limited to 1.
    t.insertTempo (4.0, 90.0, 3.0f); // same beat: updates, curve clamped
    EXPECT_EQ (t.getNumTempos(), 2);
    EXPECT_DOUBLE_EQ (t.getTempo (1)->getBpm(), 90.0);
    EXPECT_FLOAT_EQ (t.getTempo (1)->getCurve(), 1.0f);

    t.getTimeSig (0)->setStringTimeSig ("6/8");
    EXPECT_EQ (t.getTimeSig (0)->getNumerator(), 6);
    EXPECT_EQ (t.getTimeSig (0)->getDenominator(), 8);
    EXPECT_EQ (t.getTimeSigAt (100.0).getStringTimeSig(), "6/8");

    t.removeTempo (0); // the first point stays
    EXPECT_EQ (t.getNumTempos(), 2);
    EXPECT_NEAR (t.getBpmAt (0.0), 120.0, 1.0e-12);
}

// Audio-thread readers see one consistent table while the message thread
// changes the tempo: every answer belongs to one of the tempo maps that were
// published, and both directions of one table agree.
TEST_F (EngineFixture, TempoReadersSeeWholeTablesWhileTempoChanges)
{
    auto& e = makeEdit();
    auto& reclaimer = engine->getReclaimer();
    std::atomic<bool> stop { false };
    std::atomic<int> bad { 0 }, reads { 0 };

    std::thread reader ([&]
    {
        const int slot = reclaimer.acquireSlot();

        while (! stop.load())
        {
            // Opened before the table is fetched and closed after its last use, once per read, so
            // the writer's collections get gaps between passes.
            ScopedRenderPass pass (reclaimer, slot);
            const auto& table = e.tempoSequence.getTable();
            // Both conversions use the one table reference; asking the sequence twice could
            // straddle an edit. Beat 8 falls at 4 s for 120 bpm or 8 s for 60, and with 4/8 from
            // beat 4 at 2 + 4 * 0.25 = 3 s or 4 + 4 * 0.5 = 6 s.
            const double a = table.toTime (8.0), b = table.toBeats (a);
            bool known = false;

            // 120 or 60 bpm, with or without 4/8 from beat 4
            for (double expected : { 4.0, 8.0, 3.0, 6.0 })
                known = known || std::abs (a - expected) < 1.0e-9;

            if (! known || std::abs (b - 8.0) > 1.0e-9)
                ++bad;

            ++reads;
        }

        reclaimer.releaseSlot (slot);
    });

    // Goes on past 4000 edits if the reader is slow to start, so at least 1000 reads overlap the
    // run.
    for (int i = 0; i < 4000 || reads.load() < 1000; ++i)
    {
        // Four steps make a cycle: 60 bpm, add 4/8, 120 bpm, remove 4/8. Beat 8 then moves through
        // 8, 6, 3 and 4 s.
        if (i % 2 == 0)
            e.tempoSequence.getTempo (0)->setBpm ((i % 4 == 0) ? 60.0 : 120.0);
        else if (e.tempoSequence.getNumTimeSigs() == 1)
            e.tempoSequence.insertTimeSig (4.0)->setTimeSignature (4, 8);
        else
            e.tempoSequence.removeTimeSig (1);

        engine->collectGarbage();
    }

    // The reader must be joined before the last collection: with no pass open, nothing may stay
    // pending.
    stop.store (true);
    reader.join();
    engine->collectGarbage();
    EXPECT_EQ (bad.load(), 0);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (reclaimer.getNumPending(), 0);
}
