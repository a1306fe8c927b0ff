// The reverb's network geometry, its direct path and its decay.
#include "DesignProbe.h"
#include "EffectProbe.h"

#include "faust/effects/fx_reverb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// A fresh reverb whose mix has settled at 1 after half a second of silence.
Effect settledWet (int rate = 48000)
{
    Effect e ("fx_reverb", rate);
    // The wet level is smoothed, so half a second of silence passes before any test signal.
    e.set ("mix", 1.0f);
    e.silence (rate / 2, 256);
    // Dropping the warm-up makes index 0 of the output the first sample of the test's own signal.
    e.clearOutput();
    return e;
}

// Decay time (60 dB) of a band of an impulse response, from the slope of its
// backward-integrated energy between -5 and -35 dB.
double decaySeconds (const std::vector<float>& ir, double rate, double lowHz, double highHz)
{
    // Band-pass by two cascaded biquads (RBJ band-pass, constant peak gain).
    const double centre = std::sqrt (lowHz * highHz), q = centre / (highHz - lowHz);
    const double w = 2.0 * M_PI * centre / rate, alpha = std::sin (w) / (2.0 * q);
    // The x1 coefficient of this band-pass is zero, which is why x1 is kept merely to become x2.
    const double b0 = alpha, b2 = -alpha, a0 = 1.0 + alpha, a1 = -2.0 * std::cos (w), a2 = 1.0 - alpha;
    std::vector<double> y (ir.begin(), ir.end());
    // The second pass filters the result of the first in place, which steepens the skirts; v is
    // saved in x1 before it is overwritten.
    for (int pass = 0; pass < 2; ++pass)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : y)
        {
            const double out = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    std::vector<double> energy (y.size());
    double sum = 0.0;
    // Summing from the end makes energy[i] the energy still to come from sample i on. It never
    // rises with i, so the threshold scans below meet each level once.
    for (size_t i = y.size(); i-- > 0;)
    {
        sum += y[i] * y[i];
        energy[i] = sum;
    }
    const auto db = [&] (size_t i) { return 10.0 * std::log10 (energy[i] / energy[0]); };
    size_t a = 0, b = 0;
    while (a < y.size() && db (a) > -5.0)
        ++a;
    b = a;
    while (b < y.size() && db (b) > -35.0)
        ++b;
    // Divides by the drop actually found rather than a nominal 30 dB. A drop of 30 dB in 0.5 s
    // gives 1 s.
    return 60.0 * ((double) (b - a) / rate) / (db (a) - db (b));
}
} // namespace

TEST (Reverb, NetworkGeometryAt48kHz)
{
    Effect e ("fx_reverb", 48000);
    auto& r = dynamic_cast<fg_fx_reverb::FxReverb&> (e.design());
    // Columns are total delay, total minus feedback delay, feedback delay and allpass delay; in
    // the first row 7350 - 977 = 6373.
    const int expected[8][4] = { { 7350, 977, 6373, 977 },   { 10099, 1172, 8927, 1172 }, { 6136, 1517, 4619, 1517 },
                                 { 12331, 1312, 11019, 1312 }, { 8386, 1099, 7287, 1099 }, { 9231, 1406, 7825, 1406 },
                                 { 6000, 646, 5354, 646 },     { 10560, 918, 9642, 918 } };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (r.totalDelay (k), expected[k][0]) << k;
        EXPECT_EQ (r.totalDelay (k) - r.feedbackDelay (k), expected[k][1]) << k;
        EXPECT_EQ (r.feedbackDelay (k), expected[k][2]) << k;
        EXPECT_EQ (r.allpassDelay (k), expected[k][3]) << k;
    }
    EXPECT_EQ (r.preDelay(), 960);

    // At 192 kHz every line is held at its ring's length.
    Effect fast ("fx_reverb", 192000);
    auto& f = dynamic_cast<fg_fx_reverb::FxReverb&> (fast.design());
    const int feedbackMax[8] = { 16384, 32768, 16384, 32768, 16384, 16384, 16384, 32768 };
    const int allpassMax[8] = { 2049, 4097, 4097, 4097, 4097, 4097, 2049, 2049 };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (f.feedbackDelay (k), feedbackMax[k]) << k;
        EXPECT_EQ (f.allpassDelay (k), allpassMax[k]) << k;
    }
    // The pre-delay is not held: 3840 samples at 192 kHz are the same 20 ms as 960 at 48 kHz.
    EXPECT_EQ (f.preDelay(), 3840);
}

TEST (Reverb, TheDirectPathOfAnImpulseArrivesAfterThePreDelayInOppositePolarities)
{
    const struct
    {
        float left, right, outLeft, outRight;
    } cases[] = { { 1, 0, 0.2664f, -0.2664f }, { 0, 1, -0.2664f, 0.2664f }, { 1, 1, 0, 0 } };
    // A new reverb per case keeps the tail of one impulse out of the next. The third case is the
    // sum of the first two, whose direct paths cancel.
    for (const auto& c : cases)
    {
        Effect e = settledWet();
        e.process (impulseAt (2000, 0, c.left), impulseAt (2000, 0, c.right), 64);
        // Before it only the dry remainder of the settled mix (1 - mix_s) and
        // the network's 1e-20 floor.
        EXPECT_LT (peakAbs (e.left, 0, 1), 1.0e-4f);
        EXPECT_LT (peakAbs (e.left, 1, 960), 1.0e-18f);
        // Index 960 is the pre-delay at 48 kHz, as checked in the geometry test.
        EXPECT_NEAR (e.left[960], c.outLeft, 1.0e-4f);
        EXPECT_NEAR (e.right[960], c.outRight, 1.0e-4f);
    }
}

TEST (Reverb, MixZeroIsTheInputExactly)
{
    Effect e ("fx_reverb", 48000);
    e.set ("mix", 0.0f);
    // Different seeds per channel make a swap or any leak between the channels visible. There is
    // no warm-up, so the equality has to hold from the very first sample.
    const auto l = whiteNoise (48000, 1), r = whiteNoise (48000, 2);
    e.process (l, r, 256);
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ (e.left[i], l[i]) << i;
        ASSERT_EQ (e.right[i], r[i]) << i;
    }
}

TEST (Reverb, TheTailFallsSixtyDecibelsInSizeSecondsBelow200HzAndInSixTenthsAbove)
{
    for (float size : { 1.0f, 2.5f })
    {
        Effect e = settledWet();
        e.set ("size", size);
        e.set ("damp", 12000.0f);
        // The response lasts 1.6 times the expected decay, 76800 samples for size 1, so that
        // cutting it off barely disturbs the backward integration.
        e.process (impulseAt ((int) (48000 * size * 1.6), 0), 512);
        EXPECT_NEAR (decaySeconds (e.left, 48000.0, 60.0, 140.0), size, 0.15 * size) << size;
        // For size 2.5 this expects 1.5 s within 0.225 s.
        EXPECT_NEAR (decaySeconds (e.left, 48000.0, 800.0, 1600.0), 0.6 * size, 0.15 * 0.6 * size) << size;
    }
}
