// The drum voices' worked examples: times, pitches, levels and limits
// measured on offline renders at 48 kHz unless a case says otherwise.
#include "DrumCatalogue.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>
#include <utility>

using namespace mivodaw::test;
namespace blocks = mivodaw::faust::blocks;

namespace
{
using Settings = std::initializer_list<std::pair<const char*, float>>;

Voice drum (const std::string& name, Settings settings, int rate = 48000)
{
    auto v = drumVoice (name, rate);
    for (const auto& [label, value] : settings)
        v.set (label, value);
    return v;
}

// Gate up at sample 0; held for `held` samples (whole render when negative).
std::vector<float> hit (const std::string& name, Settings settings, int length, int held = -1, int rate = 48000)
{
    auto v = drum (name, settings, rate);
    v.set ("gate", 1.0f);
    if (held >= 0)
    {
        v.render (held, 64);
        v.set ("gate", 0.0f);
        v.render (length - held, 64);
    }
    else
        v.render (length, 64);
    return v.left;
}

// First index where the two renders differ (-1 when they never do).
long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long) i;
    return -1;
}

// First index from which the render stays exactly 0 to its end.
long silentFrom (const std::vector<float>& x)
{
    long i = (long) x.size();
    while (i > 0 && x[(size_t) i - 1] == 0.0f)
        --i;
    return i;
}

// Zero crossings (interpolated positions, either direction) from index 1 on.
std::vector<double> crossings (const std::vector<double>& x)
{
    std::vector<double> c;
    for (size_t i = 1; i < x.size(); ++i)
        if ((x[i - 1] <= 0.0) != (x[i] <= 0.0))
            c.push_back ((double) (i - 1) + -x[i - 1] / (x[i] - x[i - 1]));
    return c;
}

// The frequency of each half cycle between successive zero crossings.
std::vector<double> halfCycleFrequencies (const std::vector<double>& x, double rate)
{
    const auto c = crossings (x);
    std::vector<double> f;
    for (size_t i = 1; i < c.size(); ++i)
        f.push_back (0.5 * rate / (c[i] - c[i - 1]));
    return f;
}

std::vector<double> widen (const std::vector<float>& x, size_t length)
{
    return std::vector<double> (x.begin(), x.begin() + (long) std::min (length, x.size()));
}

bool identical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (DrumExamples, Kick808DecaysToExactSilenceOrFadesOverTheRelease)
{
    // Gate held: 48 samples of attack, then a straight fall over decay 0.2 s.
    const auto held = hit ("kick_808", { { "decay", 0.2f } }, 24000);
    EXPECT_EQ (silentFrom (held), 48 + 9600 - 1) << "silent from about 201 ms after the rise";

    // Gate down at 50 ms: a straight 150 ms fade from the level reached.
    const auto released = hit ("kick_808", { { "decay", 3.0f } }, 24000, 2400);
    EXPECT_EQ (silentFrom (released), 2400 + 7200);
    // The fade scales the level reached (0.98367 of the shaped sine's peak
    // 0.9 tanh(1.358)) by 1 - v / 7200 at the v-th sample after the fall.
    const double reached = (1.0 + (48.0 - 2400.0) / 144000.0) * 0.9 * std::tanh ((0.3 * 0.9 + 0.7) * 1.4);
    double fullest = 0.0;
    for (size_t n = 2400; n < 2400 + 7000; ++n)
    {
        const double fade = 1.0 - (double) (n - 2399) / 7200.0;
        ASSERT_LE (std::fabs (released[n]), reached * fade * 1.0001 + 1e-6) << n;
        fullest = std::max (fullest, std::fabs (released[n]) / fade);
    }
    EXPECT_NEAR (fullest, reached, reached * 0.005);
}

TEST (DrumExamples, PitchSweepsPeakAtTheirWorkedFrequencies)
{
    struct Row
    {
        const char* design;
        std::vector<std::pair<const char*, float>> settings;
        double peakHz;
    };
    // Small drive and gain keep the shapers nearly linear and the noise
    // clicks are off, so the output's zero crossings are those of the sine.
    const Row rows[] = {
        { "kick_808", { { "freq", 400.0f }, { "glide", 8.0f }, { "drive", 0.5f }, { "gain", 0.01f } }, 3600.0 },
        { "hardkick", { { "freq", 300.0f }, { "drop", 12.0f }, { "drive", 1.0f }, { "click", 0.0f } }, 3900.0 },
        { "blast_kick", { { "freq", 300.0f }, { "click", 0.0f }, { "drive", 1.0f } }, 2400.0 },
        { "dhol", { { "freq", 400.0f }, { "bend", 0.8f }, { "slap", 0.0f }, { "decay", 1.5f } }, 720.0 },
        { "timpani", { { "freq", 500.0f }, { "bend", 0.2f }, { "mallet", 0.0f } }, 600.0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.design);
        auto v = drumVoice (r.design, 48000);
        for (const auto& [label, value] : r.settings)
            v.set (label, value);
        v.set ("gate", 1.0f);
        v.render (4800, 64);
        const auto f = halfCycleFrequencies (widen (v.left, 4800), 48000.0);
        ASSERT_FALSE (f.empty());
        EXPECT_NEAR (*std::max_element (f.begin(), f.end()), r.peakHz, r.peakHz * 0.03);
    }
}

TEST (DrumExamples, KickPsySweepsToTwentyFiveTimesItsPitch)
{
    // kick_psy's click cannot be turned off, but it is the same noise in
    // every instance: with a tiny gain, atanh(out) / gain is 1.15 A s + C q,
    // and the difference to a low, slow second voice leaves the sine of the
    // first once that second sine (computed here by its phase rule) is added
    // back.
    const float gain = 1.0e-3f;
    const auto a = hit ("kick_psy", { { "freq", 120.0f }, { "punch", 24.0f }, { "gain", gain } }, 2400);
    const auto b = hit ("kick_psy", { { "freq", 25.0f }, { "punch", 2.0f }, { "gain", gain } }, 2400);
    std::vector<double> sine (2400);
    double phaseB = 0.0;
    for (size_t n = 0; n < sine.size(); ++n)
    {
        const double t = (double) n + 1.0;
        auto ar = [t] (double attack, double release)
        { return std::max (0.0, std::min (t / attack, 1.0 + (attack - t) / release)); };
        const double p = ar (38.4, 2160.0);
        if (n > 0)
            phaseB = phaseB + 25.0 / 48000.0 * (1.0 + 2.0 * p * p);
        const double amp = ar (38.4, 12480.0);
        const double d = (std::atanh ((double) a[n]) - std::atanh ((double) b[n])) / gain;
        sine[n] = d / (1.15 * amp) + std::sin (2.0 * M_PI * phaseB);
    }
    const auto f = halfCycleFrequencies (sine, 48000.0);
    ASSERT_FALSE (f.empty());
    EXPECT_NEAR (*std::max_element (f.begin(), f.end()), 3000.0, 90.0);
}

TEST (DrumExamples, DrivenKicksNeverExceedTheirOutputLevel)
{
    struct Row
    {
        const char* design;
        float factor; // of gain
        std::vector<std::pair<const char*, float>> settings;
    };
    const Row rows[] = {
        { "kick_punch", 0.93f, { { "drive", 4.0f }, { "punch", 1.5f }, { "drift", 2.0f }, { "drop", 8.0f } } },
        { "kick_punch_tight", 0.93f, { { "drive", 4.0f }, { "punch", 1.5f }, { "drift", 2.0f }, { "tail", 1.0f } } },
        { "hardkick", 0.913f, { { "drive", 8.0f }, { "click", 1.0f }, { "drop", 12.0f } } },
        { "blast_kick", 0.62f, { { "drive", 8.0f }, { "click", 1.5f } } },
    };
    for (const auto& r : rows)
        for (float gain : { 1.0f, 0.7f, 0.25f })
        {
            SCOPED_TRACE (std::string (r.design) + " gain " + std::to_string (gain));
            auto v = drumVoice (r.design, 48000);
            for (const auto& [label, value] : r.settings)
                v.set (label, value);
            v.set ("gain", gain);
            for (int i = 0; i < 8; ++i)
            {
                v.set ("gate", 1.0f);
                v.render (6000, 64);
                v.set ("gate", 0.0f);
                v.render (64, 64);
            }
            EXPECT_LE (peakAbs (v.left, 0, v.left.size()), r.factor * gain);
            EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.5f * r.factor * gain);
        }
}

TEST (DrumExamples, AttackReleaseVoicesFallSilentOnTime)
{
    struct Row
    {
        const char* design;
        std::vector<std::pair<const char*, float>> settings;
        long silentFrom; // index of the first sample of the final silence
    };
    const Row rows[] = {
        { "blast_kick", { { "decay", 0.04f }, { "click", 0.0f } }, 48 + 1920 - 1 }, // about 41 ms
        { "conga", { { "decay", 0.05f } }, 72 + 2400 - 1 },                         // 51.5 ms
        { "clave", { { "decay", 0.02f } }, 24 + 960 - 1 },                          // 20.5 ms
        { "rev_crash", { { "swell", 0.1f } }, 4800 + 2400 - 1 },                    // swell, then 50 ms
        { "shaker", { { "decay", 0.01f } }, 384 + 480 - 1 },
        { "cowbell", { { "decay", 0.03f } }, 48 + 1440 - 1 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.design);
        auto v = drumVoice (r.design, 48000);
        for (const auto& [label, value] : r.settings)
            v.set (label, value);
        v.set ("gate", 1.0f);
        v.render (24000, 64);
        EXPECT_EQ (silentFrom (v.left), r.silentFrom);
    }
}

TEST (DrumExamples, KickPsyGivesTheSameHitForAOneBlockGateAndALongOne)
{
    for (const char* design : { "kick_psy", "blast_kick", "kick_click", "drum_morph" })
    {
        SCOPED_TRACE (design);
        EXPECT_TRUE (identical (hit (design, {}, 30000, 64), hit (design, {}, 30000)));
    }
}

TEST (DrumExamples, DrumMorphLimitsItsTunedPitchAndItsLowPass)
{
    // Tonal body alone: no click, no sweep, a gentle drive.
    const Settings tonal = {
        { "tone", 1.0f }, { "click", 0.0f }, { "punch", 0.0f }, { "drive", 1.0f }, { "decay", 3.0f }
    };
    auto high = drum ("drum_morph", tonal);
    high.set ("freq", 4000.0f);
    high.set ("tune", 24.0f);
    high.set ("gate", 1.0f);
    high.render (9600, 64);
    EXPECT_NEAR (peakFrequency (high.left, 2400, 9600, 48000, 6000, 12000), 8000.0, 2.0);

    auto low = drum ("drum_morph", tonal);
    low.set ("freq", 20.0f);
    low.set ("tune", -24.0f);
    low.set ("gate", 1.0f);
    low.render (96000, 256);
    EXPECT_NEAR (zeroCrossingFrequency (low.left, 4800, 96000, 48000), 20.0, 0.2);

    // At 24 kHz the low-pass corner stays at 11900 Hz: 16000 and 11900 sound the same.
    auto lowpass = [] (float nlp)
    {
        auto v = drumVoice ("drum_morph", 24000);
        v.set ("tone", 0.0f);
        v.set ("nlp", nlp);
        v.set ("gate", 1.0f);
        v.render (4800, 64);
        return v.left;
    };
    EXPECT_TRUE (identical (lowpass (16000.0f), lowpass (11900.0f)));
    EXPECT_FALSE (identical (lowpass (11800.0f), lowpass (11900.0f)));
}

TEST (DrumExamples, SnareHeadBendsOnHardHitsOnly)
{
    // With the wires off and no drift the snare is its head alone:
    // gain 0.405 body (TRI(330 k) + TRI(180 k)) AR(1 ms, 0.12 decay s), with
    // k = 1 + 0.75 (gain - 0.8) AR(0.5 ms, 30 ms) above gain 0.8.
    blocks::ensureTriangleBank (blocks::TriangleFill::sumFirst);
    const float* bank = blocks::triangleBank (blocks::TriangleFill::sumFirst);
    const float* means = blocks::triangleGain();
    auto tri = [&] (float hz, float phase)
    {
        const auto l = blocks::chooseBankLevels (hz, 24000.0f);
        float v = means[l.level0] + blocks::cubicLevelRead (bank, l.offset0, l.length0, phase);
        if (l.weight1 != 0.0f)
            v = l.weight0 * v
                + l.weight1 * (means[l.level1] + blocks::cubicLevelRead (bank, l.offset1, l.length1, phase));
        return v;
    };
    for (float gain : { 1.0f, 0.8f })
    {
        SCOPED_TRACE (gain);
        const auto out =
            hit ("snare", { { "snap", 0.0f }, { "drift", 0.0f }, { "body", 1.0f }, { "gain", gain } }, 4800);
        const float bend = gain > 0.8f ? 0.75f * (gain - 0.8f) : 0.0f;
        float p1 = 0.0f, p2 = 0.0f;
        double worst = 0.0, bendPeak = 0.0;
        for (int n = 0; n < 4800; ++n)
        {
            const float t = (float) (n + 1);
            const float e = std::max (0.0f, std::min (t / 24.0f, 1.0f + (24.0f - t) / 1440.0f));
            const float k = 1.0f + e * bend;
            bendPeak = std::max (bendPeak, (double) k);
            if (n > 0)
            {
                p1 = blocks::frac (p1 + 330.0f / 48000.0f * k);
                p2 = blocks::frac (p2 + 180.0f / 48000.0f * k);
            }
            const float headEnv = std::max (0.0f, std::min (t / 48.0f, 1.0f + (48.0f - t) / 5760.0f));
            const double expected = gain * 0.40528473 * (tri (330.0f * k, p1) + tri (180.0f * k, p2)) * headEnv;
            worst = std::max (worst, std::fabs (expected - out[(size_t) n]));
        }
        EXPECT_LT (worst, 2e-4);
        EXPECT_NEAR (bendPeak, gain > 0.8f ? 1.15 : 1.0, 1e-6);
    }
}

TEST (DrumExamples, ClapBurstsStartAtTheirSpreadDelays)
{
    // Renders with other spreads share the bursts that start at the same
    // sample and differ from the first one that does not; "decay" touches
    // the last burst only, once its 1 ms attack is over.
    auto clap = [] (float spread, float decay) {
        return hit ("clap_909", { { "spread", spread }, { "decay", decay }, { "gain", 0.01f } }, 2400);
    };
    const auto base = clap (0.3f, 0.24f);
    EXPECT_NE (base[0], 0.0f) << "the first burst starts with the hit";
    EXPECT_EQ (firstDifference (base, clap (0.31f, 0.24f)), 144);   // second burst: 148 there
    EXPECT_EQ (firstDifference (base, clap (0.3005f, 0.24f)), 273); // third burst: 274 there
    EXPECT_EQ (firstDifference (base, clap (0.3f, 0.5f)), 403 + 48);
}

TEST (DrumExamples, CrashAttackAndDecay)
{
    // With a tiny drive the output is 0.7 gain env^2 (filtered noise), and the
    // filtered noise is the same in every instance, so output ratios are
    // envelope ratios.
    auto crash = [] (float decay, int hitAt, int length)
    {
        auto v = drum ("crash_noise", { { "decay", decay }, { "gain", 0.001f } });
        v.render (hitAt, 64);
        v.set ("gate", 1.0f);
        v.render (length - hitAt, 64);
        return v.left;
    };
    // The attack covers 95 samples, whatever "decay" is.
    EXPECT_EQ (firstDifference (crash (1.8f, 0, 960), crash (0.3f, 0, 960)), 95);

    // Attack pole: exp(-1 / (48000 * 0.002 / 6.91)); 1 - a^95 is about 0.9989.
    const double a = std::exp (-1.0 / (48000.0 * 0.00028943561));
    EXPECT_NEAR (1.0 - std::pow (a, 95.0), 0.9989, 1e-4);
    const auto early = crash (1.8f, 0, 192), late = crash (1.8f, 64, 192);
    for (int n = 70; n < 90; ++n)
    {
        const double expected = std::pow ((1.0 - std::pow (a, n + 1)) / (1.0 - std::pow (a, n - 63)), 2.0);
        EXPECT_NEAR (early[(size_t) n] / late[(size_t) n], expected, expected * 1e-3) << n;
    }

    // After the attack each decay falls 60 dB in its own time. The ratio of
    // two decays' outputs gives one decay's fall per sample against the
    // other's known one (decay 5: exp(-1 / (48000 * 0.1447178 * 5))).
    const auto d18 = crash (1.8f, 0, 86500), d5 = crash (5.0f, 0, 86500);
    double logFall = 0.0;
    int counted = 0;
    for (size_t n = 86000; n < 86500; ++n)
        if (std::fabs (d5[n]) > 1e-8f)
        {
            const double m = (double) n - 94.0;
            logFall += (0.5 * std::log (d18[n] / d5[n]) - m / (48000.0 * 0.1447178 * 5.0)) / m;
            ++counted;
        }
    ASSERT_GT (counted, 400);
    EXPECT_NEAR (std::exp (86400.0 * logFall / counted), 1.0e-3, 0.03e-3) << "60 dB in 1.8 s";

    // Up to freq 208.33 the corners stay at 2500 and 4000 Hz.
    auto corner = [] (float freq) { return hit ("crash_noise", { { "freq", freq } }, 4800); };
    EXPECT_TRUE (identical (corner (50.0f), corner (208.33f)));
    EXPECT_FALSE (identical (corner (208.33f), corner (210.0f)));
}

TEST (DrumExamples, RevCrashPeaksAfterItsSwellAndEndsFiftyMillisecondsLater)
{
    // Both swells rise as t / n, so their ratio is constant until the shorter
    // one peaks; the output is silent 50 ms after the peak.
    const auto six = hit ("rev_crash", { { "swell", 6.0f } }, 291000);
    const auto longer = hit ("rev_crash", { { "swell", 6.01f } }, 291000);
    const double constant = six[1000] / longer[1000];
    long departs = -1;
    for (size_t n = 1000; n < six.size() && departs < 0; ++n)
        if (longer[n] != 0.0f && std::fabs (six[n] / longer[n] - constant) > 1e-5 * constant)
            departs = (long) n;
    EXPECT_EQ (departs, 288000) << "the peak is 288000 samples after the hit";
    EXPECT_EQ (silentFrom (six), 288000 + 2400 - 1);
}

TEST (DrumExamples, TimpaniToneIsFullAt96AndGoneAt52896)
{
    const Settings quiet = { { "mallet", 0.0f }, { "bend", 0.0f }, { "decay", 1.1f } };
    const auto held = hit ("timpani", quiet, 60000);
    // Other decays change nothing until the tone has reached full level (the
    // two falls differ enough to show through the output low-pass at once).
    const auto fast = hit ("timpani", { { "mallet", 0.0f }, { "bend", 0.0f }, { "decay", 0.3f } }, 4800);
    const auto slow = hit ("timpani", { { "mallet", 0.0f }, { "bend", 0.0f }, { "decay", 3.0f } }, 4800);
    EXPECT_EQ (firstDifference (fast, slow), 96);
    // A gate that falls once the tone has reached 0 changes nothing; one that
    // falls a sample earlier still fades what is left.
    EXPECT_TRUE (identical (held, hit ("timpani", quiet, 60000, 52896)));
    EXPECT_FALSE (identical (held, hit ("timpani", quiet, 60000, 52895)));
}

TEST (DrumExamples, HatLevelFollowsItsGainCurve)
{
    // With no metal, no stick and no drift, gain moves only the level, the
    // band-pass centre (tone (0.85 + 0.15 gain), matched here by "tone") and
    // the release, which the 1 ms attack does not reach: during the attack
    // two gains differ by their levels 0.868 g / (1 + 0.6 g^4) alone.
    auto attack = [] (float gain, float tone)
    {
        return hit (
            "hat", { { "metal", 0.0f }, { "stick", 0.0f }, { "drift", 0.0f }, { "gain", gain }, { "tone", tone } }, 48);
    };
    auto level = [] (double g) { return 0.868 * g / (1.0 + 0.6 * g * g * g * g); };
    EXPECT_NEAR (level (1.0), 0.5425, 1e-6);
    const auto full = attack (1.0f, 9250.0f), half = attack (0.5f, 10000.0f);
    for (size_t n = 8; n < 48; ++n)
        EXPECT_NEAR (full[n] / half[n], level (1.0) / level (0.5), 2e-3) << n;
}

TEST (DrumExamples, HandDrumModesSitAtTheirWorkedFrequencies)
{
    // Darbuka at 110 Hz: low stroke modes at 110 and 254.1 Hz, high stroke
    // modes at 300 (2.4 x 110 is under 300) and 549 Hz.
    const auto darbuka = hit ("darbuka", { { "freq", 110.0f }, { "ring", 1.0f } }, 24000);
    for (double hz : { 110.0, 254.1, 300.0, 549.0 })
        EXPECT_NEAR (peakFrequency (darbuka, 480, 9600, 48000, hz - 12.0, hz + 12.0), hz, 2.0) << hz;

    // Tabla above 130 Hz keeps its bass sine at 130 Hz.
    for (float freq : { 200.0f, 600.0f })
    {
        const auto tabla = hit ("tabla", { { "freq", freq } }, 24000);
        EXPECT_NEAR (peakFrequency (tabla, 4800, 15000, 48000, 100.0, 160.0), 130.0, 1.5) << freq;
    }
    const auto lowTabla = hit ("tabla", { { "freq", 100.0f } }, 24000);
    EXPECT_NEAR (peakFrequency (lowTabla, 4800, 15000, 48000, 80.0, 125.0), 100.0, 1.5);
}

TEST (DrumExamples, GuiraRidgesChopAt132HzFor220)
{
    const auto x = hit ("guira", { { "freq", 220.0f }, { "ridges", 1.0f }, { "edge", 0.0f } }, 4800);
    std::vector<float> power (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        power[i] = x[i] * x[i];
    double mean = 0.0;
    for (size_t i = 480; i < 3840; ++i)
        mean += power[i];
    mean /= 3360.0;
    for (auto& p : power)
        p -= (float) mean;
    EXPECT_NEAR (peakFrequency (power, 480, 3840, 48000, 100.0, 170.0), 132.0, 4.0);
}

TEST (DrumExamples, ChipNoiseMetalSetsTheBandQuality)
{
    // Power at 3 kHz against 1 kHz for a band at 1 kHz: 1 / (1 + Q^2 (3 - 1/3)^2).
    auto ratio = [] (float metal)
    {
        const auto x = hit (
            "chip_noise", { { "freq", 1000.0f }, { "metal", metal }, { "tone", 16000.0f }, { "decay", 1.5f } }, 72000);
        double at1 = 0.0, at3 = 0.0;
        for (size_t from = 0; from + 2048 <= 70000; from += 1024)
        {
            at1 += std::pow (amplitudeAt (x, from, from + 2048, 48000, 1000.0), 2.0);
            at3 += std::pow (amplitudeAt (x, from, from + 2048, 48000, 3000.0), 2.0);
        }
        return at3 / at1;
    };
    const double k = (3.0 - 1.0 / 3.0) * (3.0 - 1.0 / 3.0);
    EXPECT_NEAR (ratio (0.0f), 1.0 / (1.0 + 0.36 * k), 0.1);
    EXPECT_LT (ratio (1.0f), 0.003); // Q 18.6: 1/(1 + 2460)
}

TEST (DrumExamples, AHeldGateAndOneDroppedAfterTheHitAgreeWhereOnlyTheRiseCounts)
{
    // Voices with gated envelopes release early; the others run their course.
    const std::set<std::string> gated{ "crash_noise",      "dhol",        "hardkick",
                                       "kick_808",         "kick_gabber", "kick_punch",
                                       "kick_punch_tight", "log_drum",    "timpani" };
    for (const auto& name : drumNames())
    {
        SCOPED_TRACE (name);
        const auto held = hit (name, {}, 24000);
        const auto dropped = hit (name, {}, 24000, 64);
        EXPECT_EQ (identical (held, dropped), gated.count (name) == 0);
    }
}
