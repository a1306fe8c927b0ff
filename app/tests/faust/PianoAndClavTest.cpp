// jazz_piano and clav_funk: worked examples at 48 kHz.
#include "DesignProbe.h"
#include "KeysCatalogue.h"

#include "faust/blocks/Delays.h"
#include "faust/keys/jazz_piano.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;
using fg_jazz_piano::JazzPiano;

namespace
{
double rmsOfDifference (const std::vector<float>& a, const std::vector<float>& b, double scaleB, size_t from, size_t to)
{
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double d = (double) a[i] - scaleB * (double) b[i];
        s += d * d;
    }
    return std::sqrt (s / (double) (to - from));
}
} // namespace

// Partial n has level n^q: n^-1.6 at "brightness" 0 whatever the velocity,
// n^-0.45 at "brightness" 1 and "gain" 1.
TEST (JazzPiano, PartialLevelsFollowBrightnessAndVelocity)
{
    struct Row
    {
        float brightness, gain, exponent;
    };
    for (const Row& row : { Row { 0.0f, 0.0f, -1.6f }, Row { 0.0f, 0.5f, -1.6f }, Row { 0.0f, 1.0f, -1.6f },
                            Row { 1.0f, 1.0f, -0.45f }, Row { 1.0f, 0.0f, -1.14f }, Row { 0.5f, 0.8f, -1.094f } })
        EXPECT_NEAR (JazzPiano::partialExponent (row.brightness, row.gain), row.exponent, 1.0e-5)
            << row.brightness << " " << row.gain;

    // At brightness 0 the balance does not move with the velocity: the whole
    // (quiet, so nearly linear) output scales with "gain". At brightness 1 a
    // louder note is brighter, not just louder.
    for (float brightness : { 0.0f, 1.0f })
    {
        Voice soft = keysVoice ("jazz_piano", 48000, { { "brightness", brightness }, { "gain", 0.1f }, { "gate", 1.0f } });
        Voice loud = keysVoice ("jazz_piano", 48000, { { "brightness", brightness }, { "gain", 0.2f }, { "gate", 1.0f } });
        soft.render (24000);
        loud.render (24000);
        const double level = rms (loud.left, 0, 24000);
        const double mismatch = rmsOfDifference (loud.left, soft.left, 2.0, 0, 24000) / level;
        if (brightness == 0.0f)
            EXPECT_LT (mismatch, 2.0e-3);
        else
            EXPECT_GT (mismatch, 2.0e-2);
    }
}

// The string's delay: the loop filter's phase delay and the loop's own sample
// are taken off; below 2 samples the read is that of 2 samples; no tap
// reaches past 4096 samples.
TEST (JazzPiano, StringDelayIsHeldToTwoSamplesAndItsTapsTo4096)
{
    // A note above about a quarter of the rate.
    for (const auto& [rate, hz] : { std::pair { 8000.0f, 3000.0f }, std::pair { 8000.0f, 4000.0f }, std::pair { 48000.0f, 13000.0f } })
    {
        ASSERT_LT (JazzPiano::stringDelay (hz, rate), 2.0f);
        const auto w = JazzPiano::stringRead (hz, rate);
        EXPECT_EQ (w.i, 0);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ (w.h[k], k == 2 ? 1.0f : 0.0f) << "read as 2 samples";
    }
    // An ordinary note: D = fs (1 - atan(f/2600)/(2 pi))/f - 1.
    const double d = 48000.0 * (1.0 - std::atan (220.0 / 2600.0) / (2.0 * M_PI)) / 220.0 - 1.0;
    EXPECT_NEAR (JazzPiano::stringDelay (220.0f, 48000.0f), d, 1.0e-3);
    const auto w = JazzPiano::stringRead (220.0f, 48000.0f);
    EXPECT_EQ (w.i, (int) (d - 1.499995));
    EXPECT_NEAR (w.h[0] + w.h[1] + w.h[2] + w.h[3] + w.h[4], 1.0f, 1.0e-5f);

    // A low note at 192 kHz wants more than the line holds: its taps stop at
    // 4096 samples (it plays its string sharp) and it stays finite.
    EXPECT_GT (JazzPiano::stringRead (20.0f, 192000.0f).i, JazzPiano::maxStringTap);
    EXPECT_EQ (JazzPiano::maxStringTap, 4096);
    Voice v = keysVoice ("jazz_piano", 192000, { { "freq", 20.0f }, { "gate", 1.0f } });
    v.render (192000, 512);
    for (float x : v.left)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.01f);
}

// Releasing the key fades everything enveloped to 0 within 0.18 s; what is
// left is the filters' ringing.
TEST (JazzPiano, ReleaseFadesToSilenceWithinEighteenHundredths)
{
    Voice v = keysVoice ("jazz_piano", 48000, { { "gate", 1.0f } });
    v.render (14400, 64);
    v.set ("gate", 0.0f);
    v.render (24000, 64);
    const size_t release = 14400, faded = release + (size_t) (0.18 * 48000);
    EXPECT_GT (peakAbs (v.left, faded - 1500, faded - 500), 1.0e-4f);
    EXPECT_LT (peakAbs (v.left, faded + 480, v.left.size()), 1.0e-6f);
}

// A repeated note keeps the old string energy but restarts every envelope:
// the sound fades back in over 4 ms.
TEST (JazzPiano, ARepeatedNoteFadesBackInOverFourMilliseconds)
{
    Voice v = keysVoice ("jazz_piano", 48000, { { "felt", 0.0f }, { "gate", 1.0f } });
    v.render (24000, 8);
    // The host's retrigger: the gate falls for a few samples and rises again.
    v.set ("gate", 0.0f);
    v.render (8, 8);
    v.set ("gate", 1.0f);
    v.render (4800, 8);
    const size_t edge = 24008;
    const double first = rms (v.left, edge, edge + 48);           // the first millisecond
    const double settled = rms (v.left, edge + 192, edge + 384);  // 4 to 8 ms
    const double before = rms (v.left, edge - 400, edge - 208);
    EXPECT_LT (first, 0.3 * settled);
    EXPECT_GT (settled, 0.5 * before);
}

// clav_funk with "decay" 0.1 reaches its sustain level 0.12 after 0.101 s and
// holds it; released, it is gone after 0.05 s.
TEST (ClavFunk, ReachesSustainAtOneHundredAndOneMillisecondsAndReleasesInFifty)
{
    // 1000 Hz: windows of whole periods; no snap.
    Voice v = keysVoice ("clav_funk", 48000, { { "freq", 1000.0f }, { "decay", 0.1f }, { "snap", 0.0f }, { "gate", 1.0f } });
    v.render (14400, 64); // 0.3 s
    v.set ("gate", 0.0f);
    v.render (9600, 64);
    auto windowRms = [&] (double from) { return rms (v.left, (size_t) (from * 48000), (size_t) (from * 48000) + 240); };
    const double sustain = windowRms (0.25);
    EXPECT_NEAR (windowRms (0.106) / sustain, 1.0, 0.01);
    EXPECT_NEAR (windowRms (0.18) / sustain, 1.0, 0.01);
    // Mid-decay: the level 1 - 8.8 (t - 0.001) averaged over the window.
    EXPECT_NEAR (windowRms (0.0535) / (sustain / 0.12), 1.0 - 8.8 * 0.055, 0.02);
    EXPECT_NEAR (windowRms (0.0910) / (sustain / 0.12), 1.0 - 8.8 * 0.0925, 0.02);
    // Release from 0.3 s: half-way at 25 ms, gone after 50 ms (plus the
    // filters' ringing).
    EXPECT_NEAR (windowRms (0.3225) / sustain, 0.5, 0.03);
    EXPECT_LT (peakAbs (v.left, (size_t) (0.37 * 48000), v.left.size()), 1.0e-4f * (float) sustain);
}

// Above a quarter of the rate the pulse is read from band 1 alone, a single
// sine per phase: nothing folds back from a second or third harmonic.
TEST (ClavFunk, AboveAQuarterOfTheRateOnlyTheFundamentalSounds)
{
    for (float hz : { 12500.0f, 13000.0f, 15000.0f })
    {
        Voice v = keysVoice ("clav_funk", 48000, { { "freq", hz }, { "snap", 0.0f }, { "tone", 12000.0f }, { "gate", 1.0f } });
        v.render (24000, 256);
        const double fundamental = amplitudeAt (v.left, 4800, 24000, 48000, hz);
        EXPECT_GT (fundamental, 1.0e-3) << hz;
        for (double alias : { 48000.0 - 2.0 * hz, 3.0 * hz - 48000.0 })
            EXPECT_LT (amplitudeAt (v.left, 4800, 24000, 48000, std::fabs (alias)), 1.0e-4 * fundamental) << hz << " " << alias;
    }
}
