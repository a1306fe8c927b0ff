/*
 * Puts generated loops on the tracks of an edit and prints how fast or how punctually they play in
 * each state of the stretch proxies. The order of the stages matters: proxies off, then enabled
 * with an emptied folder and making held, then making released, then a wait until none is pending,
 * and at last the offline runs that read them. Offline stages report a multiple of real time,
 * while the paced passes report each block's share of its period. The thread count goes through
 * the shared threadsWanted, which the engine behaviour reads.
 */
#pragma once
// bench_session --stretch: time-stretched loops stretched live offline, their
// first play at the device's pace (with the disk thread held, and while it
// makes the proxies), and offline from their proxies.
#include "SessionBench.h"
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace sessionbench
{
// Loops are made once and found again by later runs. A change to the synthesis below has no effect
// on files already in the folder, so delete them after changing it.
inline juce::File stretchLoops()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-bench-session-loops");
    folder.createDirectory();

    // Four 2-bar loops at 100 bpm (4.8 s): chords of partials with a click on each beat.
    for (int k = 0; k < 4; ++k)
    {
        auto file = folder.getChildFile ("loop" + juce::String (k) + ".wav");

        if (file.existsAsFile())
            continue;

        // 8 beats of 0.6 s are 4.8 s, or 230,400 samples at 48 kHz.
        const int n = (int) (4.8 * sampleRate);
        juce::AudioBuffer<float> b (2, n);

        for (int i = 0; i < n; ++i)
        {
            const double t = i / sampleRate;
            // fmod restarts the decay on each 0.6 s beat. It falls to 1/e in 25 ms, and 6000 is in
            // radians per second, so the click rings at about 955 Hz.
            float v = (float) (0.05 * std::exp (-std::fmod (t, 0.6) * 40.0) * std::sin (6000.0 * t));

            // Partial h has amplitude 0.04 / h over a base of 110 + 20k Hz: loop 3 has 170, 340,
            // 510 and 680 Hz.
            for (int h = 1; h <= 4; ++h)
                v += (float) (0.04 / h * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 20.0 * k) * h * t));

            b.setSample (0, i, v);
            b.setSample (1, i, v * 0.9f);
        }

        juce::WavAudioFormat wav;
        // The writer takes over the released stream. Its destruction at the end of this pass
        // finishes the WAV header and closes the file, so each loop is complete before the folder
        // is returned.
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, n);
    }

    return folder;
}

// The engine must run with SessionBehaviour: the thread counts stored here reach it through that,
// and the folder emptied below must be the one it keeps its proxies in.
inline void runStretch (Engine& engine, const Options& o)
{
    threadsWanted.store (1);
    const auto folder = stretchLoops();
    auto edit = std::make_unique<Edit> (engine);
    edit->ensureNumberOfAudioTracks (o.stretchTracks);
    auto tracks = getAudioTracks (*edit);

    for (int t = 0; t < o.stretchTracks; ++t)
    {
        // Starts are staggered by 0 to 70 ms, repeating every eight tracks, so the clips don't all
        // begin in the same block. Each clip ends a second after the measured span, so none stops
        // within it.
        auto clip = tracks[t]->insertWaveClip ("loop", folder.getChildFile ("loop" + juce::String (t % 4) + ".wav"),
                                               { { 0.01 * (t % 8), o.seconds + 1.0 }, 0.0 });
        // 8 beats over 4.8 s tell the engine that the source is at 100 bpm; auto tempo stretches
        // from that to the edit's tempo.
        clip->getLoopInfo().setNumBeats (8.0);
        clip->setLoopRangeBeats ({ 0.0, 8.0 });
        clip->setTimeStretchMode (TimeStretcher::rubberband);
        clip->setAutoTempo (true);
        tracks[t]->getVolumePlugin()->setVolumeDb (-18.0f);
    }

    auto& proxies = engine.getAudioFileManager().getStretchProxies();

    // Returns seconds of audio per second of wall time: 20 s rendered in 2 s gives 10. The
    // callback drops the audio, so no file writing is timed.
    auto renderOnce = [&]
    {
        Renderer::Parameters p (*edit);
        p.time = { 0.0, o.seconds };
        p.blockSizeForAudio = o.stretchBlock;
        p.sampleRateForAudio = sampleRate;
        p.numThreads = 1;
        const auto started = std::chrono::steady_clock::now();
        Renderer::render (p, [] (const juce::AudioBuffer<float>&, int, int) { return true; });
        return o.seconds / std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    };

    // With proxies off, this render has to stretch every loop live.
    proxies.setEnabled (false);
    std::printf ("stretch tracks=%d threads=1 proxies=off x=%.1f real time load=%.2f\n", o.stretchTracks, renderOnce(), loadAverage());
    std::fflush (stdout);

    // The first play: no proxy made yet (the folder emptied), the edit played
    // at the device's pace on o.threads threads while the disk thread makes
    // the proxies, the nearest first.
    for (const auto& f : benchProxyFolder().findChildFiles (juce::File::findFiles, false, "stretch_*"))
        f.deleteFile();
    proxies.setEnabled (true);
    threadsWanted.store (o.threads);
    // Detached from the device, the context is driven by renderManually alone; it therefore needs
    // its rate and block size given by hand before the graph is compiled.
    edit->getTransport().setContextAttachedToDevice (false);
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    context->deviceSettingsChanged (sampleRate, o.stretchBlock);
    edit->compileGraphNow();

    // One pass from the start at the device's pace; the line tells how many
    // blocks took longer than their period.
    auto playFirstPass = [&] (const char* what, const std::function<void()>& everyFewBlocks)
    {
        edit->getTransport().setPosition (0.0);
        edit->getTransport().play (false);
        juce::AudioBuffer<float> out (2, o.stretchBlock);
        // 512 samples at 48 kHz last about 10.67 ms, and 20 s make 1,875 such blocks.
        const auto period = std::chrono::nanoseconds ((std::int64_t) (1.0e9 * o.stretchBlock / sampleRate));
        const int blocks = (int) (o.seconds * sampleRate / o.stretchBlock);
        auto deadline = std::chrono::steady_clock::now();
        int late = 0;
        std::vector<double> shares;
        for (int b = 0; b < blocks; ++b)
        {
            const auto t0 = std::chrono::steady_clock::now();
            context->renderManually (out, 0, o.stretchBlock);
            const auto took = std::chrono::steady_clock::now() - t0;
            // 100 % means the block used up its whole period; anything above that also counts as
            // late.
            shares.push_back (100.0 * std::chrono::duration<double> (took).count() / std::chrono::duration<double> (period).count());
            late += took > period ? 1 : 0;
            // The callback runs outside the timed part, on block 0 and then every 64th, about 0.68
            // s apart at 512 samples.
            if (b % 64 == 0)
                everyFewBlocks();
            // Sleeping until an absolute deadline keeps a late wake-up from adding to the next
            // block. After an overrun the schedule restarts from now, so the blocks that follow
            // aren't rushed to catch up.
            deadline += period;
            if (const auto now = std::chrono::steady_clock::now(); deadline > now)
                std::this_thread::sleep_until (deadline);
            else
                deadline = now;
        }
        edit->getTransport().stop (false, false);
        // at() picks the nearest rank: with 1,875 blocks, p99 is index 1855 of the sorted shares.
        std::printf ("stretch first play tracks=%d threads=%d block=%d late=%d of %d blocks median=%.1f%% p99=%.1f%% max=%.1f%% %s load=%.2f\n",
                     o.stretchTracks, o.threads, o.stretchBlock, late, blocks, at (shares, 0.5), at (shares, 0.99), at (shares, 1.0),
                     what, loadAverage());
        std::fflush (stdout);
    };

    // First with the disk thread held (no proxy is ever made: every clip
    // plays live the whole pass), then as it comes, the proxies made
    // meanwhile, nearest the playhead first.
    proxies.holdMaking (true);
    playFirstPass ("proxies held: none made", [] {});
    proxies.holdMaking (false);
    // Making time counts from the release of the disk thread, so it includes the whole pass played
    // meanwhile.
    const auto started = std::chrono::steady_clock::now();
    const auto since = [&started] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count(); };
    // Negative means that no finished proxy has been seen yet.
    double firstOnline = -1.0;
    auto noteOnline = [&]
    {
        // Fewer pending than known means at least one is done; with no proxies at all, 0 < 0 stays
        // false.
        if (firstOnline < 0.0 && proxies.getNumPending() < proxies.getNumProxies())
            firstOnline = since();
    };
    playFirstPass ("proxies made meanwhile", noteOnline);
    std::printf ("  of them %d of %d made by the end of the pass\n", proxies.getNumProxies() - proxies.getNumPending(), proxies.getNumProxies());

    // Proxies may outlast the pass. Waiting here keeps the last runs from mixing live stretching
    // with proxies, and still catches a first proxy that comes only now.
    while (proxies.getNumPending() > 0)
    {
        noteOnline();
        juce::Thread::sleep (10);
    }

    juce::int64 bytes = 0;
    for (const auto& f : engine.getAudioFileManager().getProxyFolder().findChildFiles (juce::File::findFiles, false, "stretch_*.wav"))
        bytes += f.getSize();
    std::printf ("stretch proxies=%d made in %.1f s, the first online after %.1f s; the folder holds %.1f MB (limit %.0f MB)\n",
                 proxies.getNumProxies(), since(), firstOnline < 0.0 ? since() : firstOnline, (double) bytes / 1.0e6,
                 (double) proxies.getSizeLimit() / (double) (1 << 20));

    for (int run = 0; run < o.runs; ++run)
        std::printf ("stretch tracks=%d threads=1 proxies=ready x=%.1f real time load=%.2f\n", o.stretchTracks, renderOnce(), loadAverage());

    std::fflush (stdout);
    edit.reset();
}} // namespace sessionbench
