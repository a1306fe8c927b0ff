// Worked examples of the chip voices, the FM voice, the formant vox and the
// legato lead.
#include "DesignProbe.h"

#include "faust/synths/formant_vox.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// Applies the pairs in list order and renders nothing, so pitch, timbre and gate are all in place
// before the caller's first block.
void setLeadAll (Voice& v, std::initializer_list<std::pair<const char*, float>> settings)
{
    for (const auto& [label, value] : settings)
        v.set (label, value);
}

// Root of the summed squared amplitudes of harmonics first to last, both included: amplitudes 3
// and 4 give 5. The result is itself an amplitude, so it can be divided by a single partial's.
double harmonicEnergy (const std::vector<float>& x, size_t from, size_t to, double rate, double f0, int first, int last)
{
    double e = 0;
    for (int h = first; h <= last; ++h)
        e += std::pow (amplitudeAt (x, from, to, rate, f0 * h), 2.0);
    return std::sqrt (e);
}

// Frequencies of successive periods (rising zero crossings) with their middle times.
std::vector<std::pair<double, double>> periods (const std::vector<float>& x, double rate)
{
    std::vector<std::pair<double, double>> out;
    double last = -1;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            // Straight-line interpolation places the crossing between two samples: -0.25 at 9 and
            // 0.75 at 10 give 9.25. Counting whole samples would read 440 Hz at 48 kHz as 440.4 or
            // 436.4 Hz, too coarse for the tolerances below. The divisor is above zero because
            // x[i] is positive and x[i - 1] is not.
            const double c = (double) (i - 1) + (double) -x[i - 1] / ((double) x[i] - (double) x[i - 1]);
            // The first crossing only opens a period; -1 marks that none has been seen yet.
            if (last >= 0)
                out.emplace_back ((c + last) * 0.5 / rate, rate / (c - last));
            last = c;
        }
    return out;
}

// Returns the first period whose middle is at or after t, which relies on the list being in time
// order. Past the end it returns a frequency of 0, which fails the callers' checks.
std::pair<double, double> periodAt (const std::vector<std::pair<double, double>>& p, double t)
{
    for (const auto& e : p)
        if (e.first >= t)
            return e;
    return { 0, 0 };
}
} // namespace

TEST (ChipBass, FewerStepsMeanAHarsherWave)
{
    auto upper = [] (float steps) {
        Voice v ("chip_bass", 48000);
        setLeadAll (v, { { "steps", steps }, { "tone", 9000.0f }, { "decay", 3.0f }, { "freq", 110.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        // Dividing by the fundamental leaves only the shape of the spectrum, not the level. The
        // window skips the first 0.2 s and holds 88 whole periods of 110 Hz.
        return harmonicEnergy (v.left, 9600, 48000, 48000, 110.0, 9, 40) / amplitudeAt (v.left, 9600, 48000, 48000, 110.0);
    };
    EXPECT_GT (upper (4.0f), 2.0 * upper (64.0f));
}

TEST (ChiptunePulse, HalfDutyIsASymmetricSquare)
{
    Voice v ("chiptune_pulse", 48000);
    setLeadAll (v, { { "duty", 0.5f }, { "pwm", 0.0f }, { "vibrato", 0.0f }, { "tone", 16000.0f }, { "freq", 200.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    const double fundamental = amplitudeAt (v.left, 9600, 48000, 48000, 200);
    // Equal halves cancel the even harmonics and leave the odd ones at 1/n, hence a third for the
    // 600 Hz partial.
    EXPECT_LT (amplitudeAt (v.left, 9600, 48000, 48000, 400) / fundamental, 1.0e-3);
    EXPECT_NEAR (amplitudeAt (v.left, 9600, 48000, 48000, 600) / fundamental, 1.0 / 3.0, 0.01);
    // A square of +-1 times gain, sustain 0.75 and 0.83: fundamental 4/pi of that.
    EXPECT_NEAR (fundamental, 0.83 * 0.7 * 0.75 * 4.0 / M_PI, 0.01);
}

TEST (ChiptunePulse, QuarterDutyHasItsFourthHarmonicMissing)
{
    Voice v ("chiptune_pulse", 48000);
    setLeadAll (v, { { "duty", 0.25f }, { "pwm", 0.0f }, { "vibrato", 0.0f }, { "tone", 16000.0f }, { "freq", 200.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    const double fundamental = amplitudeAt (v.left, 9600, 48000, 48000, 200);
    // Harmonic n of a pulse of duty d goes as sin(pi n d) / n. At d = 0.25 the fourth is zero, and
    // the second is 0.5 / 0.707 = 0.71 of the fundamental.
    EXPECT_LT (amplitudeAt (v.left, 9600, 48000, 48000, 800) / fundamental, 2.0e-3);
    EXPECT_GT (amplitudeAt (v.left, 9600, 48000, 48000, 400) / fundamental, 0.5);
}

TEST (ChiptunePulse, DropStartsAnOctaveUpAndFallsLinearlyInHertz)
{
    Voice v ("chiptune_pulse", 48000);
    setLeadAll (v, { { "drop", 1.0f }, { "droptime", 0.1f }, { "pwm", 0.0f }, { "vibrato", 0.0f }, { "freq", 400.0f }, { "gate", 1.0f } });
    v.render (9600, 64);
    const auto p = periods (v.left, 48000);
    for (double t : { 0.02, 0.05, 0.08 })
    {
        const auto [at, hz] = periodAt (p, t);
        // The pitch falls 4000 Hz per second, so one period's distance between t and the measured
        // middle could use up nearly all of the 6 Hz allowed; the formula therefore takes the
        // middle. At 0.02 s it gives 400 * 1.81 = 724 Hz.
        EXPECT_NEAR (hz, 400.0 * (2.0 - (at - 0.001) / 0.1), 6.0) << t;
    }
    EXPECT_NEAR (periodAt (p, 0.15).second, 400.0, 1.0);
}

TEST (Fm2op, IndexZeroIsAPureSine)
{
    Voice v ("fm2op", 48000);
    setLeadAll (v, { { "index", 0.0f }, { "amp_sustain", 1.0f }, { "gain", 1.0f }, { "freq", 300.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    EXPECT_NEAR (amplitudeAt (v.left, 9600, 48000, 48000, 300), 0.85, 1.0e-3);
    EXPECT_LT (amplitudeAt (v.left, 9600, 48000, 48000, 600), 1.0e-4);
    EXPECT_EQ (v.left[0], 0.0f); // both phases at 0 on the first sample
}

TEST (Fm2op, TheSpectrumBrightensAtTheAttackAndSettlesToASine)
{
    Voice v ("fm2op", 48000);
    setLeadAll (v, { { "ratio", 1.0f }, { "index", 3.0f }, { "index_decay", 0.25f }, { "amp_sustain", 1.0f }, { "freq", 200.0f }, { "gate", 1.0f } });
    v.render (48000, 128);
    // The early window is the first 50 ms, ten periods of 200 Hz; the late one opens at 0.3 s,
    // beyond the 0.25 s set for the index decay.
    const double early = amplitudeAt (v.left, 0, 2400, 48000, 400) / amplitudeAt (v.left, 0, 2400, 48000, 200);
    const double late = amplitudeAt (v.left, 14400, 48000, 48000, 400) / amplitudeAt (v.left, 14400, 48000, 48000, 200);
    EXPECT_GT (early, 0.3);
    EXPECT_LT (late, 1.0e-3);
}

TEST (FormantVox, VowelPointsAreExactAndThePathIsContinuous)
{
    using fg_formant_vox::FormantVox;
    const auto a = FormantVox::formants (0.0f), e = FormantVox::formants (0.5f), u = FormantVox::formants (1.0f);
    EXPECT_EQ (a, (std::array<float, 3> { 730.0f, 1090.0f, 2440.0f }));
    EXPECT_EQ (e, (std::array<float, 3> { 270.0f, 2290.0f, 3010.0f }));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (u[i], (std::array<float, 3> { 300.0f, 870.0f, 2240.0f })[i], 1.0e-3f);
    // A jump where the path meets the middle vowel would show here: the second formant may differ
    // by only 2.29 Hz.
    const auto justBelow = FormantVox::formants (0.4999f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (justBelow[i], e[i], e[i] * 1.0e-3f);
}

TEST (FormantVox, TheFormantsColourTheHarmonics)
{
    auto harmonic = [] (float vowel, int h) {
        Voice v ("formant_vox", 48000);
        setLeadAll (v, { { "vowel", vowel }, { "vibrato", 0.0f }, { "breath", 0.0f }, { "freq", 180.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        return amplitudeAt (v.left, 9600, 48000, 48000, 180.0 * h);
    };
    // Vowel 0 has F2 at 1090 Hz (harmonic 6); vowel 0.5 moves it to 2290 Hz (harmonic 13).
    EXPECT_GT (harmonic (0.0f, 6), 2.0 * harmonic (0.0f, 8));
    // Harmonic 6 (1080 Hz) now lies between the first two formants, 270 and 2290 Hz, so the higher
    // harmonic must win.
    EXPECT_GT (harmonic (0.5f, 13), 2.0 * harmonic (0.5f, 6));
}

TEST (FormantVox, GainZeroIsSilentAndLowRatesStayStable)
{
    Voice quiet ("formant_vox", 48000);
    setLeadAll (quiet, { { "gain", 0.0f }, { "gate", 1.0f } });
    quiet.render (9600, 64);
    EXPECT_EQ (peakAbs (quiet.left, 0, quiet.left.size()), 0.0f);

    // Below 20 kHz the 9 kHz output filter and high formants are held under
    // 0.45 fs, so the voice stays bounded.
    for (int rate : { 8000, 11025, 16000 })
    {
        Voice v ("formant_vox", rate);
        setLeadAll (v, { { "vowel", 0.5f }, { "gate", 1.0f } });
        v.render (rate * 2, 128);
        for (float s : v.left)
            ASSERT_TRUE (std::isfinite (s) && std::fabs (s) < 2.0f) << rate;
        // Silence would pass the bound above, so the voice must also be heard.
        EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.01f) << rate;
    }
}

TEST (LeadLegato, WithoutLegatoAStepTakesFullEffectAtTheNextBlock)
{
    Voice v ("lead_legato", 48000);
    setLeadAll (v, { { "vibrato", 0.0f }, { "glide", 400.0f }, { "freq", 220.0f }, { "gate", 1.0f } });
    v.render (9600, 64);
    v.set ("freq", 440.0f);
    v.render (9600, 64);
    // Read 10 ms after the step: a 400 ms glide would still be near 224 Hz.
    EXPECT_NEAR (periodAt (periods (v.left, 48000), 0.21).second, 440.0, 0.5);
}

TEST (LeadLegato, LegatoGlidesTheLogFrequencyWithTheGlideTime)
{
    Voice v ("lead_legato", 48000);
    setLeadAll (v, { { "vibrato", 0.0f }, { "legato", 1.0f }, { "glide", 50.0f }, { "freq", 220.0f }, { "gate", 1.0f } });
    v.render (48000, 64); // the first note glides up from 1 Hz and settles
    v.set ("glide", 400.0f);
    v.set ("freq", 440.0f);
    v.render (96000, 64);
    const auto p = periods (v.left, 48000);
    for (double t : { 0.1, 0.4, 0.8 })
    {
        const auto [at, hz] = periodAt (p, 1.0 + t);
        // The step is one octave, so log2 (hz / 220) is the share of the glide completed. One time
        // constant in, at 0.4 s, that is 1 - 1/e = 0.632, about 341 Hz.
        EXPECT_NEAR (std::log2 (hz / 220.0), 1.0 - std::exp (-(at - 1.0) / 0.4), 0.01) << t;
    }
}

TEST (LeadLegato, FullVibratoSwingsSixPerMilleAfterItsFadeIn)
{
    Voice v ("lead_legato", 48000);
    setLeadAll (v, { { "vibrato", 1.0f }, { "freq", 500.0f }, { "gate", 1.0f } });
    v.render (96000, 64);
    double lo = 1e9, hi = 0;
    // Periods in the first 0.5 s are left out because the vibrato is still fading in; the extremes
    // should then be 503 and 497 Hz.
    for (const auto& [t, hz] : periods (v.left, 48000))
        if (t > 0.5)
        {
            lo = std::min (lo, hz);
            hi = std::max (hi, hz);
        }
    EXPECT_NEAR (hi / 500.0, 1.006, 0.0008);
    EXPECT_NEAR (lo / 500.0, 0.994, 0.0008);
}

TEST (LeadLegato, TheReleaseEndsInExactSilence)
{
    Voice v ("lead_legato", 48000);
    setLeadAll (v, { { "release", 0.1f }, { "gate", 1.0f } });
    v.render (9600, 64);
    v.set ("gate", 0.0f);
    v.render (9600, 64);
    EXPECT_GT (peakAbs (v.left, 9600, 9600 + 2400), 0.01f);
    // The 0.1 s release is 4800 samples from the gate's fall at 9600. From there each sample must
    // be exactly zero, which a tail that only approaches zero would fail.
    EXPECT_EQ (peakAbs (v.left, 9600 + 4800, 19200), 0.0f);
}
