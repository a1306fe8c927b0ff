// Sound faults the demo songs made audible, each against a render of the
// design: a re-hit of a sounding kick, timpani or vibraphone bar dropped its
// envelope to near zero in one sample (a click on every kick of both songs);
// a clave hit sat up to 20 dB above the rest of its family; the oud and
// pluck2 strings carried a DC offset of a third and a fifth of their RMS.
#include "DesignProbe.h"
#include "DrumCatalogue.h"
#include "KeysCatalogue.h"
#include "StringProbe.h"
#include "faust/blocks/Envelopes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numeric>

using namespace mivodaw::test;
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr int hitRate = 48000;
constexpr int onset = hitRate / 4; // the second hit, 0.25 s after the first

float hz (int note) { return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f); }

Voice voiceFor (const std::string& name)
{
    return name == "vibraphone" ? keysVoice (name, hitRate) : drumVoice (name, hitRate);
}

// Two hits 0.25 s apart, the second as the host lands it on a sounding voice
// (the gate lowered for 8 samples first), or the first hit alone.
std::vector<float> twoHits (const std::string& name, int note, bool second)
{
    auto v = voiceFor (name);
    if (note >= 0)
        v.set ("freq", hz (note));
    v.set ("gain", 1.0f);
    if (v.hasControl ("punch"))
        v.set ("punch", 0.0f); // the punch kicks' noise click is a step of its own at every hit
    v.set ("gate", 1.0f);
    v.render (onset - 8, 8);
    v.set ("gate", second ? 0.0f : 1.0f);
    v.render (8, 8);
    v.set ("gate", 1.0f);
    v.render (hitRate / 10, 8);
    return v.left;
}

float largestStep (const std::vector<float>& x, int from, int to)
{
    float step = 0.0f;
    for (int i = std::max (1, from); i < to; ++i)
        step = std::max (step, std::fabs (x[(size_t) i] - x[(size_t) i - 1]));
    return step;
}
} // namespace

// The ramp itself: the first hit as before, a re-hit crossing in a straight
// line from the last level to the new envelope over 3 ms, and a hit after
// the sound ended as the first.
TEST (ReHits, TheRampCrossesFromTheLastLevelToTheNewEnvelope)
{
    blocks::RetriggerRamp r;
    const float step = blocks::retriggerRampStep ((float) hitRate);
    EXPECT_FLOAT_EQ (1.0f / step, 144.0f);
    EXPECT_FLOAT_EQ (r.apply (true, 0.0f, step), 0.0f); // the first hit: as the envelope
    EXPECT_FLOAT_EQ (r.apply (false, 0.6f, step), 0.6f);
    EXPECT_FLOAT_EQ (r.apply (true, 0.01f, step), 0.6f); // a re-hit starts where the sound was
    for (int k = 1; k < 144; ++k)
        EXPECT_NEAR (r.apply (false, 0.01f, step), 0.6f + (0.01f - 0.6f) * (float) k / 144.0f, 1.0e-5f) << k;
    EXPECT_FLOAT_EQ (r.apply (false, 0.02f, step), 0.02f); // the ramp is over
    EXPECT_FLOAT_EQ (r.apply (false, 0.0f, step), 0.0f);
    EXPECT_FLOAT_EQ (r.apply (true, 0.01f, step), 0.01f) << "after the sound ended: as the envelope";
}

// Two hits 0.25 s apart. The kicks and the bar: the largest step between
// samples at the second onset (from the gate's drop to 5 ms after) stays
// under a tenth of the render's peak (it was 18 to 68 %). The timpani's
// output low-pass smooths the step, so there the level is checked: within the
// first 3 ms the re-hit never falls more than 15 % of the peak below the
// first hit ringing on (it fell 20 to 68 %). The first hit is untouched.
TEST (ReHits, ASecondHitRampsFromTheSoundingLevel)
{
    struct Row
    {
        const char* design;
        int note; // -1: the design's own pitch
        bool byLevel;
    };
    const Row rows[] = { { "kick_808", -1, false }, { "kick_808", 36, false }, { "kick_punch", -1, false },
                         { "kick_punch", 36, false }, { "kick_punch_tight", -1, false }, { "kick_punch_tight", 36, false },
                         { "vibraphone", 48, false }, { "vibraphone", 60, false }, { "timpani", -1, true },
                         { "timpani", 36, true } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (std::string (r.design) + " " + std::to_string (r.note));
        const auto both = twoHits (r.design, r.note, true);
        const auto first = twoHits (r.design, r.note, false);
        for (int i = 0; i < onset - 8; ++i)
            ASSERT_EQ (both[(size_t) i], first[(size_t) i]) << i;
        const float peak = peakAbs (both, 0, both.size());
        ASSERT_GT (peak, 0.5f);
        if (! r.byLevel)
        {
            EXPECT_LT (largestStep (both, onset - 8, onset + hitRate / 200), 0.1f * peak);
            continue;
        }
        float deficit = 0.0f;
        for (int i = onset; i < onset + 144; ++i)
            deficit = std::max (deficit, std::fabs (first[(size_t) i]) - std::fabs (both[(size_t) i]));
        EXPECT_LT (deficit, 0.15f * peak);
    }
}

// One clave hit at every note, the family's range of velocities and the
// resonator's whole Q range: never past 0 dBFS (a hit peaked at +16.8 dBFS,
// the top notes at +20), and from the resonator's own range up (800 Hz) no
// hit is more than 15 dB quieter than the family's cowbell.
TEST (ClaveLevel, EveryHitSitsAtTheFamilysLevel)
{
    auto hitPeak = [] (const char* design, float freq, float velocity, float tone)
    {
        auto v = drumVoice (design, hitRate);
        if (freq > 0.0f)
            v.set ("freq", freq);
        if (tone > 0.0f)
            v.set ("tone", tone);
        v.set ("gain", velocity);
        v.set ("gate", 1.0f);
        v.render (hitRate / 2, 256);
        return peakAbs (v.left, 0, v.left.size());
    };
    const float cowbell = hitPeak ("cowbell", 0.0f, 1.0f, 0.0f);
    ASSERT_GT (cowbell, 0.5f);
    for (int note = 0; note <= 127; note += 3)
        for (float tone : { 20.0f, 60.0f, 200.0f })
        {
            SCOPED_TRACE ("note " + std::to_string (note) + " tone " + std::to_string (tone));
            const float full = hitPeak ("clave", hz (note), 1.0f, tone);
            EXPECT_LE (full, 1.0f);
            EXPECT_LE (hitPeak ("clave", hz (note), 0.25f, tone), 0.25f);
            if (hz (note) >= 800.0f)
            {
                EXPECT_GT (full, cowbell * 0.178f); // -15 dB
            }
        }
    // At the design's own pitch, a hit at velocity 1 is about -1 dBFS.
    EXPECT_NEAR (20.0f * std::log10 (hitPeak ("clave", 0.0f, 1.0f, 0.0f)), -1.0f, 1.5f);
}

// A ringing oud or pluck2 note carries no DC offset: over its first half
// second the mean stays within a small share of the RMS (it was 33 to 80 %
// for the oud, 3 to 10 % for pluck2; what remains is the blocker's answer to
// the string's own decay), at notes across the designs' ranges and at the
// common rates.
TEST (StringOffsets, TheOudAndPluck2RingWithoutADcOffset)
{
    for (const auto& [design, share] : { std::pair { "oud", 0.12 }, std::pair { "pluck2", 0.02 } })
        for (int r : { 44100, 48000 })
            for (int note : { 40, 57, 69, 81 })
            {
                SCOPED_TRACE (std::string (design) + " " + std::to_string (r) + " note " + std::to_string (note));
                auto v = stringVoice (design, r);
                v.set ("freq", hz (note));
                v.set ("gate", 1.0f);
                v.render (r / 2, 512);
                const auto from = v.left.begin() + r / 20;
                const double mean = std::accumulate (from, v.left.end(), 0.0) / (double) (v.left.end() - from);
                const double power = std::inner_product (from, v.left.end(), from, 0.0) / (double) (v.left.end() - from);
                const double rms = std::sqrt (power);
                ASSERT_GT (rms, 5.0e-4);
                EXPECT_LT (std::fabs (mean), share * rms) << "mean " << mean << " rms " << rms;
            }
}
