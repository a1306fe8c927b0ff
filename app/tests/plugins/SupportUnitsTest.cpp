// Small shared units: hand-over, polled requests, timed events, identities,
// parameter writes.
#include "PluginTestSupport.h"
#include "plugins/AtomicHandover.h"
#include "plugins/ParamWrites.h"
#include "plugins/PluginIdentity.h"
#include "plugins/PolledRequest.h"
#include "plugins/TimedEvents.h"
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// The constructor and destructor move a shared counter, so a test can read how many instances
// exist at a given moment. The counter is held by reference and must outlive every instance.
struct Counted
{
    explicit Counted (int v, std::atomic<int>& live) : value (v), alive (live) { ++alive; }
    ~Counted() { --alive; }
    int value;
    std::atomic<int>& alive;
};
} // namespace

TEST (AtomicHandover, ReaderAdoptsTheNewestAndNeverFrees)
{
    // Declared outside the inner block so that it outlives the handover; the last check reads it
    // after the handover has been destroyed.
    std::atomic<int> live { 0 };
    {
        AtomicHandover<Counted> h;
        EXPECT_EQ (h.acquire(), nullptr);
        h.publish (std::make_unique<Counted> (1, live));
        h.publish (std::make_unique<Counted> (2, live)); // replaces the one never adopted
        // Two were published but one is alive: the second publish destroyed value 1, which the
        // reader had never taken.
        EXPECT_EQ (live.load(), 1);
        EXPECT_EQ (h.acquire()->value, 2);
        h.publish (std::make_unique<Counted> (3, live));
        test::resetCountedAllocations();
        test::setCountAllocationsOnThisThread (true);
        EXPECT_EQ (h.acquire()->value, 3); // the old one is parked, not freed here
        test::setCountAllocationsOnThisThread (false);
        // Value 2 is parked and value 3 is current, so two are alive until the publishing side
        // collects.
        EXPECT_EQ (live.load(), 2);
        // Collecting frees the parked value 2 and leaves value 3, which the reader may still be
        // using.
        h.collect();
        EXPECT_EQ (live.load(), 1);

        // a publisher and a reader racing: the reader only ever sees whole values
        std::atomic<bool> stop { false };
        // From here on only this thread calls acquire. Value 3 was adopted before it started, so 3
        // is the lowest value it may see.
        std::thread reader ([&]
        {
            while (! stop.load())
            {
                if (auto* c = h.acquire())
                {
                    EXPECT_GE (c->value, 3);
                }
            }
        });
        for (int i = 4; i < 2000; ++i)
            h.publish (std::make_unique<Counted> (i, live));
        // The reader must be stopped and joined before the block ends, or it could still be inside
        // acquire while the handover is destroyed.
        stop.store (true);
        reader.join();
    }
    EXPECT_EQ (live.load(), 0);
}

TEST (PolledRequest, ServesOnceOnTheMessageThread)
{
    int served = 0;
    PolledRequest r ([&] { ++served; });
    // Nothing has been requested yet, so this returns false and the callback does not run; the
    // later count of 1 depends on that.
    EXPECT_FALSE (r.serviceNow());
    // Two requests made before any service merge into one call. Joining the thread first makes the
    // pending check below deterministic.
    std::thread audio ([&] { r.request(); r.request(); });
    audio.join();
    EXPECT_TRUE (r.isPending());
    EXPECT_TRUE (r.serviceNow());
    EXPECT_FALSE (r.serviceNow());
    EXPECT_EQ (served, 1);

    // the timer serves it when the message loop runs
    r.request();
    // Waits in slices of 10 ms, at most 100 of them, so a timer that never fires fails the test
    // after about a second instead of hanging it.
    for (int i = 0; i < 100 && r.isPending(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (served, 2);

    EXPECT_TRUE (mayServeOnThisThread (false)); // this is the message thread
    // Starts as true so that the false expected below can only have come from the other thread.
    bool elsewhere = true;
    std::thread other ([&] { elsewhere = mayServeOnThisThread (false); });
    other.join();
    EXPECT_FALSE (elsewhere);
}

TEST (TimedEvents, OffsetsRoundingOrderAndCapacity)
{
    EXPECT_EQ (sampleOffsetFor (0.5 / 48000.0, 48000.0, 100), 1); // halves away from zero
    // Offsets are clamped to the range 0 to the limit, both ends included: a time before the start
    // gives 0, and 1 s, which is 48000 samples, gives 100.
    EXPECT_EQ (sampleOffsetFor (-1.0, 48000.0, 100), 0);
    EXPECT_EQ (sampleOffsetFor (1.0, 48000.0, 100), 100);
    // The two 7-bit values join into one 14-bit value: 100 * 128 + 5 = 12805, about 0.78 of full
    // scale. The largest pair, 127 and 127, gives 16383 and so exactly 1.
    EXPECT_FLOAT_EQ (fineVelocity (100, 5), (100.0f * 128.0f + 5.0f) / 16383.0f);

    TimedEventList list;
    // Room for four events. The SysEx message takes no slot, so the fourth note fills the list and
    // the fifth is the one dropped.
    list.reserve (4);
    const auto a = juce::MidiMessage::noteOn (1, 60, 0.5f), b = juce::MidiMessage::noteOff (1, 60), c = juce::MidiMessage::controllerEvent (1, 7, 3);
    list.add (a, 0.002);
    list.add (b, 0.001);
    list.add (c, 0.001);
    list.add (juce::MidiMessage::createSysExMessage ("abc", 3), 0.0); // ignored
    list.add (a, 0.0);
    list.add (a, 0.0); // over capacity: dropped and counted
    EXPECT_EQ (list.size(), 4);
    EXPECT_EQ (list.droppedCount(), 1);
    // At 1000 Hz a millisecond is one sample, so the times become offsets 2, 1, 1 and 0 and the
    // list is sorted by them. The note-off and the controller share offset 1 and keep the order in
    // which they were added.
    list.assignOffsets (1000.0, 100, true);
    EXPECT_TRUE (list[0].isNoteOn());
    EXPECT_TRUE (list[1].isNoteOff());
    EXPECT_TRUE (list[2].isController());
    EXPECT_EQ (list[3].sampleOffset, 2);
}

TEST (PluginIdentity, TypeNamesDisplayNamesAndAnswers)
{
    const auto all = pluginIdentities();
    // Position matters here as well as the names. The loop runs over the identities, so this table
    // needs an entry for each of them.
    const char* order[] = { "faustInstrument", "spectralVoice", "faustFx", "mivoRetune", "earsTap", "namCapture", "clapHost", "sfzInstrument" };
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ (all[i].typeName, order[i]);
    EXPECT_EQ (findPluginIdentity ("mivoRetune")->displayName, "MivoRetune");
    EXPECT_EQ (findPluginIdentity ("faustInstrument")->className, "FaustInstrumentPlugin");
    EXPECT_EQ (findPluginIdentity ("toneGenerator"), nullptr);
    EXPECT_TRUE (sfzInstrumentIdentity.isSynth && sfzInstrumentIdentity.takesMidiInput);
    EXPECT_FALSE (faustFxIdentity.takesMidiInput);
    EXPECT_TRUE (faustFxIdentity.reportsLatency && retuneIdentity.reportsLatency);
}

namespace
{
struct FakeFx
{
    std::map<juce::String, float> params;
};
struct FakeTrack
{
    std::map<juce::String, float> params;
    std::vector<FakeFx> fx;
};
struct FakeBus
{
    std::vector<FakeFx> fx;
};
struct FakeSong
{
    std::vector<FakeTrack> tracks;
    std::vector<FakeFx> master;
    std::vector<FakeBus> buses;
};
} // namespace

TEST (ParamWrites, LandInTheSongWhenTheIndicesHold)
{
    FakeSong s;
    s.tracks.resize (2);
    // The sizes set the boundaries tested below: two tracks, one effect on track 1, one on the
    // master and two on bus 0.
    s.tracks[1].fx.resize (1);
    s.master.resize (1);
    s.buses.resize (1);
    s.buses[0].fx.resize (2);

    // An effect index of -1 addresses the track's own parameters; 0 and up picks an effect in its
    // chain.
    auto w = writeTrackParam (s, 1, -1, "cutoff", 0.4f);
    EXPECT_TRUE (w.wrote && w.scheduleSave);
    EXPECT_FLOAT_EQ (s.tracks[1].params["cutoff"], 0.4f);
    writeTrackParam (s, 1, -1, "cutoff", 0.6f); // overwritten
    EXPECT_FLOAT_EQ (s.tracks[1].params["cutoff"], 0.6f);
    EXPECT_TRUE (writeTrackParam (s, 1, 0, "mix", 0.3f).wrote);
    EXPECT_FLOAT_EQ (s.tracks[1].fx[0].params["mix"], 0.3f);
    w = writeTrackParam (s, 1, 1, "mix", 0.3f); // past the chain: nothing written, nothing to save
    EXPECT_FALSE (w.wrote || w.scheduleSave);
    w = writeTrackParam (s, 2, -1, "x", 1.0f);
    EXPECT_FALSE (w.wrote || w.scheduleSave);

    EXPECT_TRUE (writeMasterFxParam (s, 0, "ceiling", -1.0f).scheduleSave);
    w = writeMasterFxParam (s, 1, "ceiling", -1.0f); // index equal to the chain's length
    EXPECT_FALSE (w.wrote || w.scheduleSave);
    EXPECT_TRUE (writeBusFxParam (s, 0, 1, "decay", 2.0f).wrote);
    EXPECT_FLOAT_EQ (s.buses[0].fx[1].params["decay"], 2.0f);
    EXPECT_FALSE (writeBusFxParam (s, 0, 2, "decay", 2.0f).scheduleSave);
    // A negative index has no special meaning for a bus: it is refused like one past the end.
    EXPECT_FALSE (writeBusFxParam (s, -1, 0, "decay", 2.0f).scheduleSave);
    EXPECT_FALSE (writeRollSourceParam (s, -1, "q", 1.0f).scheduleSave);
    EXPECT_TRUE (writeRollSourceParam (s, 0, "q", 1.0f).wrote);
}
