// The worker pool (every job once, work taken from a stalled worker, output
// the same for any thread count on a large session) and the cost-trimmed
// built-in processors (the equaliser's measured response, the compressor's
// static curve, the fast logarithm they rest on).
#include "EngineTestSupport.h"
#include "TestSupport.h"
#include "audioengine/FastLog.h"
#include "audioengine/WorkerPool.h"
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
//==============================================================================
// Every job of every batch runs exactly once, whatever the batch size and
// the number of helpers, including batches that follow each other at once
// (a late worker of the previous batch must never run a job of the next).
TEST (WorkerPoolTest, EveryJobRunsExactlyOnceInEveryBatch)
{
    struct Case { int jobs, helpers; };
    const Case cases[] = { { 1, 7 }, { 2, 1 }, { 3, 7 }, { 8, 7 }, { 9, 3 }, { 64, 7 }, { 128, 7 }, { 131, 5 }, { 1000, 2 } };

    WorkerPool pool;
    pool.ensureNumWorkers (7);

    struct Context
    {
        std::vector<std::atomic<int>> counts;
        explicit Context (int n) : counts ((size_t) n) {}
    };

    for (const auto& c : cases)
    {
        Context context (c.jobs);

        for (int batch = 0; batch < 200; ++batch)
        {
            pool.run (c.jobs, [] (void* ctx, int i) { static_cast<Context*> (ctx)->counts[(size_t) i].fetch_add (1); },
                      &context, c.helpers);

            // Every job has finished when run returns.
            for (int i = 0; i < c.jobs; ++i)
                ASSERT_EQ (context.counts[(size_t) i].load(), batch + 1) << "jobs " << c.jobs << " helpers " << c.helpers << " job " << i;
        }
    }

    // With pacing on and then off the pool works the same.
    Context context (50);
    pool.notePacedBlock (128.0 / 48000.0);
    pool.run (50, [] (void* ctx, int i) { static_cast<Context*> (ctx)->counts[(size_t) i].fetch_add (1); }, &context, 7);
    pool.endPacing();
    pool.run (50, [] (void* ctx, int i) { static_cast<Context*> (ctx)->counts[(size_t) i].fetch_add (1); }, &context, 7);

    for (auto& n : context.counts)
        EXPECT_EQ (n.load(), 2);
}

// A worker held up inside a job holds up nothing but that job: every job it
// has not started is taken by the caller or another worker. The held job
// waits for all the others to finish, so the batch would never end if any
// job were left in the held worker's range.
TEST (WorkerPoolTest, JobsAStalledWorkerHasNotStartedAreTakenByOthers)
{
    WorkerPool pool;
    pool.ensureNumWorkers (3);

    struct Context
    {
        std::thread::id caller;
        std::atomic<int> held { -1 }, finished { 0 };
        std::atomic<bool> othersDoneFirst { false };
        int numJobs = 40;
    };

    for (int round = 0; round < 20; ++round)
    {
        Context context;
        context.caller = std::this_thread::get_id();

        pool.run (context.numJobs, [] (void* ctx, int i)
        {
            auto& c = *static_cast<Context*> (ctx);
            int none = -1;

            // The first job a worker takes stalls until every other job is done.
            if (std::this_thread::get_id() != c.caller && c.held.compare_exchange_strong (none, i))
            {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);

                while (c.finished.load() < c.numJobs - 1 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();

                c.othersDoneFirst.store (c.finished.load() == c.numJobs - 1);
            }

            c.finished.fetch_add (1);
        }, &context, 3);

        EXPECT_EQ (context.finished.load(), context.numJobs);

        // A round where no worker got a job in time says nothing.
        if (context.held.load() >= 0)
        {
            EXPECT_TRUE (context.othersDoneFirst.load()) << "round " << round;
        }
    }
}

// While a live context plays, a worker that has served the block's batches
// naps through the rest of the period on its own timer: a batch of the same
// block does not wake it (the caller takes every job), while the next block,
// or playback stopping, finds it back without being woken. While an offline
// render holds the pool awake no worker naps. A worker that never came back
// would leave the caller's first job waiting for good.
TEST (WorkerPoolTest, PacedWorkersNapThroughThePeriodAndComeBackForTheNextBlock)
{
    enum class Then { sameBlock, sameBlockRendering, nextBlock, stop };
    struct Case { const char* name; double period; Then then; bool workersHelp; };
    const Case cases[] = {
        { "a later batch of the same block", 1.0, Then::sameBlock, false },
        { "an offline render's batch", 1.0, Then::sameBlockRendering, true },
        { "the next block", 0.02, Then::nextBlock, true },
        { "playback stopped", 0.02, Then::stop, true },
    };

    struct Context
    {
        std::thread::id caller;
        std::atomic<bool> workerRan { false };
        std::atomic<int> counts[2] {};
        bool waitForWorker = false;
    };

    // Two jobs, one helper: the caller starts on job 0 and, when asked, holds
    // it until a worker has run job 1.
    const auto job = [] (void* ctx, int i)
    {
        auto& c = *static_cast<Context*> (ctx);
        c.counts[i].fetch_add (1);

        if (std::this_thread::get_id() != c.caller)
            c.workerRan.store (true);
        else if (c.waitForWorker)
            for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
                 ! c.workerRan.load() && std::chrono::steady_clock::now() < giveUp;)
                std::this_thread::yield();
    };

    for (const auto& c : cases)
    {
        WorkerPool pool;
        pool.ensureNumWorkers (3);

        // A block whose batch a worker helped with; then every worker naps
        // (or, while a render runs, looks and sleeps until the next batch).
        std::optional<WorkerPool::ScopedKeepAwake> rendering;
        if (c.then == Then::sameBlockRendering)
            rendering.emplace (pool);
        pool.notePacedBlock (c.period);
        Context first;
        first.caller = std::this_thread::get_id();
        first.waitForWorker = true;
        const auto napsBefore = pool.getStats().workerNaps;
        pool.run (2, job, &first, 1);
        ASSERT_TRUE (first.workerRan.load()) << c.name;

        if (! rendering)
        {
            for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
                 pool.getStats().workerNaps < napsBefore + 3 && std::chrono::steady_clock::now() < giveUp;)
                std::this_thread::yield();
            ASSERT_GE (pool.getStats().workerNaps, napsBefore + 3) << c.name;
        }

        if (c.then == Then::nextBlock)
            pool.notePacedBlock (c.period);
        else if (c.then == Then::stop)
            pool.endPacing();

        Context next;
        next.caller = std::this_thread::get_id();
        next.waitForWorker = c.workersHelp;
        const auto before = pool.getStats();
        pool.run (2, job, &next, 1);
        const auto after = pool.getStats();

        EXPECT_EQ (next.counts[0].load(), 1) << c.name;
        EXPECT_EQ (next.counts[1].load(), 1) << c.name;
        EXPECT_EQ (next.workerRan.load(), c.workersHelp) << c.name;
        // Where the workers help, an awake worker may claim job 0 too before
        // the caller does: the pool promises help, not which job each takes.
        const auto workerJobs = after.workerJobs - before.workerJobs, callerJobs = after.callerJobs - before.callerJobs;
        EXPECT_EQ (workerJobs + callerJobs, 2u) << c.name;
        if (c.workersHelp)
            EXPECT_GE (workerJobs, 1u) << c.name;
        else
            EXPECT_EQ (callerJobs, 2u) << c.name;

        if (rendering)
        {
            EXPECT_EQ (after.workerNaps, napsBefore) << c.name;
        }
    }
}

// Paced blocks of levels (each level one batch, as a graph's levels are):
// every job runs once a block, and only once the whole level before it has
// finished, over thread counts and graph widths, while a heavy load keeps
// the workers helping, a light one sends them to rest, a heavy one again
// wakes them, and after the pacing ends. A worker that never came back from
// its rest would leave the heavy blocks to the caller alone.
TEST (WorkerPoolTest, PacedLevelsRunEveryJobOnceInOrderWhileWorkersRestAndComeBack)
{
    struct Case { int threads; std::vector<int> levels; };
    const Case cases[] = { { 2, { 1 } },           { 2, { 16, 1, 16 } }, { 4, { 3, 128, 2 } }, { 8, { 1, 1 } },
                           { 8, { 7 } },           { 8, { 128, 16, 1, 128 } }, { 8, { 200, 3, 200 } } };

    struct Level
    {
        std::vector<std::atomic<int>> runs;
        std::atomic<int> finished { 0 };
        explicit Level (int n) : runs ((size_t) n) {}
    };
    struct Context
    {
        Level* level = nullptr;
        const Level* before = nullptr;
        int block = 0;
        bool heavy = false;
        std::atomic<int> faults { 0 };
    };

    const auto job = [] (void* ctx, int i)
    {
        auto& c = *static_cast<Context*> (ctx);
        if (c.before != nullptr && c.before->finished.load() != (int) c.before->runs.size())
            c.faults.fetch_add (1); // the level before is not done
        if (c.level->runs[(size_t) i].fetch_add (1) != c.block)
            c.faults.fetch_add (1); // run twice, or missed in a block before
        // A heavy job: some tens of microseconds of work, so that the pool
        // finds the batch worth its helpers.
        if (c.heavy)
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (60);
                 std::chrono::steady_clock::now() < until;)
                ;
        c.level->finished.fetch_add (1);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.threads << " threads, " << c.levels.size() << " levels, widest "
                                         << *std::max_element (c.levels.begin(), c.levels.end()));
        WorkerPool pool;
        pool.ensureNumWorkers (c.threads - 1);
        std::vector<std::unique_ptr<Level>> levels;
        for (int n : c.levels)
            levels.push_back (std::make_unique<Level> (n));
        Context context;
        int block = 0;

        const auto playBlock = [&] (bool heavy, bool paced)
        {
            if (paced)
                pool.notePacedBlock (128.0 / 48000.0);
            context.heavy = heavy;
            context.block = block;
            for (auto& l : levels)
                l->finished.store (0);
            for (size_t l = 0; l < levels.size(); ++l)
            {
                context.level = levels[l].get();
                context.before = l > 0 ? levels[l - 1].get() : nullptr;
                pool.run ((int) levels[l]->runs.size(), job, &context, c.threads - 1);
                // Every job of the level has finished when run returns.
                ASSERT_EQ (levels[l]->finished.load(), (int) levels[l]->runs.size()) << "block " << block << " level " << l;
            }
            ++block;
        };
        const auto playUntil = [&] (bool heavy, auto&& done)
        {
            for (const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
                 ! done() && std::chrono::steady_clock::now() < giveUp;)
                playBlock (heavy, true);
            return done();
        };

        for (int b = 0; b < 40; ++b)
            playBlock (true, true);

        // A light load: the workers the blocks have no use for rest (all
        // but one, which stays for the batches there are; with no batch at
        // all the workers may sleep until one comes, and never look).
        const bool batches = std::any_of (c.levels.begin(), c.levels.end(), [] (int n) { return n >= 2; });
        if (c.threads > 2 && batches)
        {
            const auto restsBefore = pool.getStats().workerRests;
            EXPECT_TRUE (playUntil (false, [&] { return pool.getStats().workerRests > restsBefore; }));
        }
        else
        {
            for (int b = 0; b < 300; ++b)
                playBlock (false, true);
        }

        // A heavy load again: whatever level the workers can help with, they do.
        const bool helpable = std::any_of (c.levels.begin(), c.levels.end(), [] (int n) { return n >= 4; });
        if (helpable)
        {
            const auto jobsBefore = pool.getStats().workerJobs;
            EXPECT_TRUE (playUntil (true, [&] { return pool.getStats().workerJobs > jobsBefore; }));
        }

        pool.endPacing();
        for (int b = 0; b < 20; ++b)
            playBlock (b % 2 == 0, false);

        EXPECT_EQ (context.faults.load(), 0);
        for (auto& l : levels)
            for (auto& n : l->runs)
                ASSERT_EQ (n.load(), block);
    }
}

//==============================================================================
// A light level on a long period is given one helper: a worker pays for its
// cold core in every job it runs, so a block that ends early on two threads
// is not spread over all eight. (The bound is loose: the work is a quarter
// of what would earn a second helper.)
TEST (WorkerPoolTest, ALightLevelOnALongPeriodIsGivenOneHelper)
{
    struct Case { int blockSamples, jobs, jobMicros; };
    const Case cases[] = { { 1024, 16, 50 }, { 256, 16, 25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.blockSamples << " samples, " << c.jobs << " jobs of " << c.jobMicros << " us");
        WorkerPool pool;
        pool.ensureNumWorkers (7);
        struct Context
        {
            int micros = 0;
            bool record = false;
            std::mutex lock;
            std::set<std::thread::id> threads;
        } context;
        context.micros = c.jobMicros;

        const auto job = [] (void* ctx, int)
        {
            auto& x = *static_cast<Context*> (ctx);
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (x.micros);
                 std::chrono::steady_clock::now() < until;)
                ;
            if (x.record)
            {
                const std::lock_guard<std::mutex> hold (x.lock);
                x.threads.insert (std::this_thread::get_id());
            }
        };

        // The pool learns the level's work from the first blocks, then keeps to it.
        for (int b = 0; b < 60; ++b)
        {
            context.record = b >= 20;
            pool.notePacedBlock (c.blockSamples / 48000.0);
            pool.run (c.jobs, job, &context, 7);
        }
        pool.endPacing();

        EXPECT_LE (context.threads.size(), 2u);
    }
}

//==============================================================================
// A large session: 128 tracks of staggered notes through the equaliser and
// the compressor, with sends. The output is the same bit for bit with 1, 2
// and 8 threads, offline and through the live context.
struct LargeSession : public EngineFixture
{
    void build()
    {
        auto& e = makeEdit();
        e.ensureNumberOfAudioTracks (130);
        auto tracks = getAudioTracks (e);

        for (int i = 0; i < 128; ++i)
        {
            auto* t = tracks[i];
            insert<TestSynth> (t->pluginList, 0);
            auto eq = insert<EqualiserPlugin> (t->pluginList, 1);
            eq->midGain1->setParameter (-6.0f + (float) (i % 13), juce::dontSendNotification);
            eq->loGain->setParameter (3.0f, juce::dontSendNotification);
            auto comp = insert<CompressorPlugin> (t->pluginList, 2);
            comp->thresholdGain->setParameter (0.05f, juce::dontSendNotification);
            comp->ratio->setParameter (0.3f, juce::dontSendNotification);
            auto s = insert<AuxSendPlugin> (t->pluginList, -1);
            s->setBusNumber (1 + (i % 2));
            s->setGainDb (-12.0f);
            t->getVolumePlugin()->setVolumeDb (-20.0f);
            t->getVolumePlugin()->setPan (-1.0f + 2.0f * (float) i / 128.0f);

            auto clip = t->insertMIDIClip ({ 0.0, 2.0 });

            for (int n = 0; n < 6; ++n)
                clip->getSequence().addNote (40 + (i * 5 + n * 7) % 40, n * 0.5 + (i % 16) * 0.013, 0.4, 70 + n * 7, 0, nullptr);
        }

        for (int b = 0; b < 2; ++b)
        {
            auto ret = insert<AuxReturnPlugin> (tracks[128 + b]->pluginList, 0);
            ret->setBusNumber (1 + b);
            insert<TailReverb> (tracks[128 + b]->pluginList, 1);
        }
    }

    juce::AudioBuffer<float> offline (int threads)
    {
        Renderer::Parameters p (*edit);
        p.time = { 0.0, 1.5 };
        p.numThreads = threads;
        juce::AudioBuffer<float> out;
        EXPECT_TRUE (Renderer::renderToBuffer (p, out).wasOk());
        return out;
    }

    juce::AudioBuffer<float> live (int threads)
    {
        testThreadCount().store (threads);
        edit->getTransport().ensureContextAllocated (true);
        auto* context = edit->getCurrentPlaybackContext();
        context->deviceSettingsChanged (44100.0, 128);
        edit->getTransport().setPosition (0.0);
        edit->getTransport().play (false);
        juce::AudioBuffer<float> out;
        pump (*edit, 400, &out, 128);
        edit->getTransport().stop (false, false);
        pump (*edit, 2);
        return out;
    }
};

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

TEST_F (LargeSession, OutputIsBitIdenticalWithOneTwoFourAndEightThreads)
{
    build();
    const auto one = offline (1);
    ASSERT_GT (peakOf (one, 0, 0, one.getNumSamples()), 0.001f);

    for (int threads : { 2, 4, 8, 8 })
        EXPECT_TRUE (sameBits (one, offline (threads))) << "offline, " << threads << " threads";

    const auto liveOne = live (1);
    ASSERT_GT (peakOf (liveOne, 0, 0, liveOne.getNumSamples()), 0.001f);

    for (int threads : { 2, 4, 8 })
        EXPECT_TRUE (sameBits (liveOne, live (threads))) << "live, " << threads << " threads";
}

//==============================================================================
// The equaliser in single precision measures within 0.05 dB of the exact
// (double precision) response of its sections.
struct EqCase
{
    const char* name;
    int band;            // 0 low shelf, 1 and 2 bells, 3 high shelf
    float freq, gainDb, q;
    float probeHz;
    float expectDb;      // the figure the case pins (NAN: only the exact response)
};

class EqualiserResponse : public EngineFixture, public ::testing::WithParamInterface<EqCase> {};

float rmsOf (const juce::AudioBuffer<float>& b, int ch, int start, int num)
{
    double sum = 0.0;

    for (int i = start; i < start + num; ++i)
        sum += (double) b.getSample (ch, i) * b.getSample (ch, i);

    return (float) std::sqrt (sum / num);
}

TEST_P (EqualiserResponse, MeasuredGainMatchesTheExactResponse)
{
    const auto c = GetParam();
    makeEdit();
    edit->ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (*edit)[0];
    auto tone = insert<ToneGeneratorPlugin> (t->pluginList, 0);
    tone->frequencyParam->setParameter (c.probeHz, juce::dontSendNotification);
    tone->levelParam->setParameter (0.25f, juce::dontSendNotification);
    const auto dry = render (1.0);

    auto eq = insert<EqualiserPlugin> (t->pluginList, 1);
    AutomatableParameter* params[4][3] = { { eq->loFreq.get(), eq->loGain.get(), eq->loQ.get() },
                                           { eq->midFreq1.get(), eq->midGain1.get(), eq->midQ1.get() },
                                           { eq->midFreq2.get(), eq->midGain2.get(), eq->midQ2.get() },
                                           { eq->hiFreq.get(), eq->hiGain.get(), eq->hiQ.get() } };
    params[c.band][0]->setParameter (c.freq, juce::sendNotification);
    params[c.band][1]->setParameter (c.gainDb, juce::sendNotification);
    params[c.band][2]->setParameter (c.q, juce::sendNotification);
    const auto wet = render (1.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float measured = juce::Decibels::gainToDecibels (rmsOf (wet, ch, 22050, 22050) / rmsOf (dry, ch, 22050, 22050));
        EXPECT_NEAR (measured, eq->getDBGainAtFrequency (c.probeHz), 0.05f) << c.name;

        if (! std::isnan (c.expectDb))
        {
            EXPECT_NEAR (measured, c.expectDb, 0.1f) << c.name;
        }
    }
}

const EqCase eqCases[] = {
    { "bell +6 dB at its centre", 1, 1000.0f, 6.0f, 1.0f, 1000.0f, 6.0f },
    { "bell -12 dB at its centre", 2, 3000.0f, -12.0f, 2.0f, 3000.0f, -12.0f },
    { "bell +6 dB an octave off", 1, 1000.0f, 6.0f, 1.0f, 2000.0f, NAN },
    { "low shelf +6 dB far below", 0, 300.0f, 6.0f, 0.7f, 40.0f, 6.0f },
    { "low shelf -6 dB at its corner", 0, 300.0f, -6.0f, 0.7f, 300.0f, -3.0f },
    { "high shelf -6 dB far above", 3, 2000.0f, -6.0f, 0.7f, 15000.0f, -6.0f },
    { "high shelf -6 dB at its corner", 3, 2000.0f, -6.0f, 0.7f, 2000.0f, -3.0f },
    { "high shelf +12 dB below its corner", 3, 8000.0f, 12.0f, 0.5f, 1000.0f, NAN },
    { "narrow bell +20 dB at 60 Hz", 1, 60.0f, 20.0f, 4.0f, 60.0f, 20.0f },
};

INSTANTIATE_TEST_SUITE_P (Bands, EqualiserResponse, ::testing::ValuesIn (eqCases));

// A moved setting takes effect in the next block; one moved back restores
// the flat response (a section at 0 dB passes its input unchanged).
TEST_F (EngineFixture, EqualiserFollowsMovedSettingsAndIsTransparentAtZeroGain)
{
    makeEdit();
    edit->ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (*edit)[0];
    auto tone = insert<ToneGeneratorPlugin> (t->pluginList, 0);
    tone->frequencyParam->setParameter (500.0f, juce::dontSendNotification);
    tone->levelParam->setParameter (0.25f, juce::dontSendNotification);
    const auto dry = render (0.5);

    auto eq = insert<EqualiserPlugin> (t->pluginList, 1);
    const auto flat = render (0.5);

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (dry.getReadPointer (ch), flat.getReadPointer (ch), sizeof (float) * (size_t) dry.getNumSamples()), 0);

    eq->midFreq1->setParameter (500.0f, juce::sendNotification);
    eq->midGain1->setParameter (-10.0f, juce::sendNotification);
    const auto cut = render (0.5);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (cut, 0, 11025, 11025) / rmsOf (dry, 0, 11025, 11025)), -10.0f, 0.05f);

    eq->midGain1->setParameter (0.0f, juce::sendNotification);
    const auto back = render (0.5);
    EXPECT_NEAR (rmsOf (back, 0, 11025, 11025), rmsOf (dry, 0, 11025, 11025), 1.0e-6f);
}

//==============================================================================
TEST (FastLogTest, LogAndPowerAreWithinAHundredthOfADecibel)
{
    float worstLogDb = 0.0f, worstExpDb = 0.0f;

    for (double x = 1.0e-6; x < 1.0e3; x *= 1.0007)
    {
        const float err = std::abs (fastLog2 ((float) x) - (float) std::log2 (x));
        worstLogDb = std::max (worstLogDb, err * 6.0206f);
    }

    for (double x = -40.0; x < 20.0; x += 0.0013)
    {
        const double exact = std::exp2 (x);
        worstExpDb = std::max (worstExpDb, (float) std::abs (20.0 * std::log10 (fastExp2 ((float) x) / exact)));
    }

    EXPECT_LT (worstLogDb, 0.001f);
    EXPECT_LT (worstExpDb, 0.001f);
    EXPECT_EQ (fastExp2 (0.0f), 1.0f);
}

// The compressor's gain computer works eight levels at a time (and the rest
// of a piece one by one); every gain, and the last level's over, is the
// scalar fastLog2 / fastExp2 computer's bit for bit: levels from silence and
// denormals through the threshold to far over it, with and without make-up
// gain (also -0), at every piece length up to 64.
TEST (FastLogTest, TheCompressorsGainsAreTheScalarComputersBitForBit)
{
    std::vector<float> levels { 0.0f, 1.0e-40f, 1.0e-30f, 1.0e-7f, 0.0999999f, 0.1f, 0.1000001f, 0.5f, 1.0f, 8.0f, 1.0e30f };
    for (float x = 1.0e-6f; x < 16.0f; x *= 1.013f)
        levels.push_back (x);
    struct Setting
    {
        float threshold, slope, log2MakeUp;
    };
    const Setting settings[] = { { 0.1f, -0.75f, 0.0f }, { 0.01f, -0.95f, 1.3287f }, { 1.0f, 0.0f, -1.66f }, { 0.5f, -0.5f, -0.0f } };
    for (const auto& s : settings)
    {
        const float log2Threshold = fastLog2 (s.threshold);
        auto overOf = [&] (float e) { return e > s.threshold ? s.slope * (fastLog2 (e) - log2Threshold) : 0.0f; };
        for (int n = 1; n <= 64; ++n)
            for (size_t from = 0; from + (size_t) n <= levels.size(); from += 61)
            {
                float gains[64];
                const float last = compressorGains (levels.data() + from, gains, n, s.threshold, log2Threshold, s.slope, s.log2MakeUp);
                for (int i = 0; i < n; ++i)
                {
                    const float over = overOf (levels[from + (size_t) i]);
                    const float want = over == 0.0f && s.log2MakeUp == 0.0f ? 1.0f : fastExp2 (over + s.log2MakeUp);
                    ASSERT_EQ (std::bit_cast<std::uint32_t> (gains[i]), std::bit_cast<std::uint32_t> (want))
                        << "level " << levels[from + (size_t) i] << ", piece of " << n << ", threshold " << s.threshold;
                }
                const float wantLast = overOf (levels[from + (size_t) n - 1]);
                ASSERT_EQ (std::bit_cast<std::uint32_t> (last), std::bit_cast<std::uint32_t> (wantLast)) << "piece of " << n;
            }
    }
}

// The compressor's static curve: a steady level L over the threshold T comes
// out at T + (L - T) / ratio (in dB), plus the output gain.
struct CurvePoint
{
    float inputDb, thresholdDb, ratio, makeUpDb;
};

class CompressorCurve : public EngineFixture, public ::testing::WithParamInterface<CurvePoint> {};

TEST_P (CompressorCurve, SteadyLevelsLandOnTheStaticCurve)
{
    const auto c = GetParam();
    makeEdit();
    edit->ensureNumberOfAudioTracks (1);
    auto* t = getAudioTracks (*edit)[0];
    insert<ConstantSource> (t->pluginList, 0);
    auto level = insert<TestGain> (t->pluginList, 1);
    level->gain->setParameter (juce::Decibels::decibelsToGain (c.inputDb), juce::sendNotification);
    auto comp = insert<CompressorPlugin> (t->pluginList, 2);
    comp->thresholdGain->setParameter (juce::Decibels::decibelsToGain (c.thresholdDb), juce::sendNotification);
    comp->ratio->setParameter (1.0f / c.ratio, juce::sendNotification);
    comp->attackMs->setParameter (1.0f, juce::sendNotification);
    comp->outputDb->setParameter (c.makeUpDb, juce::sendNotification);

    const auto out = render (0.5);
    const float over = juce::jmax (0.0f, c.inputDb - c.thresholdDb);
    const float expected = c.inputDb - over + over / c.ratio + c.makeUpDb;

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (juce::Decibels::gainToDecibels (out.getSample (ch, 20000)), expected, 0.01f)
            << c.inputDb << " dB in, threshold " << c.thresholdDb << ", " << c.ratio << ":1, +" << c.makeUpDb;

    EXPECT_NEAR (comp->getGainReductionDb(), -over + over / c.ratio, 0.01f);
}

const CurvePoint curvePoints[] = {
    { 0.0f, -12.0f, 4.0f, 0.0f },    // the -9 dB case
    { -6.0f, -12.0f, 4.0f, 0.0f },
    { -11.0f, -12.0f, 4.0f, 0.0f },
    { -20.0f, -12.0f, 4.0f, 0.0f },  // below: unchanged
    { 0.0f, -30.0f, 20.0f, 0.0f },
    { 0.0f, -40.0f, 2.0f, 6.0f },
    { -3.0f, -6.0f, 1.5f, -4.0f },
    { 0.0f, 0.0f, 4.0f, 12.0f },     // at the threshold: only the output gain
    { -24.0f, -36.0f, 8.0f, 24.0f },
};

INSTANTIATE_TEST_SUITE_P (Points, CompressorCurve, ::testing::ValuesIn (curvePoints));

// The compressor works a block in pieces (detector, then the gains side by
// side, then applied); its samples are those of the plain one-loop gain
// computer within float rounding (the master's gain is applied after the
// compressor's in the one and before it in the other, so the detectors hear
// levels a unit in the last place apart, and that runs on in the envelope:
// within 1e-5 of each sample, where a wrong gain is far off), over block sizes around the piece's, both channels, and
// settings with and without make-up gain.
TEST_F (EngineFixture, TheCompressorsPiecesGiveTheOneLoopSamplesWithinFloatRounding)
{
    struct Case
    {
        int block;
        float thresholdDb, ratio, attackMs, releaseMs, makeUpDb;
    };
    const Case cases[] = { { 512, -18.0f, 4.0f, 5.0f, 80.0f, 0.0f }, { 64, -30.0f, 10.0f, 0.3f, 10.0f, 6.0f },
                           { 65, -6.0f, 1.5f, 50.0f, 500.0f, -4.0f }, { 63, -12.0f, 2.0f, 1.0f, 100.0f, 0.0f },
                           { 1, -24.0f, 20.0f, 10.0f, 1000.0f, 3.0f }, { 1000, 0.0f, 4.0f, 2.0f, 30.0f, 12.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        juce::AudioBuffer<float> dry, wet;
        for (const bool compressed : { false, true })
        {
            makeEdit();
            edit->ensureNumberOfAudioTracks (1);
            auto* t = getAudioTracks (*edit)[0];
            insert<TestSynth> (t->pluginList, 0);
            if (compressed)
            {
                auto comp = insert<CompressorPlugin> (t->pluginList, -1); // after the fader: it hears the dry output
                comp->thresholdGain->setParameter (juce::Decibels::decibelsToGain (c.thresholdDb), juce::sendNotification);
                comp->ratio->setParameter (1.0f / c.ratio, juce::sendNotification);
                comp->attackMs->setParameter (c.attackMs, juce::sendNotification);
                comp->releaseMs->setParameter (c.releaseMs, juce::sendNotification);
                comp->outputDb->setParameter (c.makeUpDb, juce::sendNotification);
            }
            t->getVolumePlugin()->setPan (-0.5f); // the channels differ
            auto clip = t->insertMIDIClip ({ 0.0, 3.0 });
            for (int n = 0; n < 6; ++n) // loud and soft notes, overlapping: the detector never idles
                clip->getSequence().addNote (45 + 7 * n, n * 0.4, 0.6, n % 2 == 0 ? 127 : 30, 0, nullptr);
            (compressed ? wet : dry) = render (1.6, c.block);
        }

        // The plain gain computer over the dry signal, block by block.
        const double rate = 44100.0;
        const float threshold = juce::Decibels::decibelsToGain (c.thresholdDb), r = 1.0f / c.ratio;
        const float attack = 1.0f - (float) std::exp (-1000.0 / (c.attackMs * rate));
        const float release = 1.0f - (float) std::exp (-1000.0 / (c.releaseMs * rate));
        const float log2Threshold = fastLog2 (threshold);
        const float log2MakeUp = c.makeUpDb * (float) (1.0 / (20.0 * 0.30102999566398120));
        float envelope = 0.0f;
        for (int i = 0; i < dry.getNumSamples(); ++i)
        {
            if (i % c.block == 0 && envelope < 1.0e-20f)
                envelope = 0.0f;
            const float level = std::max (std::abs (dry.getSample (0, i)), std::abs (dry.getSample (1, i)));
            envelope += (level - envelope) * (level > envelope ? attack : release);
            const float over = envelope > threshold ? (r - 1.0f) * (fastLog2 (envelope) - log2Threshold) : 0.0f;
            const float g = over == 0.0f && log2MakeUp == 0.0f ? 1.0f : fastExp2 (over + log2MakeUp);
            for (int ch = 0; ch < 2; ++ch)
            {
                const float want = dry.getSample (ch, i) * g, got = wet.getSample (ch, i);
                ASSERT_LE (std::abs (got - want), 1.0e-5f * std::abs (want) + 1.0e-9f)
                    << "sample " << i << " channel " << ch << ": " << got << " vs " << want;
            }
        }
    }
}
} // namespace
