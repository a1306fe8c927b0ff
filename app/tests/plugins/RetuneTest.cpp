// The retuner: pitch detection, target choice, the fixed-delay shifter and the core.
#include "PluginTestSupport.h"
#include "plugins/retune/PitchDetector.h"
#include "plugins/retune/PitchShifter.h"
#include "plugins/retune/RetuneCore.h"
#include <gtest/gtest.h>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// phaseSample counts samples since the start of the tone and moves on by n with each call.
// Successive blocks therefore join without a jump, whatever their sizes; a jump would look like a
// pitch error or a click to the code under test. Every channel gets the same signal.
juce::AudioBuffer<float> sineBlock (double hz, double rate, long long& phaseSample, int n, int channels = 2, float amp = 0.5f)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int i = 0; i < n; ++i)
    {
        const float v = amp * static_cast<float> (std::sin (2.0 * M_PI * hz * static_cast<double> (phaseSample + i) / rate));
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, v);
    }
    phaseSample += n;
    return b;
}
} // namespace

TEST (PitchDetector, FindsASineOnceTheRingHoldsEnough)
{
    PitchDetector d;
    d.reset (44100.0);
    // The longest lag fits a lowest pitch of 120 Hz, rounded down: 44100 / 120 = 367.5 gives 367,
    // and 48000 / 120 gives the 400 expected below. The shortest, 16 samples, stands for about
    // 2756 Hz.
    EXPECT_EQ (d.getLongestLag(), 367);
    EXPECT_EQ (d.getShortestLag(), 16);
    // Starts at 1 so that the 0 expected below can only come from detect() writing it.
    float confidence = 1.0f;
    EXPECT_EQ (d.detect (confidence), 0.0f); // all zeros after reset
    EXPECT_EQ (confidence, 0.0f);

    long long pos = 0;
    // Six blocks of 441 make 2646 samples, or 60 ms: a little over seven times the longest lag.
    for (int i = 0; i < 6; ++i)
    {
        auto b = sineBlock (220.0, 44100.0, pos, 441);
        d.feed (b, 0, 441);
    }
    const float hz = d.detect (confidence);
    EXPECT_NEAR (hz, 220.0f, 0.5f);
    EXPECT_GT (confidence, 0.95f);

    PitchDetector at48;
    at48.reset (48000.0);
    EXPECT_EQ (at48.getLongestLag(), 400);
    EXPECT_EQ (at48.getShortestLag(), 18);
}

TEST (PitchDetector, SilenceAndNoiseGiveNoPitch)
{
    PitchDetector d;
    d.reset (44100.0);
    juce::AudioBuffer<float> quiet (1, 4096);
    // The alternating sign repeats perfectly every two samples, so the signal matches itself at
    // each even lag. What rules it out is its level, about -86 dB.
    for (int i = 0; i < 4096; ++i)
        quiet.setSample (0, i, 0.00005f * ((i % 2) ? 1.0f : -1.0f));
    d.feed (quiet, 0, 4096);
    float c = 1.0f;
    EXPECT_EQ (d.detect (c), 0.0f);

    // The fixed seed gives the same noise on each run, so the result cannot change by chance.
    juce::Random r (3);
    juce::AudioBuffer<float> noise (1, 4096);
    for (int i = 0; i < 4096; ++i)
        noise.setSample (0, i, r.nextFloat() - 0.5f);
    d.feed (noise, 0, 4096);
    EXPECT_EQ (d.detect (c), 0.0f);
    EXPECT_EQ (c, 0.0f);
}

TEST (Retune, GridAndScale)
{
    auto g = buildRetuneGrid ("1,,4095", -1, 0);
    // An empty cell becomes 0 and keeps its place; 4095 has all twelve pitch-class bits set. A key
    // root of -1 means no key, hence the scale mask of 0.
    EXPECT_EQ (g.cells, (std::vector<std::uint16_t> { 1, 0, 4095 }));
    EXPECT_EQ (g.scaleMask, 0);
    EXPECT_TRUE (buildRetuneGrid ("", 0, 0).cells.empty());
    EXPECT_EQ (buildRetuneGrid ("", 0, 0).scaleMask, 0xab5);  // C major: C D E F G A B
    EXPECT_EQ (buildRetuneGrid ("", 9, 1).scaleMask, 0xab5);  // A minor: the same pitch classes
    // A cell too large for 16 bits keeps its low bits instead of stopping at the maximum: 70000 -
    // 65536 = 4464.
    EXPECT_EQ (buildRetuneGrid ("70000", 2, 0).cells[0], static_cast<std::uint16_t> (70000 & 0xffff));
}

TEST (Retune, TargetChoice)
{
    const std::uint16_t cMajor = buildRetuneGrid ("", 0, 0).scaleMask;
    const std::uint16_t aMinor = buildRetuneGrid ("", 9, 1).scaleMask;
    const std::uint16_t ceg = (1 << 0) | (1 << 4) | (1 << 7);
    // About 69.47 on the MIDI scale. In C major the neighbours are A at 69, 0.47 away, and B at
    // 71, 1.53 away, so A wins.
    const double v452 = 69.0 + 12.0 * std::log2 (452.0 / 440.0);
    EXPECT_EQ (chooseRetuneNote (v452, 0, cMajor), 69);
    EXPECT_EQ (chooseRetuneNote (61.0, 0, cMajor), 60); // exactly between C and D: the lower
    // The notes of the cell are preferred, not compulsory. From 62.8 the E is 1.2 away and beats
    // the nearer D at 0.8; from 62.5 the E is 1.5 away, and the D at 0.5, which belongs only to
    // the scale, is chosen.
    EXPECT_EQ (chooseRetuneNote (62.8, ceg, aMinor), 64);
    EXPECT_EQ (chooseRetuneNote (62.5, ceg, aMinor), 62);
    EXPECT_EQ (chooseRetuneNote (63.0, ceg, aMinor) % 12 == 3, false); // D sharp is never a target
    EXPECT_EQ (chooseRetuneNote (60.3, 0, 0), 60);                     // no key, no grid: all twelve
    EXPECT_EQ (chooseRetuneNote (14.0, 0, 0), 24);                     // 24..108 only
    // The reach is limited as well: 14 still finds note 24, ten semitones up, while 10 is fourteen
    // below it and gets -1, no target.
    EXPECT_EQ (chooseRetuneNote (10.0, 0, 0), -1);

    EXPECT_DOUBLE_EQ (retuneTargetRatio (69, 452.0, 1.0), 440.0 / 452.0);
    // The amount acts as an exponent on the ratio, so one half gives the square root, half the way
    // in cents. An amount of 3.0 counts as 1.0.
    EXPECT_NEAR (retuneTargetRatio (69, 452.0, 0.5), std::sqrt (440.0 / 452.0), 1e-12);
    EXPECT_DOUBLE_EQ (retuneTargetRatio (69, 452.0, 3.0), 440.0 / 452.0);
    // Notes 80 and 58 lie eleven semitones above and below 440 Hz, but the ratio stops at seven:
    // 2^(7/12) = 1.4983 and 2^(-7/12) = 0.6674.
    EXPECT_DOUBLE_EQ (retuneTargetRatio (80, 440.0, 1.0), 1.4983070768766815);
    EXPECT_DOUBLE_EQ (retuneTargetRatio (58, 440.0, 1.0), 0.6674199270850172);
}

TEST (PitchShifter, GivesNSamplesForNAtItsReportedDelay)
{
    // Sizes below, at and far above the configured 512, so the shifter has to gather small blocks
    // and split large ones without changing its delay.
    for (int block : { 64, 441, 512, 3000 })
    {
        PitchShifter s;
        s.configure (48000.0, 2, 512);
        const int latency = s.getLatencySamples();
        EXPECT_GT (latency, 0);
        EXPECT_EQ (s.inputLatency() + s.outputLatency(), latency);

        // a click train through at ratio 1: each click comes out `latency` samples later
        const int total = 48000;
        std::vector<float> in (static_cast<size_t> (total), 0.0f), out (static_cast<size_t> (total), 0.0f);
        for (int i = 3000; i < total; i += 9000)
            in[static_cast<size_t> (i)] = 1.0f;
        for (int at = 0; at < total; at += block)
        {
            const int n = std::min (block, total - at);
            const float* ins[2] = { in.data() + at, in.data() + at };
            float* outs[2] = { out.data() + at, out.data() + at };
            std::vector<float> right (static_cast<size_t> (n));
            // The right output goes to a scratch buffer; if both channels pointed into out, the
            // second would overwrite the first.
            outs[1] = right.data();
            s.process (ins, outs, n);
        }
        int peakAt = 0;
        // The search stops at 12000, where the second click goes in. Its output comes later still,
        // so only the first click, sent at 3000, can be found.
        for (int i = 0; i < 12000; ++i)
            if (std::abs (out[static_cast<size_t> (i)]) > std::abs (out[static_cast<size_t> (peakAt)]))
                peakAt = i;
        EXPECT_NEAR (peakAt, 3000 + latency, 3) << "block " << block;
        EXPECT_EQ (s.getUnderrunSamples(), 0) << "block " << block;
    }
}

TEST (PitchShifter, ShiftsPitchWithoutAllocating)
{
    PitchShifter s;
    s.configure (44100.0, 2, 512);
    long long pos = 0;
    std::vector<float> l (512), r (512), collected;
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int b = 0; b < 200; ++b)
    {
        auto in = sineBlock (300.0, 44100.0, pos, 512);
        // The factor climbs from 1.00 to 1.19 over twenty blocks, then stays at 1.25, so changing
        // and steady factors are both exercised. The steady part turns 300 Hz into the 375 Hz
        // expected below.
        s.setTransposeFactor (b < 20 ? 1.0 + b * 0.01 : 1.25);
        const float* ins[2] = { in.getReadPointer (0), in.getReadPointer (1) };
        float* outs[2] = { l.data(), r.data() };
        s.process (ins, outs, 512);
        if (b >= 150)
            collected.insert (collected.end(), l.begin(), l.end()); // (the test's own vector may grow)
        // Set at the end of a pass for the next one. It turns false at b = 149, so passes 150 to
        // 199, where collected grows, are not counted.
        test::setCountAllocationsOnThisThread (b < 149 || b >= 199);
    }
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
    EXPECT_NEAR (test::zeroCrossingHz (collected.data(), static_cast<int> (collected.size()), 44100.0), 375.0, 1.5);
    EXPECT_EQ (s.getUnderrunSamples(), 0);
}

TEST (RetuneCore, Corrects452HzTowardA440InCMajor)
{
    RetuneCore core;
    // An empty grid with key root 0 and mode 0 leaves the C major scale as the only guide to the
    // target.
    core.prepare (44100.0, 512, "", 0, 0);
    long long pos = 0;
    std::vector<float> tail;
    for (int b = 0; b < 200; ++b)
    {
        auto block = sineBlock (452.0, 44100.0, pos, 512);
        core.process (block, 0, 512, b * 0.02, 1.0f, 8.0f);
        // Only the last 50 of 200 blocks are kept, about 0.6 s, when the ratio has settled and the
        // start-up delay is long past.
        if (b >= 150)
            tail.insert (tail.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }
    EXPECT_NEAR (core.getRatio(), 440.0 / 452.0, 3e-4); // within the detector's accuracy
    const auto snap = core.getSnapshot();
    EXPECT_EQ (snap.target, 69);
    EXPECT_NEAR (snap.f0, 452.0f, 1.0f);
    EXPECT_EQ (snap.mask, 0xab5);
    EXPECT_NEAR (test::zeroCrossingHz (tail.data(), static_cast<int> (tail.size()), 44100.0), 440.0, 1.0);

    RetuneCore half;
    half.prepare (44100.0, 512, "", 0, 0);
    pos = 0;
    for (int b = 0; b < 200; ++b)
    {
        auto block = sineBlock (452.0, 44100.0, pos, 512);
        half.process (block, 0, 512, 0.0, 0.5f, 8.0f);
    }
    // With an amount of one half the pitch moves half the way in cents: from 452 Hz to about 446
    // Hz, not to 440.
    EXPECT_NEAR (half.getRatio(), std::sqrt (440.0 / 452.0), 2e-4);
}

TEST (RetuneCore, WithoutAPitchTheRatioGlidesBackWithThirtyMilliseconds)
{
    RetuneCore core;
    core.prepare (44100.0, 512, "", 0, 0);
    long long pos = 0;
    for (int b = 0; b < 100; ++b)
    {
        auto block = sineBlock (452.0, 44100.0, pos, 441);
        core.process (block, 0, 441, 0.0, 1.0f, 8.0f);
    }
    const double before = core.getRatio();
    juce::AudioBuffer<float> silence (2, 441);
    silence.clear();
    silence.setNotClear();
    // the ring still holds the tone for a while: feed enough silence to flush it
    for (int b = 0; b < 6; ++b)
    {
        // process() works in place and leaves the delayed tone in the buffer, so it must be zeroed
        // before each pass or the tone would be fed back in.
        silence.clear (0, 0, 441);
        silence.clear (1, 0, 441);
        core.process (silence, 0, 441, 0.0, 1.0f, 8.0f);
    }
    const double r0 = core.getRatio();
    silence.clear (0, 0, 441);
    silence.clear (1, 0, 441);
    core.process (silence, 0, 441, 0.0, 1.0f, 8.0f);
    EXPECT_LT (before, 1.0);
    // One block of 441 samples lasts 10 ms, a third of the 30 ms time constant, so the distance
    // from 1 shrinks by exp(-1/3), about 0.717. The 8.0f passed in does not shape this return.
    EXPECT_NEAR (1.0 - core.getRatio(), (1.0 - r0) * std::exp (-1.0 / 3.0), 1e-9);
}

TEST (RetuneCore, ChannelsAndLatency)
{
    RetuneCore core;
    core.prepare (48000.0, 256);
    EXPECT_NEAR (core.getLatencySeconds(), core.getShifter().getLatencySamples() / 48000.0, 1e-12);
    EXPECT_GT (core.getLatencySeconds(), 0.01);

    juce::AudioBuffer<float> four (4, 256);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (four.getWritePointer (c), 0.25f * (c + 1), 256);
    core.process (four, 0, 256, 0.0, 1.0f, 8.0f);
    EXPECT_FLOAT_EQ (four.getSample (2, 100), 0.75f); // only the first two channels are replaced
    EXPECT_FLOAT_EQ (four.getSample (3, 100), 1.0f);
    // The delay was just shown to exceed 10 ms, which is 480 samples at 48 kHz. The whole block of
    // 256 lies within it, so the constant input cannot have come out yet.
    EXPECT_NE (four.getSample (0, 100), 0.25f);

    RetuneCore mono;
    mono.prepare (48000.0, 256);
    juce::AudioBuffer<float> one (1, 256);
    juce::FloatVectorOperations::fill (one.getWritePointer (0), 0.5f, 256);
    mono.process (one, 0, 256, 0.0, 1.0f, 8.0f);
    EXPECT_EQ (one.getSample (0, 0), 0.0f); // the start of the fixed delay
}

TEST (RetuneCore, GridCellsSteerTheTargetAndAreSwappedWhole)
{
    RetuneCore core;
    // cells of half a beat: beat 0..0.5 allows only E, the next cell only C
    core.prepare (44100.0, 512, juce::String (1 << 4) + "," + juce::String (1 << 0), -1, 0);
    long long pos = 0;
    for (int b = 0; b < 20; ++b)
    {
        auto block = sineBlock (311.13, 44100.0, pos, 512); // D sharp 4
        // Position 0.25 falls in the first cell and 0.75, used below, in the second. D sharp is
        // note 63, so the E-only cell pulls it up to 64 and the C-only cell down to 60. Key root
        // -1 adds no scale notes to compete.
        core.process (block, 0, 512, 0.25, 1.0f, 8.0f);
    }
    EXPECT_EQ (core.getSnapshot().target, 64);
    EXPECT_EQ (core.getSnapshot().mask, 1 << 4);
    auto block = sineBlock (311.13, 44100.0, pos, 512);
    core.process (block, 0, 512, 0.75, 1.0f, 8.0f);
    EXPECT_EQ (core.getSnapshot().target, 60);

    // swapping grids while the audio thread runs
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        long long p = 0;
        while (! stop.load())
        {
            auto b = sineBlock (311.13, 44100.0, p, 256);
            core.process (b, 0, 256, 0.25, 1.0f, 8.0f);
        }
    });
    // Each pass changes grid, key and mode together while the other thread reads them, so the swap
    // has to hand over one complete set at a time.
    for (int i = 0; i < 300; ++i)
        core.setGrid (juce::String (1 << (i % 12)), i % 12, i % 2);
    core.setGrid (juce::String (1 << 7), -1, 0); // G only
    juce::Thread::sleep (20);
    stop.store (true);
    audio.join();
    // The audio thread has been joined, so this thread may now call process() itself; the core is
    // not driven from two threads at once.
    auto last = sineBlock (311.13, 44100.0, pos, 512);
    core.process (last, 0, 512, 0.25, 1.0f, 8.0f);
    EXPECT_EQ (core.getSnapshot().mask, 1 << 7);
}

TEST (RetuneCore, TheAudioPathDoesNotAllocate)
{
    RetuneCore core;
    core.prepare (48000.0, 512, "145,1,2048", 0, 0);
    long long pos = 0;
    std::vector<juce::AudioBuffer<float>> blocks;
    // The blocks are made before counting starts, because building them allocates.
    for (int b = 0; b < 60; ++b)
        blocks.push_back (sineBlock (200.0 + b * 3.0, 48000.0, pos, 1200));
    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int b = 0; b < 60; ++b)
        core.process (blocks[static_cast<size_t> (b)], 0, 1200, b * 0.05, 1.0f, 20.0f);
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
    // 1200-sample blocks with 512 prepared: three pieces each
    EXPECT_TRUE (RetuneCore::formatDebugLine (core.getSnapshot()).startsWith ("[retune] blk=180 f0="));
}
