// The filters, equalisers, widener and polarity measured.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include "faust/blocks/Filters.h"
#include "faust/effects/fx_widen.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// The gain in dB of a settled sine through a fresh instance.
double sineGainDb (const std::string& design, std::vector<std::pair<std::string, float>> settings, double hz,
                   int rate = 48000, double amplitude = 0.1)
{
    // A fresh instance per call keeps filter state and control values from one measurement out of
    // the next.
    Effect e (design, rate);
    for (const auto& [label, value] : settings)
        e.set (label, value);
    // One second is rendered in blocks of 512, with the controls already set, so the sine meets
    // the final settings from its first block on.
    e.process (sineWave (rate, hz, rate, amplitude), 512);
    // Only the second half of the run is measured, samples 24000 to 47999 at 48 kHz, so that the
    // start-up transient of the filter stays out of the gain.
    return toDb (gainAt (e.left, (size_t) rate / 2, (size_t) rate, rate, hz, amplitude));
}
} // namespace

TEST (Filters, AtTheCornerTheGainIsTheResonance)
{
    for (const char* design : { "fx_hipass", "fx_filter" })
    {
        // At the corner a second-order section has the gain of its Q, and 20 log10 (0.71) = -2.97
        // dB.
        EXPECT_NEAR (sineGainDb (design, { { "cutoff", 1000.0f }, { "res", 0.71f } }, 1000.0), -2.97, 0.1) << design;
        // The same rule above unity: 20 log10 (8) = 18.06 dB.
        EXPECT_NEAR (sineGainDb (design, { { "cutoff", 1000.0f }, { "res", 8.0f } }, 1000.0), 18.06, 0.1) << design;
    }
    EXPECT_NEAR (sineGainDb ("fx_hipass", {}, 1000.0), 0.0, 0.05) << "20 Hz: the audio band passes";
    // 250 Hz lies four octaves below the 4 kHz corner. At 12 dB per octave that is about -48 dB,
    // so the -40 dB limit leaves some margin.
    EXPECT_LT (sineGainDb ("fx_hipass", { { "cutoff", 4000.0f } }, 250.0), -40.0);
    // The mirror image for the low pass, with the tone four octaves above the corner.
    EXPECT_LT (sineGainDb ("fx_filter", { { "cutoff", 250.0f } }, 4000.0), -40.0);
}

TEST (Filters, TheDjKnobClosesALowPassBelowTheCentreAndOpensAHighPassAbove)
{
    // With no settings the knob rests at its default, where a mid-band tone has to pass almost
    // unchanged.
    EXPECT_NEAR (sineGainDb ("fx_djfilter", {}, 1000.0), 0.0, 0.2);
    EXPECT_LT (sineGainDb ("fx_djfilter", { { "knob", -1.0f } }, 1000.0), -40.0);
    // The high-pass end is probed twice, with a low tone that has to vanish and, on the next line,
    // a high tone that has to survive within 1 dB.
    EXPECT_LT (sineGainDb ("fx_djfilter", { { "knob", 1.0f } }, 100.0), -40.0);
    EXPECT_NEAR (sineGainDb ("fx_djfilter", { { "knob", 1.0f } }, 10000.0), 0.0, 1.0);
}

TEST (Filters, DriveAddsGainForQuietSignalsAndLimitsLoudOnes)
{
    // Quiet: +12 dB at 24 dB of drive (half the drive in dB).
    EXPECT_NEAR (sineGainDb ("fx_filter", { { "drive", 24.0f } }, 200.0, 48000, 0.001), 12.0, 0.3);
    // Loud: tanh limits each branch, the stage peaks near 1/sqrt(D) = 0.25.
    Effect e ("fx_filter", 48000);
    // 24 dB is a factor D of 15.85, whose square root is 3.98. The expected peak is therefore 1 /
    // 3.98 = 0.251.
    e.set ("drive", 24.0f);
    e.process (sineWave (48000, 100.0, 48000.0), 512);
    // Only the settled second half counts, because the onset may peak differently.
    EXPECT_NEAR (peakAbs (e.left, 24000, 48000), 0.25f, 0.03f);
}

TEST (Filters, EngagingTheDriveAddsItsDelay)
{
    // Against the undriven filter, the lowest drive that engages the stage
    // delays a low tone by about 3.3 samples.
    const auto tone = sineWave (48000, 300.0, 48000.0, 0.01);
    Effect plain ("fx_filter", 48000), driven ("fx_filter", 48000);
    // Both instances get the same tone and differ in this control alone, so any shift between
    // their outputs comes from the drive stage.
    driven.set ("drive", 0.1f);
    plain.process (tone, 256);
    driven.process (tone, 256);
    double best = 0.0, bestError = 1.0e30;
    // The delay is not a whole number of samples, so it is searched on a grid of 0.05 samples. The
    // lag whose shifted copy of the plain output has the least squared error wins.
    for (double lag = 0.0; lag <= 6.0; lag += 0.05)
    {
        double error = 0.0;
        for (size_t i = 24000; i < 48000; ++i)
        {
            const double t = (double) i - lag;
            const size_t k = (size_t) t;
            const double v = plain.left[k] + (t - (double) k) * (plain.left[k + 1] - plain.left[k]);
            // Half of the 0.1 dB drive appears as gain, a factor of 10^(0.1 / 40) = 1.0058. It is
            // divided out so that the error measures delay and not level.
            const double d = driven.left[i] / std::pow (10.0, 0.1 / 40.0) - v;
            error += d * d;
        }
        if (error < bestError)
        {
            bestError = error;
            best = lag;
        }
    }
    // The tolerance of 0.3 is six grid steps.
    EXPECT_NEAR (best, 3.3, 0.3);
}

TEST (Equalisers, ABellOfTwelveDecibelsScalesItsCentreByNearlyFour)
{
    // The measured dB value is turned back into a linear factor: 10^(12 / 20) = 3.98.
    EXPECT_NEAR (std::pow (10.0, sineGainDb ("fx_bell", { { "gain", 12.0f } }, 1000.0) / 20.0), 3.98, 0.02);
    EXPECT_NEAR (sineGainDb ("fx_bell", { { "gain", -12.0f } }, 1000.0), -12.0, 0.05);
    // Moving the centre and narrowing the bell must leave the gain at the centre itself at 12 dB.
    EXPECT_NEAR (sineGainDb ("fx_bell", { { "gain", 12.0f }, { "freq", 5000.0f }, { "q", 8.0f } }, 5000.0), 12.0, 0.05);
    // The centre stays at its default here, and a narrow bell must hardly touch a tone two octaves
    // above 1 kHz.
    EXPECT_NEAR (sineGainDb ("fx_bell", { { "gain", 12.0f }, { "q", 8.0f } }, 4000.0), 0.0, 0.5);
}

TEST (Equalisers, TheMatchBandsSitOnTheirLabelsAndZeroGainsAreTransparent)
{
    EXPECT_NEAR (sineGainDb ("fx_match_eq", { { "g1389", 9.0f } }, 1389.0), 9.0, 0.05);
    // 85 Hz is about four octaves below the raised band, so this shows that a band leaves distant
    // ones alone.
    EXPECT_NEAR (sineGainDb ("fx_match_eq", { { "g1389", 9.0f } }, 85.0), 0.0, 0.1);
    EXPECT_NEAR (sineGainDb ("fx_match_eq", { { "g85", -9.0f } }, 85.0), -9.0, 0.1);
    EXPECT_NEAR (sineGainDb ("fx_match_eq", { { "g11272", 9.0f } }, 11272.0), 9.0, 0.05);

    // No control is set, so the run relies on the default gains being zero.
    Effect flat ("fx_match_eq", 48000);
    const auto noise = whiteNoise (24000, 3);
    flat.process (noise, 256);
    // Up to the rounding of eight direct-form sections in single precision,
    // largest in the 85 Hz band (about -74 dB on full-scale noise).
    for (size_t i = 0; i < noise.size(); ++i)
        ASSERT_NEAR (flat.left[i], noise[i], 5.0e-4f) << i;
}

TEST (Equalisers, MidSideShelvesAtZeroNotchTheirCrossovers)
{
    // With all gains at their defaults the bands cancel at both crossover frequencies, so this is
    // the design's normal response and not a flat one.
    EXPECT_LT (sineGainDb ("fx_ms_eq", {}, 250.0), -40.0);
    EXPECT_LT (sineGainDb ("fx_ms_eq", {}, 8000.0), -40.0);
    // The notches are wide: one octave above the lower crossover 2.8 dB are still missing, and two
    // octaves above it 0.7 dB.
    EXPECT_NEAR (sineGainDb ("fx_ms_eq", {}, 500.0), -2.8, 0.15);
    EXPECT_NEAR (sineGainDb ("fx_ms_eq", {}, 1000.0), -0.7, 0.1);
}

TEST (Equalisers, MidSideKeepsAMonoSignalMonoAndScalesTheSideByWidth)
{
    Effect mono ("fx_ms_eq", 48000);
    // The side controls are pushed far from neutral on purpose. Equal channels have no side part,
    // so none of these settings may show in the output.
    mono.set ("side_low", 12.0f);
    mono.set ("side_high", -12.0f);
    mono.set ("width", 12.0f);
    mono.process (whiteNoise (12000, 2), 256);
    // The vectors are compared sample by sample without tolerance, so even a rounding difference
    // between the channels fails.
    EXPECT_EQ (mono.left, mono.right);

    // A pure side signal at 1 kHz: width -12 dB gives 0.251 of it (on top of
    // the shelves' own 0.7 dB there).
    Effect side ("fx_ms_eq", 48000), reference ("fx_ms_eq", 48000);
    // -12 dB is a factor of 10^(-12 / 20) = 0.251.
    side.set ("width", -12.0f);
    const auto s = sineWave (48000, 1000.0, 48000.0, 0.1);
    // The right channel is the negated left one, so the sum of the two is zero and just the side
    // path carries signal.
    std::vector<float> negative (s);
    for (auto& v : negative)
        v = -v;
    side.process (s, negative, 256);
    reference.process (s, negative, 256);
    // Dividing by an instance at default width cancels the loss of the shelves, which both
    // instances share.
    EXPECT_NEAR (rms (side.left, 24000, 48000) / rms (reference.left, 24000, 48000), 0.251, 0.002);
}

TEST (Equalisers, EveryFilterStaysFiniteAt22050HzWithItsCornersAtTheTop)
{
    // At 22050 Hz the highest representable frequency is 11025 Hz. Corners such as 18000, 16000,
    // 14000 and 11272 Hz lie above it, so the designs have to cope with corners they cannot
    // realise.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, float>>>> cases {
        { "fx_filter", { { "cutoff", 18000.0f }, { "res", 8.0f } } },
        { "fx_djfilter", { { "knob", 0.0f }, { "res", 4.0f } } },
        { "fx_hipass", { { "cutoff", 8000.0f }, { "res", 8.0f } } },
        { "fx_bell", { { "freq", 16000.0f }, { "gain", 12.0f }, { "q", 8.0f } } },
        { "fx_ms_eq", { { "high_freq", 14000.0f }, { "mid_high", 12.0f }, { "side_high", 12.0f } } },
        { "fx_match_eq", { { "g11272", 9.0f }, { "g5609", 9.0f } } },
    };
    for (const auto& [design, settings] : cases)
    {
        Effect e (design, 22050);
        for (const auto& [label, value] : settings)
            e.set (label, value);
        // Noise excites the whole band at once, then the sweep dwells on each region up to just
        // under 11025 Hz.
        e.process (concat (whiteNoise (22050, 4), sineSweep (22050, 20.0, 11000.0, 22050.0)), 256);
        // The bound of 100 also catches a filter that is growing but has not yet reached infinity.
        for (size_t i = 0; i < e.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (e.left[i]) && std::fabs (e.left[i]) < 100.0f) << design << " sample " << i;
    }
}

TEST (Widener, CombDelaysAt48kHzAndTheirTaps)
{
    Effect e ("fx_widen", 48000);
    // The comb delays belong to the concrete class, not to the general interface. A cast to a
    // reference throws if the design is of another class, which fails the test.
    auto& w = dynamic_cast<fg_fx_widen::FxWiden&> (e.design());
    EXPECT_EQ (w.combDelay (0), 283);
    EXPECT_EQ (w.combDelay (1), 148);
    EXPECT_EQ (w.combDelay (2), 81);

    // A mono impulse: the difference of the outputs is the decorrelated
    // copy, whose combs answer at 81, 148 and 283 samples.
    e.set ("mono_below", 20.0f);
    // Half a second of silence lets the changed control settle before the impulse. Clearing the
    // recorded output then makes index 0 the impulse's own sample.
    e.silence (24000);
    e.clearOutput();
    e.process (impulseAt (1000, 0), 64);
    std::vector<float> difference (e.left.size());
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = e.left[i] - e.right[i];
    for (size_t tap : { (size_t) 81, (size_t) 148, (size_t) 283 })
    {
        // Each tap is compared with the output two samples earlier, so it has to stand out from
        // its surroundings and not merely be non-zero.
        EXPECT_GT (std::fabs (difference[tap]), 5.0f * std::fabs (difference[tap - 2])) << tap;
        // The ratio alone could be met by two tiny values, so the tap needs an absolute size as
        // well.
        EXPECT_GT (std::fabs (difference[tap]), 0.01f) << tap;
    }
}

TEST (Widener, WidthZeroIsMonoAndAMonoInputWithoutDecorrelationPasses)
{
    Effect narrow ("fx_widen", 48000);
    narrow.set ("width", 0.0f);
    const auto l = whiteNoise (24000, 1), r = whiteNoise (24000, 2);
    narrow.process (l, r, 256);
    for (size_t i = 0; i < l.size(); ++i)
    {
        // Width zero must give the plain average of the inputs, exact to the last bit, in both
        // channels.
        ASSERT_EQ (narrow.left[i], (l[i] + r[i]) * 0.5f) << i;
        ASSERT_EQ (narrow.right[i], narrow.left[i]) << i;
    }

    Effect mono ("fx_widen", 48000);
    // With equal channels, decorrelation is the one thing that could still alter the signal, so
    // switching it off has to give the input back exactly.
    mono.set ("decor", 0.0f);
    mono.process (l, 256);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_EQ (mono.left[i], l[i]) << i;
}

TEST (Polarity, FlipIsTheExactNegativeAndNoFlipIsBitIdentical)
{
    const auto l = whiteNoise (4800, 1), r = whiteNoise (4800, 2);
    Effect same ("fx_polarity", 48000), flipped ("fx_polarity", 48000);
    flipped.set ("flip", 1.0f);
    same.process (l, r, 64);
    flipped.process (l, r, 64);
    EXPECT_EQ (same.left, l);
    EXPECT_EQ (same.right, r);
    for (size_t i = 0; i < l.size(); ++i)
    {
        // Float equality treats 0 and -0 as equal, so a zero input sample passes with either sign.
        ASSERT_EQ (flipped.left[i], -l[i]) << i;
        ASSERT_EQ (flipped.right[i], -r[i]) << i;
    }
}
