// The limiters measured: ceilings held, declared delays, true-peak filters.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include "faust/blocks/TruePeak.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// Decibels to a linear level, with 0.05 standing for 1 / 20: -1 dB gives 0.891, -6 dB 0.501 and
// -12 dB 0.251.
float ceilingOf (float db) { return std::pow (10.0f, 0.05f * db); }

// The largest magnitude of the signal evaluated at eight points per sample
// (Blackman-windowed sinc over +-64 samples), over [from, to).
double truePeak (const std::vector<float>& x, size_t from, size_t to)
{
    double peak = 0.0;
    // Each sample costs 8 times 129 kernel evaluations, which is why the callers pass ranges of
    // only a few hundred samples.
    for (size_t n = from; n < to; ++n)
        for (int p = 0; p < 8; ++p)
        {
            const double t = (double) n + p / 8.0;
            double v = 0.0;
            for (long k = (long) n - 64; k <= (long) n + 64; ++k)
            {
                // Samples beyond either end count as zero, so a range close to the ends of the
                // signal sees a cut-off waveform.
                if (k < 0 || k >= (long) x.size())
                    continue;
                const double d = t - (double) k;
                // The quotient is undefined at zero distance, where its limit is 1. At other whole
                // distances the sinc vanishes, so p = 0 returns the sample itself.
                const double sinc = d == 0.0 ? 1.0 : std::sin (M_PI * d) / (M_PI * d);
                // The window falls to zero at a distance of 65 (0.42 - 0.5 + 0.08), just outside
                // the samples used, so the kernel ends without a step.
                const double w = 0.42 + 0.5 * std::cos (M_PI * d / 65.0) + 0.08 * std::cos (2.0 * M_PI * d / 65.0);
                v += x[(size_t) k] * sinc * w;
            }
            peak = std::max (peak, std::fabs (v));
        }
    return peak;
}
} // namespace

TEST (MasterLimiter, DriveOfTwelveDecibelsOnAFullScaleSignalStaysWithinTheCeiling)
{
    for (float ceiling : { -1.0f, -6.0f, -12.0f })
    {
        Effect e ("master_limiter", 48000);
        e.set ("ceiling", ceiling);
        e.set ("drive", 12.0f);
        // The channels carry different noise and different tones, so their peaks fall at different
        // times and each has to be held.
        e.process (concat (whiteNoise (48000, 1), sineWave (48000, 80.0, 48000.0)),
                   concat (whiteNoise (48000, 2), sineWave (48000, 90.0, 48000.0)), 256);
        const float c = ceilingOf (ceiling);
        // The range starts at sample 0, so the ceiling must hold during the onset and at the
        // change from noise to sine as well.
        EXPECT_LE (peakAbs (e.left, 0, e.left.size()), c) << ceiling;
        EXPECT_LE (peakAbs (e.right, 0, e.right.size()), c) << ceiling;
        // Staying under the ceiling could also mean being far too quiet. At -12 dB the sine part
        // must reach 99 percent of it.
        if (ceiling < -6.0f)
        {
            EXPECT_GT (peakAbs (e.left, 48000, e.left.size()), 0.99f * c) << "the clip is engaged";
        }
    }
}

// The drive smoother settles within its single-precision resolution: a pole
// of 1 - 44.1/fs stops moving about 6.5e-5 below its target.
TEST (MasterLimiter, BelowMinusSixDecibelsAtDriveZeroIsTheIdentityOnceSettled)
{
    Effect e ("master_limiter", 48000);
    const auto l = sineWave (96000, 220.0, 48000.0, 0.24), r = sineWave (96000, 330.0, 48000.0, 0.24);
    e.process (l, r, 512);
    // The first second is skipped to let the drive smoother settle.
    for (size_t i = 48000; i < l.size(); ++i)
    {
        // The relative part, 1e-4, leaves room above the smoother's remaining 6.5e-5. The small
        // absolute part matters at zero crossings, where the relative one shrinks to nothing.
        ASSERT_NEAR (e.left[i], l[i], 1.0e-4f * std::fabs (l[i]) + 1.0e-9f) << i;
        ASSERT_NEAR (e.right[i], r[i], 1.0e-4f * std::fabs (r[i]) + 1.0e-9f) << i;
    }
}

TEST (Brickwall, DelaysByItsLookAheadAndPassesQuietSignalsUnchanged)
{
    // The delays are 5 ms rounded down: 44100 * 0.005 = 220.5 gives 220.
    for (const auto& [rate, delay] : { std::pair { 44100, 220 }, std::pair { 48000, 240 }, std::pair { 96000, 480 },
                                       std::pair { 192000, 960 } })
    {
        Effect e ("fx_brickwall", rate);
        // A level of 0.8 stays below the -1 dB ceiling of 0.891, so the gain remains exactly 1 and
        // the output can be compared without tolerance.
        const auto noise = whiteNoise (rate / 2, 4, 0.8f);
        e.process (noise, noise, 512);
        for (size_t i = 0; i < noise.size(); ++i)
            ASSERT_EQ (e.left[i], i < (size_t) delay ? 0.0f : noise[i - (size_t) delay]) << rate << " sample " << i;
    }
}

TEST (Brickwall, AFullScaleImpulseLeavesAtTheCeilingAndTheGainHoldsFiftyMilliseconds)
{
    // The hold is 50 ms in samples: 2205 at 44.1 kHz and 2400 at 48 kHz.
    for (const auto& [rate, delay, hold] : { std::tuple { 44100, 220, 2205 }, std::tuple { 48000, 240, 2400 } })
    {
        SCOPED_TRACE (rate);
        Effect e ("fx_brickwall", rate);
        // A small constant makes the gain visible after the impulse has gone: output divided by
        // probe is the gain at that sample.
        const float probe = 0.01f;
        auto in = constant (rate, probe);
        in[0] = 1.0f;
        e.process (in, in, 256);
        const float c = ceilingOf (-1.0f);
        EXPECT_LE (std::fabs (e.left[(size_t) delay]), c);
        EXPECT_NEAR (e.left[(size_t) delay], c, 1.0e-6f);
        // The gain on the (delayed) probe stays at its lowest, the ceiling,
        // until the hold ends H samples after the impulse; the release then
        // lets it rise within a few samples.
        const auto gainAt = [&] (int n) { return e.left[(size_t) n] / probe; };
        EXPECT_LT (gainAt (hold / 2), 1.0001f * c);
        // Zero means that no rise was found, which then fails the lower bound below. The search
        // starts at half the hold, well after the delayed impulse has left.
        int rise = 0;
        for (int n = hold / 2; n + delay < rate && rise == 0; ++n)
            if (gainAt (n) > 1.0001f * c)
                rise = n;
        EXPECT_GE (rise, hold);
        EXPECT_LE (rise, hold + 12);
        // 30 ms into the 200 ms release the peak has fallen below the ceiling.
        EXPECT_EQ (gainAt (hold + rate * 3 / 100), 1.0f);
    }
}

TEST (TruePeak, InterpolationFiltersHaveTheirWorkedTaps)
{
    namespace blocks = mivodaw::faust::blocks;
    // The table has to be filled before any tap is read.
    blocks::ensureTruePeakTable();
    // The first argument is the position in eighths of a sample, the second the tap. One eighth
    // from a sample, tap 16 carries nearly all the weight, close to the sinc value 0.9745.
    EXPECT_NEAR (blocks::truePeakTap (1, 16), 0.9740833f, 2.0e-7f);
    EXPECT_NEAR (blocks::truePeakTap (1, 15), 0.1391548f, 2.0e-7f);
    EXPECT_NEAR (blocks::truePeakTap (1, 0), -0.0006150f, 2.0e-7f);
    EXPECT_NEAR (blocks::truePeakTap (1, 31), -0.0006455f, 2.0e-7f);
    // Halfway between two samples the two middle taps weigh the same, close to the sinc value
    // 0.6366.
    EXPECT_NEAR (blocks::truePeakTap (4, 15), 0.6361307f, 2.0e-7f);
    EXPECT_NEAR (blocks::truePeakTap (4, 16), 0.6361307f, 2.0e-7f);
    EXPECT_NEAR (blocks::truePeakTap (4, 0), -0.0016455f, 2.0e-7f);
    for (int p = 1; p <= 7; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < 32; ++k)
        {
            sum += blocks::truePeakTap (p, k);
            // Position p from one side is position 8 - p from the other, with the taps reversed:
            // tap 16 of filter 1 equals tap 15 of filter 7.
            EXPECT_FLOAT_EQ (blocks::truePeakTap (p, k), blocks::truePeakTap (8 - p, 31 - k)) << p << " " << k;
        }
        // Taps that sum to 1 pass a constant signal at its own level, so the interpolation does
        // not bias the measured peak.
        EXPECT_NEAR (sum, 1.0, 1.0e-6) << p;
    }
}

TEST (TruePeak, DelaysBy288SamplesAtEveryRateAndBelowTheCeilingIsAPureDelay)
{
    for (int rate : { 44100, 48000, 96000, 192000 })
    {
        // This delay is fixed in samples and not in time: 288 samples are 6 ms at 48 kHz and 1.5
        // ms at 192 kHz.
        Effect e ("fx_truepeak", rate);
        const auto l = whiteNoise (rate / 4, 7, 0.3f), r = whiteNoise (rate / 4, 8, 0.3f);
        e.process (l, r, 512);
        for (size_t i = 0; i < l.size(); ++i)
        {
            // Exact equality requires that the gain is not touched at all while the signal stays
            // below the ceiling.
            ASSERT_EQ (e.left[i], i < 288 ? 0.0f : l[i - 288]) << rate << " sample " << i;
            ASSERT_EQ (e.right[i], i < 288 ? 0.0f : r[i - 288]) << rate << " sample " << i;
        }
    }
}

TEST (TruePeak, ReducesAQuarterRateSineWhosePeaksFallBetweenTheSamples)
{
    // Samples +-0.8 at 45 degrees from the peaks: the true peak is 1.13.
    const int n = 48000;
    std::vector<float> x ((size_t) n);
    // The pattern +, +, -, - is a 12 kHz sine at 48 kHz, four samples per cycle.
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (i % 4) < 2 ? 0.8f : -0.8f;
    // The measuring helper is checked first against the known value 0.8 * 1.414 = 1.131, well away
    // from the ends of the signal.
    EXPECT_NEAR (truePeak (x, 1000, 1100), 0.8 * std::sqrt (2.0), 0.01);

    Effect e ("fx_truepeak", 48000);
    e.process (x, x, 256);
    const float c = ceilingOf (-1.0f);
    // The samples of 0.8 are already below the ceiling of 0.891, so a limiter that looks at
    // samples alone would leave them as they are.
    EXPECT_LT (peakAbs (e.left, n / 2, (size_t) n), 0.8f * 0.95f) << "the gain is reduced";
    EXPECT_LE (truePeak (e.left, (size_t) n / 2, (size_t) n / 2 + 400), c);
    EXPECT_LE (truePeak (e.right, (size_t) n / 2, (size_t) n / 2 + 400), c);
}
