// fm4_keys and fmbell: worked examples at 48 kHz.
#include "DesignProbe.h"
#include "KeysCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace mivodaw::test;

namespace
{
// Bessel J0 and J1 by their series: sideband over carrier for a small FM index.
double besselRatio (double beta)
{
    double j0 = 0.0, j1 = 0.0, term0 = 1.0, term1 = beta / 2.0;
    for (int k = 0; k < 20; ++k)
    {
        j0 += term0;
        j1 += term1;
        term0 *= -(beta * beta / 4.0) / ((k + 1.0) * (k + 1.0));
        term1 *= -(beta * beta / 4.0) / ((k + 1.0) * (k + 2.0));
    }
    return j1 / j0;
}
} // namespace

// "algo" 1 sounds the paired arrangement alone (0.38 operator 3 + 0.62
// operator 1), 0 the serial stack alone (operator 1); between, a linear mix.
TEST (Fm4Keys, AlgoPicksTheArrangement)
{
    // Without modulation operator 3 of the pairs is a plain sine at 3 freq.
    for (float algo : { 0.0f, 1.0f })
    {
        Voice v = keysVoice ("fm4_keys", 48000, { { "index", 0.0f }, { "algo", algo }, { "freq", 440.0f }, { "gate", 1.0f } });
        v.render (48000, 256);
        // Level 0.8 gain x sustain 0.7 once the decay is over.
        const double level = 0.8 * 0.5 * 0.7;
        EXPECT_NEAR (amplitudeAt (v.left, 14400, 48000, 48000, 3 * 440.0), algo * 0.38 * level, 1.0e-3) << algo;
        EXPECT_NEAR (amplitudeAt (v.left, 14400, 48000, 48000, 440.0), (algo * 0.62 + (1 - algo)) * level, 2.0e-3) << algo;
    }
    Voice paired = keysVoice ("fm4_keys", 48000, { { "algo", 1.0f }, { "gate", 1.0f } });
    Voice serial = keysVoice ("fm4_keys", 48000, { { "algo", 0.0f }, { "gate", 1.0f } });
    Voice mixed = keysVoice ("fm4_keys", 48000, { { "algo", 0.35f }, { "gate", 1.0f } });
    for (Voice* v : { &paired, &serial, &mixed })
        v->render (24000, 256);
    double worst = 0.0;
    for (size_t i = 0; i < mixed.left.size(); ++i)
        worst = std::max (worst, std::fabs ((double) mixed.left[i] - 0.35 * paired.left[i] - 0.65 * serial.left[i]));
    EXPECT_LT (worst, 1.0e-6);
}

// The modulation depth is "index" below 900 Hz and index (900/f)^2 above: a
// quarter at 1800 Hz. Operator 4 (7 freq) modulating operator 3 (3 freq) in
// the pairs gives sidebands of J1/J0 of the index 3/7 depth (a phase
// accumulated sample by sample modulates by w/(2 sin(w/2)) more than the
// continuous index, w the modulator's step in radians).
TEST (Fm4Keys, DepthFallsWithTheSquareOfTheNoteAbove900Hz)
{
    struct Row
    {
        float hz, depth;
    };
    for (const Row& row : { Row { 450.0f, 1.0f }, Row { 900.0f, 1.0f }, Row { 1800.0f, 0.25f }, Row { 1200.0f, 0.5625f } })
    {
        SCOPED_TRACE (row.hz);
        // Operator 2 at a quarter of the note keeps its sidebands on operator 1
        // away from 3 freq and 10 freq.
        Voice v = keysVoice ("fm4_keys", 48000,
                             { { "index", 1.0f }, { "algo", 1.0f }, { "ratio2", 0.25f }, { "freq", row.hz }, { "gate", 1.0f } });
        v.render (48000, 256);
        const double carrier = amplitudeAt (v.left, 14400, 48000, 48000, 3.0 * row.hz);
        const double sideband = amplitudeAt (v.left, 14400, 48000, 48000, 10.0 * row.hz);
        const double w = 2.0 * M_PI * 7.0 * row.hz / 48000.0;
        const double expected = besselRatio (3.0 / 7.0 * row.depth * w / (2.0 * std::sin (w / 2.0)));
        EXPECT_NEAR (sideband / carrier, expected, 0.01 * expected);
    }
}

// An operator at or above 0.45 of the rate loses its own pitch term: with no
// modulation it stands still (at phase 0, silent).
TEST (Fm4Keys, AnOperatorAtOrAboveFortyFivePercentOfTheRateStandsStill)
{
    for (const auto& [hz, sounds] : { std::pair { 2699.0f, true }, std::pair { 2700.0f, false }, std::pair { 2800.0f, false } })
    {
        Voice v = keysVoice ("fm4_keys", 48000,
                             { { "index", 0.0f }, { "algo", 1.0f }, { "ratio3", 8.0f }, { "freq", hz }, { "gate", 1.0f } });
        v.render (48000, 256);
        const double op3 = amplitudeAt (v.left, 14400, 48000, 48000, 8.0 * hz);
        if (sounds)
            EXPECT_NEAR (op3, 0.38 * 0.8 * 0.5 * 0.7, 2.0e-3) << hz;
        else
            EXPECT_LT (op3, 1.0e-5) << hz;
        EXPECT_NEAR (amplitudeAt (v.left, 14400, 48000, 48000, hz), 0.62 * 0.8 * 0.5 * 0.7, 2.0e-3) << hz;
    }
}

// fmbell is one-shot inside: holding the gate does not sustain it and an
// early release does not shorten it; it lasts 0.002 s plus "decay".
TEST (Fmbell, NeitherHeldNorReleasedEarlyChangesTheNote)
{
    auto render = [] (int heldSamples)
    {
        Voice v = keysVoice ("fmbell", 48000, { { "decay", 0.3f }, { "gate", 1.0f } });
        v.render (heldSamples, 64);
        v.set ("gate", 0.0f);
        v.render (48000 - heldSamples, 64);
        return v.left;
    };
    const auto held = render (48000 - 64), early = render (4800);
    ASSERT_EQ (held.size(), early.size());
    EXPECT_EQ (std::memcmp (held.data(), early.data(), held.size() * sizeof (float)), 0);
    const size_t end = 96 + 14400; // A + decay R
    EXPECT_GT (peakAbs (held, end - 480, end - 1), 0.0f);
    for (size_t i = end; i < held.size(); ++i)
        ASSERT_EQ (held[i], 0.0f) << i;
}
