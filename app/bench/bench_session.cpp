// A large session driven at the device's pace: 128 tracks, each the built-in
// supersaw (4 voices) into the four-band EQ and the compressor, rendered block
// by block through the edit's playback context. The driver sleeps to each
// block's deadline as a sound card's period would, and times every callback.
// One line per run:
//
//   session tracks=128 threads=8 block=128 median=12.3% p99=24.1% max=51.0% late=0
//
// (callback time as a share of the block period; late = callbacks longer than
// the period).
//
//   bench_session [--tracks N] [--threads N] [--block N] [--seconds S] [--runs N] [--priority normal|rt]
//   bench_session --jack S [--tracks N] [--threads N] [--priority normal|rt]
//
// --priority rt raises the audio threads (the callback and the workers, once
// each has rendered a block) to SCHED_RR 20, as the program's real-time door
// does; the line then says priority=rt. Each paced line also gives the
// callback's wait for jobs in progress (median and p99 as shares of the
// block), the times a second the scheduler took a core from a worker inside
// its jobs, the process's processor time as a share of one core and the
// time each worker spent awake outside its jobs (looking for a batch), and is
// followed (on more than one thread) by the same session paced on one thread
// right after it, so that both runs see the same machine. At the end come
// the same session's blocks rendered on one thread back to back (the DSP
// itself, as a share of the block), and the paced runs' processor time
// against the paced one-thread runs' (run by run) and against the back to
// back one thread's (what waiting and handing over cost):
//
//   wait median=0.1% p99=2.0% switches=3.0/s sleeps=900.0/s cpu=120% of a core look=25us a block a worker
//   jobs caller=300us workers=900us a block rests=0.0/s rest wakes=0.0/s
//   paced threads=1 median=98.0% p99=110.0% max=130.0% late=40 cpu=100% of a core
//   dsp threads=1 block=256 median=98.0% min=95.0%
//   jobs threads=2 time inside jobs 1.05 times the one-thread DSP's (median run)
//   burn threads=2 processor time 1.05-1.15 times the paced one-thread run's (median 1.10)
//   burn threads=2 processor time 1.10-1.20 times the one-thread DSP's (median 1.15)
//
// (the "jobs" lines: the time the caller and the workers spent inside jobs,
// and how often a worker the load had no use for went to rest and was woken
// for a wider batch; the time inside jobs against the one-thread DSP is what
// the same work costs spread over the threads, before any waiting). A light
// session (--tracks 16) on eight threads shows the workers resting.
//
// With --jack the session plays for S seconds through the JACK server that is
// running (scripts/bench-session.sh starts jackd's dummy backend) and prints
// the device's xrun count:
//
//   jack tracks=128 threads=8 block=256 seconds=60 xruns=3
//
//   bench_session --stretch N [--seconds S] [--threads N] [--block N]
//
// renders N audio tracks of time-stretched loops (100 bpm loops in a 120 bpm
// edit) offline on one thread, stretched live; then plays them for the first
// time (no proxy made yet) at the device's pace on --threads threads in
// blocks of --block (512 unless given), once with the disk thread held so
// that no proxy is ever made and once while it makes them, and counts the
// late blocks; then renders them offline from their proxies:
//
//   stretch tracks=32 threads=1 proxies=off x=0.7 real time
//   stretch first play tracks=32 threads=8 block=512 late=0 of 937 blocks
//       median=2.0% p99=9.0% max=60.0% proxies held: none made
//   stretch first play tracks=32 threads=8 block=512 late=0 of 937 blocks
//       median=1.0% p99=9.0% max=60.0% proxies made meanwhile
//     of them 8 of 8 made by the end of the pass
//   stretch proxies=8 made in 10.0 s, the first online after 1.4 s; ...
//   stretch tracks=32 threads=1 proxies=ready x=40.0 real time
//
//   bench_session --gaps N [--seconds S] [--runs N] [--priority normal|rt] [--block N]
//
// runs N threads paced as the workers are (a quarter of each block's period
// busy reading the clock, then asleep to the next), at the priority the audio
// threads would have, and prints the longest time any of them was kept off
// its core while busy: the floor under the paced runs' max, since a worker
// taken off its core in the middle of a job holds up the block and nothing
// in the pool can finish that job for it.
//
//   gaps threads=8 priority=normal seconds=10 longest=1.60ms (60% of a 128-sample block) over0.3ms=3 over1ms=1
#include "SessionBench.h"
#include "SessionStretch.h"
#include "audioengine/AudioEngine.h"
#include "audioengine/WorkerPool.h"
#include "base/AudioThreadTable.h"
#include "plugins/PluginTypes.h"
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace mivodaw::audio;
using namespace sessionbench;

namespace
{

Plugin::Ptr makePlugin (Engine& engine, Edit& edit, const juce::ValueTree& state)
{
    return engine.getPluginManager().createPlugin (edit, state, true);
}

// Chords of four notes, one a bar at 120 bpm, held for seven beats of eight
// (so releases overlap the next chord), each track on its own line and a
// little late against the others.
std::unique_ptr<Edit> buildSession (Engine& engine, int numTracks, double seconds)
{
    auto edit = std::make_unique<Edit> (engine);
    edit->ensureNumberOfAudioTracks (numTracks);
    auto tracks = getAudioTracks (*edit);

    for (int t = 0; t < numTracks; ++t)
    {
        auto* track = tracks[t];
        juce::ValueTree synth ("PLUGIN");
        synth.setProperty ("type", "faustInstrument", nullptr);
        synth.setProperty ("dsp", "supersaw", nullptr);
        synth.setProperty ("voices", 4, nullptr);
        track->pluginList.insertPlugin (makePlugin (engine, *edit, synth), 0);

        auto eq = edit->getPluginCache().createNewPlugin (EqualiserPlugin::xmlTypeName, {});
        auto* e = dynamic_cast<EqualiserPlugin*> (eq.get());
        e->loGain->setParameter (3.0f, juce::dontSendNotification);
        e->midGain1->setParameter (-4.0f + (float) (t % 5), juce::dontSendNotification);
        e->midGain2->setParameter (2.0f, juce::dontSendNotification);
        e->hiGain->setParameter (-3.0f, juce::dontSendNotification);
        track->pluginList.insertPlugin (eq, 1);

        auto comp = edit->getPluginCache().createNewPlugin (CompressorPlugin::xmlTypeName, {});
        auto* c = dynamic_cast<CompressorPlugin*> (comp.get());
        c->thresholdGain->setParameter (0.1f, juce::dontSendNotification);
        c->ratio->setParameter (0.25f, juce::dontSendNotification);
        track->pluginList.insertPlugin (comp, 2);
        track->getVolumePlugin()->setVolumeDb (-24.0f);

        auto clip = track->insertMIDIClip ({ 0.0, seconds + 10.0 });
        const int root = 36 + (t * 7) % 24;

        for (int bar = 0; bar * 2.0 < seconds + 10.0; ++bar)
            for (int k = 0; k < 4; ++k)
                clip->getSequence().addNote (root + (bar % 3) + k * 4 + (k == 3 ? 2 : 0), bar * 4.0 + (t % 8) * 0.03, 3.5,
                                             90, 0, nullptr);
    }

    return edit;
}


// As the real-time door does: every registered audio thread that is not
// real-time yet (a JACK client's process thread is) to SCHED_RR 20. Answers
// how many were raised (-1 when the system refused).
int raiseAudioThreads()
{
    int raised = 0;
    for (auto& slot : mivodaw::rt::audioTids)
        if (const auto tid = slot.load(); tid > 0)
        {
            if (const int policy = ::sched_getscheduler ((pid_t) tid); policy == SCHED_FIFO || policy == SCHED_RR)
                continue;
            sched_param p {};
            p.sched_priority = 20;
            if (::syscall (SYS_sched_setscheduler, (pid_t) tid, SCHED_RR, &p) != 0)
                return -1;
            ++raised;
        }
    return raised;
}

const char* priorityWord (const Options& o) { return o.realtime ? "rt" : "normal"; }

// Processor seconds of the whole process (every thread) or of the calling thread.
double cpuSeconds (int who)
{
    rusage u {};
    ::getrusage (who, &u);
    return (double) (u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1.0e-6 * (double) (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}


void runPaced (Engine& engine, const Options& o)
{
    threadsWanted.store (o.threads);
    // Long enough for every pass: the runs, each with its one-thread twin, the
    // warm-ups between them and the back to back blocks at the end.
    auto edit = buildSession (engine, o.tracks, (o.seconds + 1.0) * (2 * o.runs + 1) + 5.0);
    edit->getTransport().setContextAttachedToDevice (false);
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    context->deviceSettingsChanged (sampleRate, o.block);
    edit->getTransport().play (false);

    juce::AudioBuffer<float> out (2, o.block);
    const auto period = std::chrono::nanoseconds ((std::int64_t) (1.0e9 * o.block / sampleRate));
    const double periodNs = (double) period.count();
    const int blocksPerRun = (int) (o.seconds * sampleRate / o.block);
    std::vector<double> shares ((size_t) blocksPerRun), waits ((size_t) blocksPerRun);
    std::vector<double> runCpu; // the process's processor seconds per block, by run
    std::vector<double> runJobNs; // the participants' time inside jobs per block, by run
    auto& pool = engine.getWorkerPool();
    std::vector<double> oneCpu; // the paced one-thread runs' processor seconds per block, by run

    // One paced pass of the session on the given number of threads; a warm-up
    // (one second, after the graph changed) reports nothing. Answers the
    // process's processor seconds per block.
    const auto pacedPass = [&] (int threads, bool warmUp)
    {
        const int blocks = warmUp ? (int) (sampleRate / o.block) : blocksPerRun;
        auto deadline = std::chrono::steady_clock::now();
        int late = 0;
        const auto statsFrom = pool.getStats();
        const double cpuFrom = cpuSeconds (RUSAGE_SELF);

        for (int b = 0; b < blocks; ++b)
        {
            const auto waitedBefore = pool.getStats().callerWaitNs;
            const auto started = std::chrono::steady_clock::now();
            context->renderManually (out, 0, o.block);
            const auto took = std::chrono::steady_clock::now() - started;

            if (! warmUp)
            {
                shares[(size_t) b] = 100.0 * std::chrono::duration<double> (took).count() / std::chrono::duration<double> (period).count();
                waits[(size_t) b] = 100.0 * (double) (pool.getStats().callerWaitNs - waitedBefore) / periodNs;
                late += took > period ? 1 : 0;
            }

            deadline += period;
            const auto now = std::chrono::steady_clock::now();

            if (deadline > now)
                std::this_thread::sleep_until (deadline);
            else
                deadline = now; // a late block: the device carries on from here
        }

        const double cpu = (cpuSeconds (RUSAGE_SELF) - cpuFrom) / blocks;

        if (warmUp)
            return cpu;

        const auto statsTo = pool.getStats();
        const double max = *std::max_element (shares.begin(), shares.end());
        const double median = at (shares, 0.5), p99 = at (shares, 0.99);

        if (threads != o.threads)
        {
            std::printf ("  paced threads=%d median=%.1f%% p99=%.1f%% max=%.1f%% late=%d cpu=%.0f%% of a core load=%.2f\n", threads,
                         median, p99, max, late, 100.0 * cpu / (periodNs * 1.0e-9), loadAverage());
            std::fflush (stdout);
            return cpu;
        }

        std::printf ("session tracks=%d threads=%d block=%d priority=%s median=%.1f%% p99=%.1f%% max=%.1f%% late=%d load=%.2f\n",
                     o.tracks, o.threads, o.block, priorityWord (o), median, p99, max, late, loadAverage());
        std::printf ("  wait median=%.2f%% p99=%.2f%% switches=%.1f/s sleeps=%.1f/s cpu=%.0f%% of a core look=%.0fus a block a worker\n",
                     at (waits, 0.5), at (waits, 0.99), (double) (statsTo.workerSwitches - statsFrom.workerSwitches) / o.seconds,
                     (double) (statsTo.workerSleeps - statsFrom.workerSleeps) / o.seconds, 100.0 * cpu / (periodNs * 1.0e-9),
                     1.0e-3 * (double) (statsTo.workerLookNs - statsFrom.workerLookNs) / blocks / juce::jmax (1, o.threads - 1));
        runJobNs.push_back ((double) (statsTo.callerJobNs - statsFrom.callerJobNs + statsTo.workerJobNs - statsFrom.workerJobNs) / blocks);
        std::printf ("  jobs caller=%.0fus workers=%.0fus a block rests=%.1f/s rest wakes=%.1f/s\n",
                     1.0e-3 * (double) (statsTo.callerJobNs - statsFrom.callerJobNs) / blocks,
                     1.0e-3 * (double) (statsTo.workerJobNs - statsFrom.workerJobNs) / blocks,
                     (double) (statsTo.workerRests - statsFrom.workerRests) / o.seconds,
                     (double) (statsTo.restWakes - statsFrom.restWakes) / o.seconds);
        std::fflush (stdout);
        return cpu;
    };

    const auto useThreads = [&] (int threads)
    {
        threadsWanted.store (threads);
        edit->compileGraphNow();
    };

    pacedPass (o.threads, true);
    if (o.realtime && raiseAudioThreads() < 0)
        std::printf ("(the system refused SCHED_RR: the figures below are at normal priority)\n");

    // Each run on the pool's threads is followed by the same session paced on
    // one thread, so that both see the same machine (a shared host's speed
    // drifts over a minute by more than the difference looked for).
    for (int run = 0; run < o.runs; ++run)
    {
        runCpu.push_back (pacedPass (o.threads, false));

        if (o.threads > 1)
        {
            useThreads (1);
            pacedPass (1, true);
            oneCpu.push_back (pacedPass (1, false));
            useThreads (o.threads);
            if (run + 1 < o.runs)
                pacedPass (o.threads, true);
        }
    }

    // The same session on one thread, block after block as fast as it goes:
    // the DSP a block costs, whatever the pool does.
    useThreads (1);
    std::vector<double> dsp;
    const int dspBlocks = juce::jmin (blocksPerRun, (int) (3.0 * sampleRate / o.block));
    const double dspCpuFrom = cpuSeconds (RUSAGE_THREAD);
    for (int b = 0; b < dspBlocks; ++b)
    {
        const auto started = std::chrono::steady_clock::now();
        context->renderManually (out, 0, o.block);
        dsp.push_back (100.0 * (double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - started).count() / periodNs);
    }
    const double dspCpu = (cpuSeconds (RUSAGE_THREAD) - dspCpuFrom) / dspBlocks;
    std::printf ("  dsp threads=1 block=%d median=%.1f%% min=%.1f%% load=%.2f\n", o.block, at (dsp, 0.5), at (dsp, 0.0), loadAverage());
    if (! runJobNs.empty())
        std::printf ("  jobs threads=%d time inside jobs %.2f times the one-thread DSP's (median run)\n", o.threads,
                     at (runJobNs, 0.5) * 1.0e-9 / juce::jmax (1.0e-12, dspCpu));
    // What the paced runs cost in processor time against the same audio on
    // one thread: the rest is the pool's waiting and handing over.
    // The goal's own comparison: against the same session paced on one thread
    // (run by run, each pair a minute apart at most).
    if (! oneCpu.empty())
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < oneCpu.size(); ++i)
            ratios.push_back (runCpu[i] / juce::jmax (1.0e-12, oneCpu[i]));
        std::sort (ratios.begin(), ratios.end());
        std::printf ("  burn threads=%d processor time %.2f-%.2f times the paced one-thread run's (median %.2f)\n", o.threads,
                     ratios.front(), ratios.back(), ratios[ratios.size() / 2]);
    }
    std::sort (runCpu.begin(), runCpu.end());
    if (! runCpu.empty() && dspCpu > 0.0)
        std::printf ("  burn threads=%d processor time %.2f-%.2f times the one-thread DSP's (median %.2f)\n", o.threads,
                     runCpu.front() / dspCpu, runCpu.back() / dspCpu, runCpu[runCpu.size() / 2] / dspCpu);
    std::fflush (stdout);

    edit->getTransport().stop (false, false);
    edit.reset();
}

// The session rendered offline on one thread into a 32-bit float WAV, to
// compare one build's samples with another's.
void renderSession (Engine& engine, const Options& o)
{
    threadsWanted.store (1);
    auto edit = buildSession (engine, o.tracks, o.seconds + 5.0);
    const juce::File file (o.renderFile);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 32, {}, 0));
    Renderer::Parameters p (*edit);
    p.time = { 0.0, o.seconds };
    p.blockSizeForAudio = o.block;
    p.sampleRateForAudio = sampleRate;
    p.numThreads = 1;
    Renderer::render (p, [&] (const juce::AudioBuffer<float>& b, int start, int n) { return writer->writeFromAudioSampleBuffer (b, start, n); });
    writer.reset();
    std::printf ("render tracks=%d block=%d seconds=%.1f -> %s\n", o.tracks, o.block, o.seconds, file.getFullPathName().toRawUTF8());
}

void runJack (Engine& engine, const Options& o)
{
    threadsWanted.store (o.threads);
    juce::AudioDeviceManager devices;
    devices.setCurrentAudioDeviceType ("JACK", true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    devices.getAudioDeviceSetup (setup);
    setup.outputChannels.setRange (0, 2, true);
    setup.inputChannels.clear();
    setup.useDefaultOutputChannels = false;
    setup.useDefaultInputChannels = false;
    const auto error = devices.initialise (0, 2, nullptr, false, {}, &setup);
    auto* device = devices.getCurrentAudioDevice();

    if (error.isNotEmpty() || device == nullptr || device->getTypeName() != "JACK")
    {
        std::printf ("jack: no JACK device (%s)\n", error.toRawUTF8());
        return;
    }

    const int block = device->getCurrentBufferSizeSamples();
    auto edit = buildSession (engine, o.tracks, o.jackSeconds + 10.0);
    edit->getTransport().setContextAttachedToDevice (false);
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    context->deviceSettingsChanged (device->getCurrentSampleRate(), block);

    // The context renders from the JACK process callback.
    struct Callback : public juce::AudioIODeviceCallback
    {
        EditPlaybackContext* context = nullptr;
        RealtimeReclaimer* reclaimer = nullptr;
        int slot = -1;

        void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                               const juce::AudioIODeviceCallbackContext&) override
        {
            ScopedRenderPass pass (*reclaimer, slot);
            ScopedRealtimeScope scope;
            context->processBlock (outputs, numOutputs, numSamples, false);
        }

        void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
        void audioDeviceStopped() override {}
    } callback;

    callback.context = context;
    callback.reclaimer = &engine.getReclaimer();
    callback.slot = engine.getReclaimer().acquireSlot();
    edit->getTransport().play (false);
    devices.addAudioCallback (&callback);
    if (o.realtime)
    {
        juce::Thread::sleep (1000); // every thread has rendered a block by now
        if (raiseAudioThreads() < 0)
            std::printf ("(the system refused SCHED_RR)\n");
    }
    const int xrunsBefore = device->getXRunCount();
    juce::Thread::sleep ((int) (o.jackSeconds * 1000.0));
    const int xruns = device->getXRunCount() - xrunsBefore;
    devices.removeAudioCallback (&callback);
    engine.getReclaimer().releaseSlot (callback.slot);

    std::printf ("jack tracks=%d threads=%d block=%d priority=%s seconds=%.0f xruns=%d load=%.2f\n",
                 o.tracks, o.threads, block, priorityWord (o), o.jackSeconds, xruns, loadAverage());
    std::fflush (stdout);
    edit->getTransport().stop (false, false);
    edit.reset();
    devices.closeAudioDevice();
}
// Threads paced like the workers: each period they wake at its start, read
// the clock for a quarter of it (a worker's share of the large session's
// block) and sleep to the next. Each notes its longest gap between two
// readings while it works: time the scheduler (or the machine under it) kept
// it off its core in the middle of a job.
void runGaps (const Options& o)
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (o.block / sampleRate));
    const auto busy = period / 4;
    for (int run = 0; run < o.runs; ++run)
    {
        struct Gaps
        {
            double longest = 0.0;
            int over300us = 0, over1ms = 0;
            bool raised = true;
        };
        std::vector<Gaps> gaps ((size_t) o.gapThreads);
        std::vector<std::thread> threads;
        const auto start = clock::now() + std::chrono::milliseconds (20);
        const auto end = start + std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (o.seconds));
        for (auto& mine : gaps)
            threads.emplace_back ([&o, &mine, start, end, period, busy]
            {
                if (o.realtime)
                {
                    sched_param p {};
                    p.sched_priority = 20;
                    mine.raised = ::sched_setscheduler (0, SCHED_RR, &p) == 0;
                }
                for (auto block = start; block < end; block += period)
                {
                    std::this_thread::sleep_until (block);
                    auto last = clock::now();
                    for (auto now = last; now < block + busy; last = now)
                    {
                        now = clock::now();
                        const double gap = std::chrono::duration<double, std::milli> (now - last).count();
                        mine.longest = std::max (mine.longest, gap);
                        mine.over300us += gap > 0.3 ? 1 : 0;
                        mine.over1ms += gap > 1.0 ? 1 : 0;
                    }
                }
            });
        for (auto& t : threads)
            t.join();
        Gaps all;
        for (const auto& g : gaps)
        {
            all.longest = std::max (all.longest, g.longest);
            all.over300us += g.over300us;
            all.over1ms += g.over1ms;
            all.raised = all.raised && g.raised;
        }
        if (o.realtime && ! all.raised)
            std::printf ("(the system refused SCHED_RR: the figures below are at normal priority)\n");
        const double periodMs = 1000.0 * o.block / sampleRate;
        std::printf ("gaps threads=%d priority=%s seconds=%.0f longest=%.2fms (%.0f%% of a %d-sample block) over0.3ms=%d over1ms=%d load=%.2f\n",
                     o.gapThreads, priorityWord (o), o.seconds, all.longest, 100.0 * all.longest / periodMs, o.block, all.over300us,
                     all.over1ms, loadAverage());
        std::fflush (stdout);
    }
}
} // namespace

int main (int argc, char** argv)
{
    Options o;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);

        if (key == "--tracks") o.tracks = juce::jmax (1, value.getIntValue());
        else if (key == "--threads") o.threads = juce::jlimit (1, 64, value.getIntValue());
        else if (key == "--block") o.block = o.stretchBlock = juce::jlimit (16, 4096, value.getIntValue());
        else if (key == "--seconds") o.seconds = juce::jmax (1.0, value.getDoubleValue());
        else if (key == "--runs") o.runs = juce::jmax (1, value.getIntValue());
        else if (key == "--jack") o.jackSeconds = juce::jmax (1.0, value.getDoubleValue());
        else if (key == "--stretch") o.stretchTracks = juce::jmax (1, value.getIntValue());
        else if (key == "--priority") o.realtime = value == "rt";
        else if (key == "--render") o.renderFile = value;
        else if (key == "--gaps") o.gapThreads = juce::jlimit (1, 64, value.getIntValue());
    }

    if (o.gapThreads > 0)
    {
        runGaps (o);
        return 0;
    }

    ::setenv ("MIVODAW_NOISE_DECOR", "0", 1);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    {
        Engine engine ("mivodaw-bench", nullptr, std::make_unique<SessionBehaviour>());
        mivodaw::registerPluginTypes (engine.getPluginManager());

        if (o.renderFile.isNotEmpty())
            renderSession (engine, o);
        else if (o.stretchTracks > 0)
            runStretch (engine, o);
        else if (o.jackSeconds > 0.0)
            runJack (engine, o);
        else
            runPaced (engine, o);
    }

    return 0;
}
