// Worked examples of the plucked-string loops: nylon, clean chime, banjo,
// oud, saz, sitar, tumbi, tanpura, pluck2 and the physical-model string.
#include "StringProbe.h"

#include "faust/strings/banjo.h"
#include "faust/strings/clean_chime_guitar.h"
#include "faust/strings/nylon_guitar.h"
#include "faust/strings/oud.h"
#include "faust/strings/pluck2.h"
#include "faust/strings/pm_string.h"
#include "faust/strings/saz.h"
#include "faust/strings/sitar.h"
#include "faust/strings/tanpura_drone.h"
#include "faust/strings/tumbi.h"

#include "faust/blocks/Delays.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>

using namespace mivodaw::test;

namespace
{
// A note plucked at the given pitch and held, rendered for the seconds given.
Voice plucked (const char* design, float hz, double seconds, int rate = 48000)
{
    auto v = stringVoice (design, rate);
    setControls (v, { { "freq", hz }, { "gate", 1.0f } });
    v.render ((int) (seconds * rate), 128);
    return v;
}

// The fundamental of a held note, measured over a second from 0.2 s on.
double pitchOf (const Voice& v, double expected, int rate = 48000)
{
    return autocorrelationPitch (v.left, (size_t) (rate / 5), (size_t) rate, rate, expected / 1.3, expected * 1.3);
}

// Seconds until the note's 10 ms RMS first stays below a tenth of its peak RMS.
double ringTime (const std::vector<float>& x, int rate = 48000)
{
    const size_t step = (size_t) rate / 100;
    double top = 0.0;
    for (size_t i = 0; i + step <= x.size(); i += step)
        top = std::max (top, rms (x, i, i + step));
    size_t last = 0;
    for (size_t i = 0; i + step <= x.size(); i += step)
        if (rms (x, i, i + step) >= 0.1 * top)
            last = i;
    return (double) last / rate;
}
} // namespace

TEST (NylonGuitar, TheWorkedTuningAndTheSeventyHertzFloor)
{
    auto v = stringVoice ("nylon_guitar", 48000);
    setControls (v, { { "freq", 196.0f }, { "warmth", 0.55f } });
    const auto t = designOf<fg_nylon_guitar::NylonGuitar> (v).tuning();
    EXPECT_NEAR (t.loopCutoff, 3550.0f, 1.0e-3f);
    EXPECT_NEAR (t.stringDelay, 241.75f, 0.01f);
    EXPECT_EQ (t.pickDelay, 68);

    // The loop stays one period long: the note sounds at its pitch.
    EXPECT_NEAR (pitchOf (plucked ("nylon_guitar", 196.0f, 1.3), 196.0), 196.0, 0.2);
    // Below 70 Hz the period is that of 70 Hz (the small phase term follows
    // the written note).
    EXPECT_NEAR (pitchOf (plucked ("nylon_guitar", 50.0f, 1.3), 70.0), 70.0, 0.15);
    EXPECT_NEAR (pitchOf (plucked ("nylon_guitar", 20.0f, 1.3), 70.0), 70.0, 0.15);
}

TEST (NylonGuitar, BodyZeroIsTheDryStringAndBodyOneHalvesIt)
{
    // With the three resonators in parallel to the dry string, the output is
    // linear in body: out(b) = g (b R + (1 - b/2) y).
    auto render = [] (float body) {
        auto v = stringVoice ("nylon_guitar", 48000);
        setControls (v, { { "body", body }, { "gate", 1.0f } });
        v.render (24000, 128);
        return v.left;
    };
    const auto dry = render (0.0f), full = render (1.0f), half = render (0.5f);
    float worst = 0.0f;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        // half = (dry + full)/2 + dry/4 - dry/4: out(0.5) = 0.5 out(1) + 0.5 out(0) + 0.25 g y - 0.25 g y.
        const float expected = 0.5f * full[i] + 0.5f * dry[i];
        worst = std::max (worst, std::fabs (half[i] - expected));
    }
    EXPECT_LT (worst, 1.0e-5f);
    EXPECT_GT (rms (full, 0, full.size()), 0.0);
}

TEST (CleanChimeGuitar, TheWorkedDelaysAndTheSharpString)
{
    auto v = stringVoice ("clean_chime_guitar", 48000);
    setControls (v, { { "freq", 440.0f }, { "chorus", 0.5f } });
    const auto t = designOf<fg_clean_chime_guitar::CleanChimeGuitar> (v).tuning();
    EXPECT_NEAR (t.sharpDelay, 107.87f, 0.01f);
    EXPECT_NEAR (t.delay, 108.09f, 0.01f);
    v.set ("chorus", 0.0f);
    const auto same = designOf<fg_clean_chime_guitar::CleanChimeGuitar> (v).tuning();
    EXPECT_EQ (same.sharpDelay, same.delay);
}

// With chorus 0 both strings are one string: the output is one string loop
// of the same burst at full level through the tone lowpass.
TEST (CleanChimeGuitar, ChorusZeroEqualsOneStringAtFullLevel)
{
    namespace blocks = mivodaw::faust::blocks;
    constexpr int rate = 48000, length = 24000;
    auto v = stringVoice ("clean_chime_guitar", rate);
    setControls (v, { { "chorus", 0.0f }, { "freq", 330.0f }, { "damp", 6000.0f }, { "gate", 1.0f } });
    v.render (length, 100);

    const float piOverRate = blocks::pi / rate;
    auto cot = [&] (float hz) { return 1.0f / std::tan (piOverRate * hz); };
    const auto burstHigh = blocks::onePoleCoefficients (cot (160.0f)), loopHigh = blocks::onePoleCoefficients (cot (100.0f));
    const auto loopLow = blocks::onePoleCoefficients (cot (6000.0f)), tone = blocks::onePoleCoefficients (cot (11000.0f));
    const auto weights = blocks::lagrange5Weights (rate / 330.0f - 1.0f);
    const float mainLength = blocks::samplesOf (0.0006f, rate), clickLength = blocks::samplesOf (0.0002f, rate);
    blocks::GateCounters gate;
    blocks::NoiseSource noise;
    blocks::OnePole burst, low, high, toneFilter;
    blocks::DelayRing<8192> line;
    float previous = 0.0f, worst = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        gate.step (1.0f, false);
        const float env = blocks::ar (gate, mainLength, 1.0f / mainLength, 1.0f / blocks::samplesOf (0.01f, rate))
                          + 0.4f * blocks::ar (gate, clickLength, 1.0f / clickLength, 1.0f / blocks::samplesOf (0.004f, rate));
        const float excitation = burst.highpass (noise.next() * env, burstHigh);
        line.write (excitation + 0.996f * high.highpass (low.lowpass (previous, loopLow), loopHigh));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;
        const float expected = 0.55f * 0.7f * toneFilter.lowpass (y, tone);
        worst = std::max (worst, std::fabs (v.left[(size_t) i] - expected));
    }
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.05f);
}

TEST (CleanChimeGuitar, SustainSetsTheRing)
{
    const auto shortRing = ringTime ([] {
        auto v = stringVoice ("clean_chime_guitar", 48000);
        setControls (v, { { "sustain", 0.9f }, { "gate", 1.0f } });
        v.render (96000, 256);
        return v.left;
    }());
    const auto longRing = ringTime ([] {
        auto v = stringVoice ("clean_chime_guitar", 48000);
        setControls (v, { { "sustain", 0.999f }, { "gate", 1.0f } });
        v.render (96000, 256);
        return v.left;
    }());
    EXPECT_GT (longRing, 5.0 * shortRing);
}

TEST (Banjo, TheWorkedTuningTheSixtyHertzFloorAndTheSustain)
{
    auto v = stringVoice ("banjo", 48000);
    v.set ("freq", 294.0f);
    const auto t = designOf<fg_banjo::Banjo> (v).tuning();
    EXPECT_NEAR (t.stringDelay, 161.27f, 0.01f);
    EXPECT_EQ (t.pickDelay, 21);
    for (float low : { 30.0f, 59.9f, std::nanf ("") })
    {
        v.set ("freq", low);
        const auto floor = designOf<fg_banjo::Banjo> (v).tuning();
        EXPECT_NEAR (floor.stringDelay, 48000.0f / 60.0f - 2.0f, 1.0e-3f) << low;
        EXPECT_EQ (floor.pickDelay, 104) << low;
    }
    EXPECT_NEAR (pitchOf (plucked ("banjo", 294.0f, 1.3), 294.0), 294.0, 1.5);
    EXPECT_NEAR (pitchOf (plucked ("banjo", 30.0f, 1.3), 60.0), 60.0, 0.5);

    auto ring = [] (float sustain) {
        auto v = stringVoice ("banjo", 48000);
        setControls (v, { { "sustain", sustain }, { "gate", 1.0f } });
        v.render (96000, 256);
        return ringTime (v.left);
    };
    EXPECT_GT (ring (1.0f), 1.3 * ring (0.0f));
}

TEST (Oud, TheWorkedDelayAndNoFloorUnderTheSlider)
{
    auto v = stringVoice ("oud", 48000);
    v.set ("freq", 220.0f);
    EXPECT_NEAR (designOf<fg_oud::Oud> (v).tuning().stringDelay, 217.18f, 0.01f);
    v.set ("freq", 40.0f);
    EXPECT_NEAR (designOf<fg_oud::Oud> (v).tuning().stringDelay, 1199.0f, 1.0e-3f);
    // 40 Hz plays at 40 Hz less the loop lowpass's phase delay, which the
    // oud does not correct (about 3.2 samples at warmth 2400).
    const double loop = 1200.0 + 48000.0 * std::atan (40.0 / 2400.0) / (2.0 * M_PI * 40.0);
    EXPECT_NEAR (pitchOf (plucked ("oud", 40.0f, 1.5), 40.0), 48000.0 / loop, 0.05);
    // The tone resonator follows 2.2 freq, held below the Nyquist frequency.
    v.set ("freq", 12000.0f);
    EXPECT_FLOAT_EQ (designOf<fg_oud::Oud> (v).tuning().toneFrequency, 0.45f * 48000.0f);
}

TEST (Oud, PickZeroRemovesTheClickOnly)
{
    auto render = [] (float pick) {
        auto v = stringVoice ("oud", 48000);
        setControls (v, { { "pick", pick }, { "gate", 1.0f } });
        v.render (9600, 128);
        return v.left;
    };
    const auto none = render (0.0f), some = render (0.4f);
    EXPECT_GT (rms (none, 0, none.size()), 0.001);
    EXPECT_NE (none, some);
    // The click is over long before the string: the tails agree.
    float late = 0.0f;
    for (size_t i = 4800; i < none.size(); ++i)
        late = std::max (late, std::fabs (none[i] - some[i]));
    EXPECT_LT (late, 1.0e-3f * peakAbs (none, 0, none.size()));
}

TEST (Saz, BothStringsHoldToSeventyAfterTheDetuning)
{
    auto v = stringVoice ("saz", 48000);
    setControls (v, { { "freq", 220.0f }, { "shimmer", 0.5f } });
    auto t = designOf<fg_saz::Saz> (v).tuning();
    EXPECT_NEAR (t.frequency[0], 220.64f, 0.01f);
    EXPECT_NEAR (t.stringDelay[0], 215.55f, 0.01f);
    EXPECT_NEAR (t.stringDelay[1], 216.18f, 0.01f);
    EXPECT_EQ (t.pickDelay[0], 34);
    EXPECT_EQ (t.pickDelay[1], 34);

    for (float low : { 50.0f, std::nanf ("") })
    {
        v.set ("freq", low);
        t = designOf<fg_saz::Saz> (v).tuning();
        EXPECT_EQ (t.frequency[0], 70.0f) << low;
        EXPECT_EQ (t.frequency[1], 70.0f) << low;
    }
    // shimmer 0 still detunes the first string by 1.0018.
    setControls (v, { { "freq", 220.0f }, { "shimmer", 0.0f } });
    t = designOf<fg_saz::Saz> (v).tuning();
    EXPECT_FLOAT_EQ (t.frequency[0], 1.0018f * 220.0f);
    EXPECT_NEAR (pitchOf (plucked ("saz", 50.0f, 1.3), 70.0), 70.0, 0.3);
}

TEST (Sitar, ThePeriodFloorAndTheSympatheticStrings)
{
    auto v = stringVoice ("sitar", 48000);
    setControls (v, { { "freq", 261.0f }, { "gain", 0.8f } });
    auto t = designOf<fg_sitar::Sitar> (v).tuning();
    EXPECT_NEAR (t.cutoff, 7626.0f, 0.01f);
    EXPECT_NEAR (t.stringDelay, 181.91f, 0.01f);
    EXPECT_EQ (t.pickDelay, 22);

    v.set ("freq", 60.0f);
    t = designOf<fg_sitar::Sitar> (v).tuning();
    const std::array<float, 5> expected { 67.5f, 90.0f, 120.0f, 135.0f, 180.0f };
    for (size_t k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ (t.sympathetic[k], expected[k]);
    EXPECT_NEAR (t.stringDelay, 48000.0f * (1.0f / 80.0f - std::atan (60.0f / 7626.0f) / (2.0f * 3.14159265f * 60.0f)) - 1.0f, 1.0e-3f);
    // jawari 0 leaves the clean string; its period is that of 80 Hz.
    auto clean = stringVoice ("sitar", 48000);
    setControls (clean, { { "freq", 60.0f }, { "jawari", 0.0f }, { "sympathy", 0.0f }, { "gate", 1.0f } });
    clean.render (62400, 128);
    EXPECT_NEAR (pitchOf (clean, 80.0), 80.0, 0.2);

    // Far above the slider the resonators stay below the Nyquist frequency.
    v.set ("freq", 12543.0f);
    for (float hz : designOf<fg_sitar::Sitar> (v).tuning().sympathetic)
        EXPECT_LE (hz, 0.45f * 48000.0f);
}

TEST (Tumbi, TheWorkedTuningTheFloorAndTheChoke)
{
    auto v = stringVoice ("tumbi", 48000);
    v.set ("freq", 392.0f);
    auto t = designOf<fg_tumbi::Tumbi> (v).tuning();
    EXPECT_NEAR (t.stringDelay, 120.45f, 0.01f);
    EXPECT_EQ (t.pickDelay, 11);
    for (float low : { 100.0f, std::nanf ("") })
    {
        v.set ("freq", low);
        EXPECT_NEAR (designOf<fg_tumbi::Tumbi> (v).tuning().stringDelay, 48000.0f / 120.0f - 2.0f, 1.0e-3f) << low;
    }
    EXPECT_NEAR (pitchOf (plucked ("tumbi", 100.0f, 1.3), 120.0), 120.0, 0.8);

    auto ring = [] (float choke, bool release) {
        auto v = stringVoice ("tumbi", 48000);
        setControls (v, { { "choke", choke }, { "gate", 1.0f } });
        v.render (2400, 128);
        if (release)
            v.set ("gate", 0.0f);
        v.render (45600, 128);
        return ringTime (v.left);
    };
    for (bool release : { false, true })
        EXPECT_LT (ring (1.0f, release), 0.8 * ring (0.0f, release)) << release;
}

TEST (TanpuraDrone, TheWorkedDelayAndTheSweepFromZero)
{
    auto v = stringVoice ("tanpura_drone", 48000);
    v.set ("freq", 110.0f);
    auto& design = designOf<fg_tanpura_drone::TanpuraDrone> (v);
    EXPECT_NEAR (design.tuning().stringDelay, 435.36f, 0.01f);
    v.render (1, 1);
    EXPECT_EQ (design.lastSweep(), 0.0f);
    // A quarter of the 0.6 Hz period later the sweep is at its top,
    // whatever the gate did.
    v.set ("gate", 1.0f);
    v.render (20000 - 1, 64);
    EXPECT_NEAR (design.lastSweep(), 1.0f, 1.0e-4f);
    EXPECT_NEAR (pitchOf (plucked ("tanpura_drone", 110.0f, 1.3), 110.0), 48000.0 / (436.36 + 48000.0 / (2.0 * M_PI * 7600.0)), 0.3);
}

// The upper buzz band crosses half the rate inside the slider's range (from
// about 1185 Hz at 48 kHz with buzz 1); the voice stays finite and bounded.
TEST (TanpuraDrone, StaysFiniteOverItsWholeRangeWithAndWithoutBuzz)
{
    for (int rate : { 44100, 48000 })
        for (float buzz : { 0.0f, 1.0f })
            for (float hz = 20.0f; hz <= 4000.0f; hz *= 1.1f)
            {
                auto v = stringVoice ("tanpura_drone", rate);
                setControls (v, { { "freq", hz }, { "buzz", buzz }, { "gain", 1.0f }, { "gate", 1.0f } });
                v.render (rate / 4, 256);
                const float peak = peakAbs (v.left, 0, v.left.size());
                ASSERT_TRUE (std::isfinite (peak)) << rate << " " << buzz << " " << hz;
                // The output saturator bounds it (its allpass chains after the
                // tanh can overshoot 1 a little).
                ASSERT_LE (peak, 2.0f) << rate << " " << buzz << " " << hz;
            }
}

// buzz 0: no sweep and no buzz; the output is the output saturator on
// 0.42 gain 0.78 times the string.
TEST (TanpuraDrone, BuzzZeroIsTheOutputSaturatorOnTheCleanString)
{
    namespace blocks = mivodaw::faust::blocks;
    constexpr int rate = 48000, length = 24000;
    auto v = stringVoice ("tanpura_drone", rate);
    setControls (v, { { "buzz", 0.0f }, { "gain", 0.9f }, { "freq", 147.0f }, { "gate", 1.0f } });
    v.render (length, 100);

    const float piOverRate = blocks::pi / rate;
    const auto burstHigh = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 45.0f));
    const auto loopLow = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 7600.0f));
    const auto weights = blocks::lagrange5Weights (rate / 147.0f - 1.0f);
    const float attack = blocks::samplesOf (0.004f, rate);
    blocks::GateCounters gate;
    blocks::NoiseSource noise;
    blocks::OnePole burst, loop;
    blocks::DelayRing<8192> line;
    blocks::AllpassSaturator output;
    float previous = 0.0f, worst = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        gate.step (1.0f, false);
        const float env = blocks::ar (gate, attack, 1.0f / attack, 1.0f / blocks::samplesOf (0.03f, rate));
        line.write (burst.highpass (noise.next() * env, burstHigh) + 0.999f * loop.lowpass (previous, loopLow));
        const float u = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = u;
        const float expected = 0.5f * output.process ((0.42f * 0.9f) * (0.78f * u));
        worst = std::max (worst, std::fabs (v.left[(size_t) i] - expected));
    }
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_GT (peakAbs (v.left, 0, v.left.size()), 0.01f);
}

TEST (Pluck2, TheCombBoundAndThePickPosition)
{
    auto v = stringVoice ("pluck2", 48000);
    setControls (v, { { "freq", 40.0f }, { "pos", 0.45f }, { "drift", 0.0f }, { "gate", 1.0f } });
    v.render (64, 64);
    auto& design = designOf<fg_pluck2::Pluck2> (v);
    // 0.45 of a 1200-sample period asks 540 samples; at 40 Hz and 192 kHz the
    // comb would ask 2160 and stops at 2000.
    EXPECT_FLOAT_EQ (design.lastCombDelay(), 540.0f);
    EXPECT_FLOAT_EQ (design.lastStringDelay(), 1199.0f);
    auto fast = stringVoice ("pluck2", 192000);
    setControls (fast, { { "freq", 40.0f }, { "pos", 0.45f }, { "drift", 0.0f }, { "gate", 1.0f } });
    fast.render (64, 64);
    EXPECT_FLOAT_EQ (designOf<fg_pluck2::Pluck2> (fast).lastCombDelay(), 2000.0f);

    // pos 0 excites with the burst itself; any other position changes it.
    auto render = [] (float pos) {
        auto v = stringVoice ("pluck2", 48000);
        setControls (v, { { "pos", pos }, { "gate", 1.0f } });
        v.render (4800, 64);
        return v.left;
    };
    EXPECT_NE (render (0.0f), render (0.2f));
    EXPECT_GT (rms (render (0.0f), 0, 4800), 0.0);
}

TEST (Pluck2, DriftZeroMakesEveryNoteTheSameButForTheNoise)
{
    // With drift 0 a second note has the first note's pitch: the string
    // delay does not move from note to note; with drift 2 it does.
    for (float drift : { 0.0f, 2.0f })
    {
        auto v = stringVoice ("pluck2", 48000);
        setControls (v, { { "drift", drift }, { "gate", 1.0f } });
        v.render (4800, 64);
        const float first = designOf<fg_pluck2::Pluck2> (v).lastStringDelay();
        v.set ("gate", 0.0f);
        v.render (64, 64);
        v.set ("gate", 1.0f);
        v.render (64, 64);
        const float second = designOf<fg_pluck2::Pluck2> (v).lastStringDelay();
        if (drift == 0.0f)
            EXPECT_EQ (first, second);
        else
            EXPECT_NE (first, second);
    }
}

TEST (PmString, TheTunedLoopAndThePickDelayAtTheExtremes)
{
    auto v = stringVoice ("pm_string", 192000);
    setControls (v, { { "freq", 27.0f }, { "pluck", 0.5f } });
    EXPECT_EQ (designOf<fg_pm_string::PmString> (v).tuning().pickDelay, 3555);

    // The loop is corrected for its lowpass (by the analogue one-pole's phase
    // delay): notes sound at their pitch at either end of damp.
    for (float damp : { 0.0f, 1.0f })
    {
        auto p = stringVoice ("pm_string", 48000);
        setControls (p, { { "damp", damp }, { "freq", 440.0f }, { "gate", 1.0f } });
        p.render (62400, 128);
        EXPECT_NEAR (pitchOf (p, 440.0), 440.0, 1.3) << damp;
    }
    // The delay shrinks as the cutoff falls.
    auto d = [&] (float damp) {
        v.set ("damp", damp);
        v.set ("freq", 440.0f);
        return designOf<fg_pm_string::PmString> (v).tuning().stringDelay;
    };
    EXPECT_LT (d (0.0f), d (1.0f));
}

TEST (PmString, BodyZeroIsTheDryStringAtSevenTenthsOfTheGain)
{
    auto v = stringVoice ("pm_string", 48000);
    setControls (v, { { "body", 0.0f }, { "gain", 1.0f }, { "gate", 1.0f } });
    v.render (9600, 128);
    auto w = stringVoice ("pm_string", 48000);
    setControls (w, { { "body", 0.0f }, { "gain", 0.5f }, { "gate", 1.0f } });
    w.render (9600, 128);
    for (size_t i = 0; i < v.left.size(); ++i)
        ASSERT_FLOAT_EQ (v.left[i] * 0.5f, w.left[i]) << i;
}

// The body resonators' gains at their centres are gain*Q (the library's gain
// argument scales the band-pass numerator): taking the dry string out of two
// renders leaves the resonators alone, whose response at a harmonic is the sum
// of the three band-passes there.
TEST (NylonGuitar, TheBodyResonancesPeakAtGainTimesQ)
{
    auto render = [] (float body) {
        auto v = stringVoice ("nylon_guitar", 48000);
        setControls (v, { { "body", body }, { "freq", 210.0f }, { "gate", 1.0f } });
        v.render (72000, 128);
        return v.left;
    };
    const auto dry = render (0.0f), full = render (1.0f);
    std::vector<float> body (dry.size());
    for (size_t i = 0; i < dry.size(); ++i)
        body[i] = full[i] - 0.5f * dry[i]; // g (R + y/2) - g y/2
    auto analogue = [] (double f) {
        const double rows[3][3] = { { 420.0, 6.0, 0.22 }, { 210.0, 5.0, 0.32 }, { 100.0, 4.0, 0.4 } };
        std::complex<double> sum = 0.0;
        for (const auto& r : rows)
        {
            const std::complex<double> s (0.0, f / r[0]);
            sum += r[2] * s / (s * s + s / r[1] + 1.0);
        }
        return std::abs (sum);
    };
    for (double hz : { 210.0, 420.0 })
    {
        const double measured = amplitudeAt (body, 9600, body.size(), 48000, hz) / amplitudeAt (dry, 9600, dry.size(), 48000, hz);
        EXPECT_NEAR (measured, analogue (hz), 0.05 * analogue (hz)) << hz;
    }
    EXPECT_NEAR (analogue (210.0), 1.6, 0.2); // 0.32 * 5 at its own centre, the others beside it
}
