// The electric pianos (rhodes, ep_bright, keys_dark) and the first-sample
// rule of the FM keys: worked examples at 48 kHz.
#include "DesignProbe.h"
#include "KeysCatalogue.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"
#include "faust/keys/keys_dark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace mivodaw::test;
namespace blocks = mivodaw::faust::blocks;

namespace
{
// An ADSR whose signal path the settings make independent of the gate, with
// the Part's times in samples at 48 kHz.
struct PianoEnvelope
{
    const char* design;
    std::initializer_list<std::pair<const char*, float>> settings;
    double attack, decay, sustain, release; // samples, samples, level, samples
};

const PianoEnvelope pianos[] = {
    // bell 0: the carrier is a plain sine.
    { "rhodes", { { "bell", 0.0f }, { "sustain", 0.8f }, { "decay", 0.4f } }, 240, 19200, 0.8, 19200 },
    // tine 0: the tine is a plain sine.
    { "ep_bright", { { "tine", 0.0f }, { "decay", 0.2f } }, 96, 9600, 0.25, 12000 },
    // sweep 0 and vibrato 0: a fixed filter over unmodulated oscillators.
    { "keys_dark", { { "sweep", 0.0f }, { "vibrato", 0.0f }, { "cutoff", 3000.0f } }, 288, 24000, 0.55, 16800 },
};

// The ADSR j samples after a rising edge to g with the gate held.
double expectedAttack (const PianoEnvelope& p, double g, int j)
{
    const double acc = g * (j + 1);
    const double a = acc / p.attack;
    const double d = 1.0 - (acc - p.attack) * (1.0 - p.sustain) / p.decay;
    return std::max (0.0, std::min (a, std::max (p.sustain, d)));
}

constexpr int lead = 48000; // the reference voice sits at its sustain level by then
} // namespace

// The first sample after a clear is exactly 0 with the gate up: every phase
// starts at 0.
TEST (ElectricPianos, TheFirstSampleAfterAClearIsExactlyZero)
{
    for (const char* name : { "rhodes", "ep_bright", "fm4_keys", "fmbell" })
    {
        Voice v = keysVoice (name, 48000, { { "gate", 1.0f } });
        v.render (1, 1);
        EXPECT_EQ (v.left[0], 0.0f) << name;
        v.render (200, 64);
        EXPECT_NE (v.left[100], 0.0f) << name;
        v.design().instanceClear();
        v.clearOutput();
        v.render (1, 1);
        EXPECT_EQ (v.left[0], 0.0f) << name << " after instanceClear";
    }
}

// rhodes peaks after 0.005 s (240 samples), ep_bright after 0.002 s,
// keys_dark after 0.006 s; a gate of 0.5 doubles the attack without lowering
// the peak.
TEST (ElectricPianos, AttacksPeakOnTimeAndAHalfGateDoublesThemAtFullHeight)
{
    for (const auto& p : pianos)
        for (float g : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (std::string (p.design) + " gate " + std::to_string (g));
            const int length = (int) (3 * p.attack / g);
            const auto probed = envelopeAgainstHeld (p.design, p.settings, { { lead, g } }, lead, length, p.sustain);
            int checked = 0;
            double highest = 0.0;
            int highestAt = -1;
            for (int j = 0; j < length; ++j)
            {
                const double e = probed.envelope[(size_t) j];
                if (std::isnan (e))
                    continue;
                ASSERT_NEAR (e, expectedAttack (p, g, j), 2.0e-5) << "sample " << j;
                ++checked;
                if (e > highest)
                {
                    highest = e;
                    highestAt = j;
                }
            }
            EXPECT_GT (checked, length / 2);
            EXPECT_NEAR (highest, 1.0, 1.0e-4);
            EXPECT_NEAR (highestAt, p.attack / g - 1, 8) << "the peak sits where the attack ends";
        }
}

// Released from the sustain level, each fades linearly and is exactly 0
// after its release time: 0.4 s, 0.25 s, 0.35 s.
TEST (ElectricPianos, ReleasesReachExactZeroAfterTheirReleaseTime)
{
    for (const auto& p : pianos)
    {
        SCOPED_TRACE (p.design);
        const int rn = (int) p.release;
        const auto probed = envelopeAgainstHeld (p.design, p.settings, { { 0, 1.0f }, { lead, 0.0f } }, lead, rn + 4800, p.sustain);
        for (int j = 0; j < rn - 1; j += 97)
        {
            if (std::isnan (probed.envelope[(size_t) j]))
                continue;
            ASSERT_NEAR (probed.envelope[(size_t) j], p.sustain * (1.0 - (j + 1.0) / rn), 2.0e-5) << j;
        }
        EXPECT_GT (peakAbs (probed.output, (size_t) rn - 200, (size_t) rn - 2), 0.0f) << "still sounding just before";
        for (size_t j = (size_t) rn; j < probed.output.size(); ++j)
            ASSERT_EQ (probed.output[j], 0.0f) << "sample " << j << " after the release";
    }
}

// With "sustain" 0 rhodes falls silent 0.005 + "decay" s after the key went
// down, though the key stays down; the bark envelope has ended long before.
TEST (ElectricPianos, RhodesWithoutSustainFallsSilentWhileHeld)
{
    for (float decay : { 0.4f, 1.0f })
    {
        Voice v = keysVoice ("rhodes", 48000, { { "sustain", 0.0f }, { "decay", decay }, { "gate", 1.0f } });
        const int silentFrom = 240 + (int) std::lround (decay * 48000.0f);
        v.render (silentFrom + 9600, 256);
        // The last 1000 samples before: down to about 1000 / (decay fs) of the peak.
        const float before = peakAbs (v.left, (size_t) silentFrom - 1000, (size_t) silentFrom - 1);
        EXPECT_GT (before, 0.0f);
        EXPECT_LT (before, 0.06f * peakAbs (v.left, 0, 2000));
        for (size_t i = (size_t) silentFrom; i < v.left.size(); ++i)
            ASSERT_EQ (v.left[i], 0.0f) << "decay " << decay << " sample " << i;
    }
}

// keys_dark's triangle: at or below fs/2048 band 19 alone, above fs/4 band 1
// alone (a single cosine), with the band's mean added back.
TEST (ElectricPianos, KeysDarkTrianglePicksItsBandsAtTheEnds)
{
    auto d = createKeys ("keys_dark");
    d->init (96000);
    const float* table = blocks::triangleBank (fg_keys_dark::KeysDark::triangleFill);
    const float* gains = blocks::triangleGain();
    struct Row
    {
        float rate, hz;
        int band;
    };
    for (const Row& row : { Row { 96000.0f, 46.0f, 19 }, Row { 96000.0f, 30.0f, 19 }, Row { 48000.0f, 23.4f, 19 },
                            Row { 48000.0f, 12001.0f, 1 }, Row { 96000.0f, 30000.0f, 1 } })
    {
        SCOPED_TRACE (row.hz);
        fg_keys_dark::KeysDark::Triangle t;
        float phase = 0.0f;
        for (int i = 0; i < 2000; ++i)
        {
            const float running = i == 0 ? 0.0f : 1.0f;
            const float got = t.step (row.hz, 1.0f / row.rate, 0.5f * row.rate, running);
            phase = blocks::advancePhase (phase, row.hz * (1.0f / row.rate), running);
            const float alone = blocks::cubicLevelRead (table, blocks::bankOffsets[(size_t) row.band],
                                                        blocks::bankLengths[(size_t) row.band], phase)
                                + gains[row.band];
            ASSERT_EQ (got, alone) << "sample " << i;
            if (row.band == 1)
            {
                ASSERT_NEAR (got, std::cos (2.0 * M_PI * phase), 2.0e-3) << "a single cosine";
            }
        }
    }
}

// keys_dark's vibrato is absent at the key, half depth at 0.3 s and full depth
// ("vibrato" as a relative deviation) 0.6 s after the key.
TEST (ElectricPianos, KeysDarkVibratoFadesInOverSixTenthsOfASecond)
{
    Voice v = keysVoice ("keys_dark", 48000,
                         { { "freq", 440.0f }, { "vibrato", 0.02f }, { "detune", 0.0f }, { "sub", 0.0f }, { "sweep", 0.0f },
                           { "cutoff", 3000.0f }, { "gate", 1.0f } });
    v.render (48000, 256);
    // Cycle-by-cycle frequency from rising zero crossings.
    std::vector<std::pair<double, double>> cycles; // time, Hz
    double last = -1.0;
    for (size_t i = 1; i < v.left.size(); ++i)
        if (v.left[i - 1] <= 0.0f && v.left[i] > 0.0f)
        {
            const double t = (double) (i - 1) + (double) -v.left[i - 1] / ((double) v.left[i] - (double) v.left[i - 1]);
            if (last >= 0.0)
                cycles.emplace_back (t / 48000.0, 48000.0 / (t - last));
            last = t;
        }
    auto deviation = [&] (double from, double to)
    {
        double lo = 1e9, hi = 0.0;
        for (const auto& [t, hz] : cycles)
            if (t >= from && t < to)
            {
                lo = std::min (lo, hz);
                hi = std::max (hi, hz);
            }
        return (hi - lo) / (hi + lo);
    };
    EXPECT_LT (deviation (0.01, 0.06), 0.02 * 0.1 + 5.0e-4);
    EXPECT_NEAR (deviation (0.25, 0.35), 0.02 * 0.5, 0.02 * 0.1);
    EXPECT_NEAR (deviation (0.6, 1.0), 0.02, 0.02 * 0.05);
}
