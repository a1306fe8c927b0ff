// Worked examples of the table-sine designs: test tone, siren, sub basses,
// additive partials, phase distortion and the noise riser.
#include "DesignProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
// Instantaneous frequency from successive rising zero crossings: the crossing
// times and the frequencies of the periods between them.
struct PeriodTrack
{
    std::vector<double> time, hz;
};

// Interpolates each rising crossing linearly between two samples, so a period is resolved much
// finer than one sample. With x[i-1] = -0.1 and x[i] = 0.3 the crossing lies a quarter of a sample
// after i-1. Testing <= 0 before and > 0 after keeps the divisor positive, and lets a tone that
// starts at exactly 0 cross at position 0.
PeriodTrack trackPeriods (const std::vector<float>& x, double rate)
{
    PeriodTrack t;
    // Crossing positions are never negative, so -1 marks "no crossing yet". The first crossing
    // only opens a period; n crossings give n - 1 entries.
    double last = -1;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            const double c = (double) (i - 1) + (double) -x[i - 1] / ((double) x[i] - (double) x[i - 1]);
            if (last >= 0)
            {
                // The reading belongs to the middle of the period, because a cycle's average
                // frequency during a glide is close to the instantaneous one there.
                t.time.push_back ((c + last) * 0.5 / rate);
                t.hz.push_back (rate / (c - last));
            }
            last = c;
        }
    return t;
}

// The first measured period whose middle lies at or after the given time:
// its middle and its frequency.
std::pair<double, double> trackPeriodAt (const PeriodTrack& t, double seconds)
{
    // Entries are in ascending time, so the first match is the nearest one at or after the
    // request. At low pitches it can lie several milliseconds later, which is why callers compute
    // the expected value from the returned middle.
    for (size_t i = 0; i < t.time.size(); ++i)
        if (t.time[i] >= seconds)
            return { t.time[i], t.hz[i] };
    // Reached when the track holds no period that late, for example after the voice has gone
    // silent.
    return { 0.0, 0.0 };
}

double frequencyNear (const PeriodTrack& t, double seconds) { return trackPeriodAt (t, seconds).second; }

// The phases a single-precision accumulator with a constant increment reads
// (0 on the first sample): the reference for waveform comparisons, since the
// rounding of the running phase is part of the voice's arithmetic.
std::vector<double> accumulatedPhases (float increment, size_t count)
{
    // Callers choose how the increment is rounded: the test tone divides by the rate, while the
    // siren and sub bass multiply by 1/rate. The two forms can differ in the last float bit, and
    // the running sum makes that difference grow over thousands of samples.
    std::vector<double> phases (count);
    float p = 0.0f;
    for (size_t n = 0; n < count; ++n)
    {
        // Sample 0 reads phase 0 before any increment. Subtracting the floor keeps the phase from
        // growing, so its float resolution does not worsen with time.
        if (n > 0)
            p = (p + increment) - std::floor (p + increment);
        phases[n] = p;
    }
    return phases;
}
} // namespace

// The voice is rendered without setting the gate or any other control: the tone plays from its
// defaults.
TEST (TestSine, Is440HzAtOneFifthFromSampleZero)
{
    for (int rate : { 44100, 48000, 96000 })
    {
        Voice v ("test_sine", rate);
        v.render (rate / 10, 64);
        EXPECT_EQ (v.left[0], 0.0f);
        const auto phases = accumulatedPhases (440.0f / (float) rate, v.left.size());
        for (size_t n = 0; n < v.left.size(); ++n)
        {
            // The exact tone, up to the slow drift of a single-precision phase...
            if (n < 1000)
            {
                // The tolerance allows a phase error of about 1.6e-5 of a cycle at an amplitude of
                // 0.2. The check ends at 1000 samples because rounding errors keep adding up; the
                // tighter comparison that follows covers the whole render.
                ASSERT_NEAR (v.left[n], 0.2 * std::sin (2.0 * M_PI * 440.0 * (double) n / rate), 2.0e-5) << rate << " " << n;
            }
            // ...and the accumulated phase read through the sine table.
            ASSERT_NEAR (v.left[n], 0.2 * std::sin (2.0 * M_PI * phases[n]), 1.0e-6) << rate << " " << n;
            ASSERT_EQ (v.left[n], v.right[n]);
        }
    }
}

TEST (TestSine, AboveTheRateLimitItPlaysAsAt192k)
{
    // Sample 100 tells the two increments apart: at 440/192000 the phase is 0.229 and the output
    // about 0.198, while at 440/384000 it would be 0.115 and about 0.13.
    Voice v ("test_sine", 384000);
    v.render (2000, 64);
    // 440/192000 per sample, whatever the rate given.
    EXPECT_NEAR (v.left[100], 0.2 * std::sin (2.0 * M_PI * 440.0 * 100 / 192000.0), 1.0e-6);
}

TEST (SineSiren, PlainSettingsGiveAPureSineAtTheSustainLevel)
{
    Voice v ("sine_siren", 48000);
    v.set ("glide", 0.0f);
    v.set ("drop", 0.0f);
    v.set ("vibrato", 0.0f);
    v.set ("bite", 0.0f);
    v.set ("freq", 330.0f);
    v.set ("gain", 0.8f);
    v.set ("gate", 1.0f);
    v.render (48000, 128);
    EXPECT_NEAR (peakFrequency (v.left, 12000, 48000, 48000, 300, 360), 330.0, 0.01);
    // The gain of 0.8 scales a fixed 0.85 * 0.86, giving about 0.585. Measuring from 0.25 s on
    // leaves out the attack and the settling to sustain.
    EXPECT_NEAR (amplitudeAt (v.left, 12000, 48000, 48000, 330.0), 0.85 * 0.86 * 0.8, 1.0e-3);
    EXPECT_LT (amplitudeAt (v.left, 12000, 48000, 48000, 660.0), 1.0e-4);
}

TEST (SineSiren, BiteBlendsInASquareOfTheSamePhase)
{
    Voice v ("sine_siren", 48000);
    v.set ("glide", 0.0f);
    v.set ("drop", 0.0f);
    v.set ("bite", 0.6f);
    v.set ("freq", 100.0f);
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (12000, 128);
    // At sustain: 0.85 * 0.86 * (0.4 sin + 0.6 sign-half).
    const auto phases = accumulatedPhases (100.0f * (1.0f / 48000.0f), 12000);
    for (size_t n = 6000; n < 12000; n += 37)
    {
        const double phase = phases[n];
        // Near its two edges the square jumps by 0.85 * 0.86 * 1.2, about 0.88. The smallest phase
        // difference there could put voice and reference on opposite sides of the jump, far
        // outside the 2e-6 tolerance.
        if (std::fabs (phase - 0.5) < 0.01 || phase < 0.01 || phase > 0.99)
            continue;
        const double tone = 0.4 * std::sin (2.0 * M_PI * phase) + (phase < 0.5 ? 0.6 : -0.6);
        ASSERT_NEAR (v.left[n], 0.85 * 0.86 * tone, 2.0e-6) << n;
    }
}

// The glide control is left at its default, whose time constant is 45 ms: one time constant into
// the note the pitch is about 253 Hz of the 400.
TEST (SineSiren, FirstNoteGlidesUpFromZeroWithTheGlideTimeConstant)
{
    Voice v ("sine_siren", 48000);
    v.set ("drop", 0.0f);
    v.set ("bite", 0.0f);
    v.set ("freq", 400.0f);
    v.set ("gate", 1.0f);
    v.render (24000, 64);
    const auto track = trackPeriods (v.left, 48000);
    for (double t : { 0.045, 0.09, 0.2 })
    {
        const auto [at, hz] = trackPeriodAt (track, t);
        EXPECT_NEAR (hz, 400.0 * (1.0 - std::exp (-at / 0.045)), 400.0 * 0.01) << t;
    }
}

TEST (SineSiren, EachNoteStartsHighAndDropsBackOverDroptime)
{
    Voice v ("sine_siren", 48000);
    v.set ("glide", 0.0f);
    v.set ("bite", 0.0f);
    v.set ("drop", 1.0f);
    v.set ("droptime", 0.1f);
    v.set ("freq", 500.0f);
    v.set ("gate", 1.0f);
    v.render (9600, 64);
    const auto track = trackPeriods (v.left, 48000);
    // Linear fall in hertz from 2 x freq (1 ms after the edge) to freq over 0.1 s.
    for (double t : { 0.02, 0.05, 0.08 })
    {
        const auto [at, hz] = trackPeriodAt (track, t);
        // At 50 ms, for instance, 0.49 of the fall is done and the pitch is about 755 Hz.
        EXPECT_NEAR (hz, 500.0 * (1.0 + (1.0 - (at - 0.001) / 0.1)), 5.0) << t;
    }
    EXPECT_NEAR (frequencyNear (track, 0.15), 500.0, 2.0);
}

TEST (SineSiren, ARisingEdgeDuringTheReleaseRestartsTheAttack)
{
    Voice v ("sine_siren", 48000);
    v.set ("glide", 0.0f);
    v.set ("drop", 0.0f);
    v.set ("bite", 0.6f); // the square part makes the level visible at any phase
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (4800, 64);
    v.set ("gate", 0.0f);
    v.render (960, 64); // 20 ms into the 60 ms release
    // Read before the gate rises, since the next render appends to the same buffer.
    const float releasing = std::fabs (v.left.back());
    v.set ("gate", 1.0f);
    // Rendering a single sample makes back() the very first one of the new attack. 2 ms is 96
    // samples at 48 kHz, so the limit is one ramp step of the level with a tenth to spare, just
    // under 0.01.
    v.render (1, 1);
    // First sample of the new attack: 1/n(0.002) of full level.
    EXPECT_LT (std::fabs (v.left.back()), 0.86f * 1.1f / 96.0f);
    // Proves that the voice was still clearly sounding, so the low value above comes from the
    // restart and not from a finished release.
    EXPECT_GT (releasing, 0.2f);
}

TEST (Sub808Slide, WithoutLegatoAPitchStepTakesEffectAtTheNextBlock)
{
    Voice v ("sub_808_slide", 48000);
    v.set ("decay", 3.0f);
    v.set ("gate", 1.0f);
    v.render (4800, 64);
    v.set ("freq", 110.0f);
    v.render (24000, 64);
    const auto track = trackPeriods (v.left, 48000);
    EXPECT_NEAR (frequencyNear (track, 0.13), 110.0, 0.05);
    // Measuring starts at 4864, one 64-sample block after the change at 4800.
    EXPECT_NEAR (zeroCrossingFrequency (v.left, 4864, v.left.size(), 48000), 110.0, 0.05);
}

TEST (Sub808Slide, LegatoSlidesInLogFrequencyWithTheSlideTime)
{
    Voice v ("sub_808_slide", 48000);
    v.set ("decay", 3.0f);
    v.set ("legato", 1.0f);
    v.set ("slide", 80.0f);
    v.set ("gate", 1.0f);
    v.render (48000, 64); // the first note glides up from 1 Hz and settles
    v.set ("freq", 110.0f);
    v.render (24000, 64);
    const auto track = trackPeriods (v.left, 48000);
    for (double t : { 0.04, 0.08, 0.16, 0.3 })
    {
        const auto [at, hz] = trackPeriodAt (track, 1.0 + t);
        // The slide covers the octave from the default 55 Hz to 110 Hz evenly in log2. After one
        // 80 ms time constant it has covered 0.632 octave, about 85 Hz; a glide linear in hertz
        // would be near 90 Hz and miss the 1 % tolerance.
        const double want = 55.0 * std::pow (2.0, 1.0 - std::exp (-(at - 1.0) / 0.08));
        EXPECT_NEAR (hz, want, want * 0.01) << t;
    }
}

TEST (Sub808Slide, BoomStartsNineTimesHigherAndFallsBackIn50ms)
{
    Voice v ("sub_808_slide", 48000);
    v.set ("boom", 8.0f);
    v.set ("freq", 55.0f);
    v.set ("decay", 3.0f);
    v.set ("gate", 1.0f);
    v.render (9600, 64);
    const auto track = trackPeriods (v.left, 48000);
    for (double t : { 0.011, 0.021, 0.031 })
    {
        const auto [at, hz] = trackPeriodAt (track, t);
        // At 21 ms, 0.4 of the fall is over: 55 * (1 + 8 * 0.6) = 319 Hz.
        const double want = 55.0 * (1.0 + 8.0 * (1.0 - (at - 0.001) / 0.05));
        EXPECT_NEAR (hz, want, want * 0.02) << t;
    }
    EXPECT_NEAR (frequencyNear (track, 0.12), 55.0, 0.2);
}

TEST (Sub808Slide, TheLevelFallsLinearlyOverDecayWhileHeld)
{
    Voice v ("sub_808_slide", 48000);
    v.set ("decay", 0.5f);
    v.set ("drive", 0.5f);
    v.set ("freq", 200.0f);
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (36000, 64);
    // The saturated sine's peak at full level. Dividing by it leaves the bare envelope, provided
    // the decay multiplies after the tanh: halfway down the ratio is then 0.5, whereas a decay
    // applied before the tanh would give about 0.53, outside the tolerance.
    const double full = 0.85 * std::tanh (0.5);
    for (double t : { 0.127, 0.252, 0.377 })
    {
        const size_t at = (size_t) (t * 48000);
        // 240 samples are exactly one period of 200 Hz, so the window holds a crest wherever the
        // phase happens to be.
        const double level = peakAbs (v.left, at - 120, at + 120) / full;
        EXPECT_NEAR (level, 1.0 - (t - 0.002) / 0.5, 0.02) << t;
    }
    // The decay ends near sample 24096, and from 24200 on the output must be exactly zero although
    // the gate is still up.
    EXPECT_EQ (peakAbs (v.left, 24200, 36000), 0.0f);
}

// Frequencies at or below zero have no logarithm, and a NaN that entered the glide's state would
// stay there. The test therefore returns to 55 Hz and also checks that the pitch recovers, with
// and without legato.
TEST (Sub808Slide, FreqAtOrBelowZeroNeverTurnsTheVoiceToNaN)
{
    for (float legato : { 0.0f, 1.0f })
    {
        Voice v ("sub_808_slide", 48000);
        v.set ("legato", legato);
        v.set ("gate", 1.0f);
        v.render (4800, 64);
        v.set ("freq", 0.0f);
        v.render (4800, 64);
        v.set ("freq", -30.0f);
        v.render (4800, 64);
        v.set ("freq", 55.0f);
        v.render (48000, 64);
        for (float s : v.left)
            ASSERT_TRUE (std::isfinite (s));
        EXPECT_NEAR (zeroCrossingFrequency (v.left, 48000, v.left.size(), 48000), 55.0, 0.1) << legato;
    }
}

TEST (SubClean, PlainSettingsGiveTanhOfTheEnvelopedSine)
{
    Voice v ("sub_clean", 48000);
    v.set ("drift", 0.0f);
    v.set ("harmonic", 0.0f);
    v.set ("harmonics", 0.0f);
    v.set ("freq", 60.0f);
    v.set ("gain", 0.9f);
    v.set ("gate", 1.0f);
    v.render (48000, 64);
    // At sustain (0.8): tanh(gain * 0.8 * sin(2 pi phase)).
    const auto phases = accumulatedPhases (60.0f * (1.0f / 48000.0f), 48000);
    // Here gain and envelope sit inside the tanh, so the peak is tanh(0.72), about 0.617. The
    // comparison starts at 30000, once the envelope rests at its sustain level.
    for (size_t n = 30000; n < 48000; n += 11)
        ASSERT_NEAR (v.left[n], std::tanh (0.9 * 0.8 * std::sin (2.0 * M_PI * phases[n])), 2.0e-6) << n;
}

TEST (SubClean, TheDetuneIsDrawnPerNoteAndHeldForIt)
{
    Voice v ("sub_clean", 48000);
    v.set ("drift", 2.0f);
    v.set ("harmonic", 0.0f);
    v.set ("harmonics", 0.0f);
    v.set ("freq", 50.0f);
    v.set ("release", 0.02f);
    std::vector<double> noteHz;
    for (int note = 0; note < 3; ++note)
    {
        v.clearOutput();
        v.set ("gate", 1.0f);
        v.render (96000, 64);
        const double first = zeroCrossingFrequency (v.left, 2000, 48000, 48000);
        const double second = zeroCrossingFrequency (v.left, 48000, 96000, 48000);
        // Equal pitch in both halves of the note shows that the offset is not redrawn while it
        // sounds. At 50 Hz the permitted offset is only about 0.023 Hz.
        EXPECT_NEAR (first, second, 1.0e-4);
        // At most drift/3000 octave away from freq.
        EXPECT_LE (std::fabs (std::log2 (first / 50.0)), 2.0 / 3000.0 + 1.0e-6);
        noteHz.push_back (first);
        v.set ("gate", 0.0f);
        v.render (4800, 64);
    }
    // One differing pair is enough, because two successive random draws may coincide.
    EXPECT_TRUE (noteHz[0] != noteHz[1] || noteHz[1] != noteHz[2]);
}

TEST (Subdrop, OneRisingEdgePlaysTheWholeCourse)
{
    Voice held ("subdrop", 48000), tapped ("subdrop", 48000);
    held.set ("gate", 1.0f);
    tapped.set ("gate", 1.0f);
    held.render (64, 64);
    tapped.render (64, 64);
    tapped.set ("gate", 0.0f);
    held.render (96000, 64);
    tapped.render (96000, 64);
    // Comparing whole buffers shows that the falling gate changes nothing, not even by rounding.
    EXPECT_EQ (held.left, tapped.left);
    // The level dies away over 2.2 * fall and the pitch falls to ratio * freq.
    EXPECT_GT (peakAbs (held.left, 40000, 42000), 0.1f);
    // With the default fall of 0.8 s the level ends after 1.76 s, at sample 84480.
    EXPECT_EQ (peakAbs (held.left, 85000, 96064), 0.0f);
    const auto track = trackPeriods (held.left, 48000);
    // Expects about 39.9 Hz. A period lasts some 25 ms here, so the one found may lie that much
    // later, by which time the pitch has fallen by almost 1 Hz; hence the wide tolerance.
    EXPECT_NEAR (frequencyNear (track, 0.4), 55.0 * (0.45 + 0.55 * (1.0 - (0.4 - 0.001) / 0.8)), 1.5);
    EXPECT_NEAR (frequencyNear (track, 1.2), 55.0 * 0.45, 0.3);
}

TEST (Subdrop, ASecondRisingEdgeRestartsAndRatioOneHoldsThePitch)
{
    Voice v ("subdrop", 48000);
    v.set ("ratio", 1.0f);
    v.set ("gate", 1.0f);
    v.render (48000, 64);
    v.set ("gate", 0.0f);
    // The gate has to be rendered low before it rises again, otherwise the voice would see no
    // second edge.
    v.render (64, 64);
    v.set ("gate", 1.0f);
    v.render (48000, 64);
    // A ratio of 1 makes the end of the fall equal to its start. The window opens 936 samples
    // after the second edge, which keeps the restart itself out of the pitch measurement.
    EXPECT_NEAR (zeroCrossingFrequency (v.left, 49000, 90000, 48000), 55.0, 0.01);
    // Restarted: full level again shortly after the second edge.
    EXPECT_GT (peakAbs (v.left, 48064 + 200, 48064 + 2000), 0.5f);
}

TEST (AdditiveHarm, OddAndEvenBalance)
{
    Voice v ("additive_harm", 48000);
    v.set ("freq", 200.0f);
    v.set ("odd", 1.0f);
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (48000, 128);
    // Odd only, at full weight; bright 0.5 -> weights 1/k^1.35.
    EXPECT_NEAR (amplitudeAt (v.left, 24000, 48000, 48000, 200), 0.8 * 0.5, 2.0e-3);
    EXPECT_NEAR (amplitudeAt (v.left, 24000, 48000, 48000, 600), 0.8 * 0.5 / std::pow (3.0, 1.35), 2.0e-3);
    EXPECT_LT (amplitudeAt (v.left, 24000, 48000, 48000, 400), 1.0e-4);
    EXPECT_LT (amplitudeAt (v.left, 24000, 48000, 48000, 800), 1.0e-4);
}

TEST (AdditiveHarm, DarkBalancedPartialLevels)
{
    Voice v ("additive_harm", 48000);
    v.set ("freq", 200.0f);
    v.set ("odd", 0.5f);
    v.set ("bright", 0.0f);
    v.set ("gain", 0.6f);
    v.set ("gate", 1.0f);
    v.render (48000, 128);
    EXPECT_NEAR (amplitudeAt (v.left, 24000, 48000, 48000, 200), 0.8 * 0.75 * 0.5 * 0.6, 2.0e-3);
    // The shared factors are 0.8, 0.5 and the gain of 0.6. At balance 0.5 the odd partials weigh
    // 0.75 and the even ones 0.5, and the second partial's further 0.25 is 1/2^2, a steeper fall
    // than at bright 0.5. That gives 0.18 for the fundamental and 0.03 here.
    EXPECT_NEAR (amplitudeAt (v.left, 24000, 48000, 48000, 400), 0.8 * 0.5 * 0.25 * 0.5 * 0.6, 2.0e-3);
    EXPECT_NEAR (peakFrequency (v.left, 24000, 48000, 48000, 180, 220), 200.0, 0.01);
}

// 20.1 kHz is 44.1 - 24 kHz and no multiple of 3 kHz, so a partial can only land there by folding.
TEST (AdditiveHarm, UpperPartialsFoldBackAboveTheNyquistFrequency)
{
    Voice v ("additive_harm", 44100);
    v.set ("freq", 3000.0f);
    v.set ("bright", 1.0f);
    v.set ("gate", 1.0f);
    v.render (44100, 128);
    // Partial 8 at 24 kHz aliases to 20.1 kHz.
    EXPECT_GT (amplitudeAt (v.left, 22050, 44100, 44100, 20100), 0.01);
    EXPECT_EQ (v.left[0], 0.0f);
}

TEST (PhaseDistortion, LowKneeHalfGivesAPureCosineAfterTheBrightnessEnvelope)
{
    Voice v ("phase_distortion", 48000);
    v.set ("dcw", 0.5f);
    v.set ("freq", 300.0f);
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (48000, 128);
    EXPECT_NEAR (amplitudeAt (v.left, 24000, 48000, 48000, 300), 0.78 * 0.6, 1.0e-3);
    EXPECT_LT (amplitudeAt (v.left, 24000, 48000, 48000, 600), 1.0e-4);
    // The first sample after a clear reads F = 0: 0.78 gain env(1).
    Voice w ("phase_distortion", 48000);
    w.set ("gate", 1.0f);
    w.render (1, 1);
    // Only the gate is set on this voice, so 0.7 is the default gain. The cosine starts at its
    // crest, which exposes the first attack step, 1/240 of full level.
    EXPECT_NEAR (w.left[0], 0.78f * 0.7f / 240.0f, 1.0e-7f);
}

TEST (PhaseDistortion, HighNotesPullTheKneeTowardsACosine)
{
    // Knee offset from 0.5 at sustain: (dcw - 0.5) * min((1400/f)^2, 1).
    auto harmonicShare = [] (float hz) {
        Voice v ("phase_distortion", 96000);
        v.set ("dcw", 0.1f);
        v.set ("freq", hz);
        v.set ("gate", 1.0f);
        v.render (96000, 128);
        return amplitudeAt (v.left, 48000, 96000, 96000, 2 * hz) / amplitudeAt (v.left, 48000, 96000, 96000, hz);
    };
    // At 700 Hz the factor (1400/700)^2 = 4 is capped at 1, so the knee keeps its full offset of
    // -0.4. At 2800 Hz it is 0.25, the offset shrinks to -0.1 and the second harmonic weakens but
    // does not vanish.
    const double low = harmonicShare (700.0f), mid = harmonicShare (2800.0f);
    EXPECT_GT (low, 0.2);
    EXPECT_LT (mid, low * 0.5);
    EXPECT_GT (mid, 0.0);
}

// Uncapped, the sweep would head for 2000 * 40 = 80 kHz, far beyond Nyquist. With a sweep of 0.5 s
// the cap is reached near 0.28 s, and the measurement starts at 0.35 s. The wide tolerance suits a
// peak picked from noise.
TEST (Riser, TheCentreStopsAt16kHz)
{
    Voice v ("riser", 48000);
    v.set ("freq", 2000.0f);
    v.set ("range", 40.0f);
    v.set ("sweep", 0.5f);
    v.set ("q", 6.0f);
    v.set ("gain", 1.0f);
    v.set ("gate", 1.0f);
    v.render (24000, 128);
    // Centre reaches 16 kHz at e = ln 8 / ln 40 = 0.56 and stays there.
    const double peak = peakFrequency (v.left, 16800, 24000, 48000, 4000, 23000);
    EXPECT_NEAR (peak, 16000.0, 800.0);
    v.render (24000, 128);
    // The sweep tops out at sample 24000, and the voice then ends by itself while the gate is
    // still held.
    EXPECT_EQ (peakAbs (v.left, 24000 + 4000, 48000), 0.0f) << "silent 80 ms after the top";
    EXPECT_LE (peakAbs (v.left, 0, v.left.size()), 1.0f);
}
