// The wind designs' worked examples: timbre formulas, glides, rows of the
// band-limited banks, partial balances, one-shots and steady pitches.
#include "WindProbe.h"

#include "faust/blocks/Oscillators.h"
#include "faust/winds/accordion.h"
#include "faust/winds/bandoneon.h"
#include "faust/winds/clarinet.h"
#include "faust/winds/sax_reed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace mivodaw::test;
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr int rate = 48000;

// Rounds, because a product such as seconds * rate can come out a hair below a whole number, and
// truncating would then move a window edge by one sample.
size_t sampleAt (double seconds) { return (size_t) std::lround (seconds * rate); }

// Four one-pole low-passes, so that zero crossings count the fundamental.
std::vector<float> smoothed (const std::vector<float>& x, double hz)
{
    // The feedback coefficient of a one-pole low-pass with its corner at hz: 900 Hz at 48 kHz
    // gives exp(-0.118), about 0.889. Each pass starts again from zero, so the first moments of
    // the result are a fade-in.
    const float a = (float) std::exp (-2.0 * M_PI * hz / rate);
    std::vector<float> y (x);
    for (int pass = 0; pass < 4; ++pass)
    {
        float s = 0.0f;
        for (auto& v : y)
            v = s = a * s + (1.0f - a) * v;
    }
    return y;
}

// Two renders that differ in one control share their tone and their noise sequence, so subtracting
// them leaves what that control adds. This works only where that part is simply added to the rest.
// The second vector must be at least as long as the first.
std::vector<float> difference (const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> d (a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return d;
}

// Levels are half octaves: level 11 gives 2^5.5 = 45 harmonics, level 19 gives 2^9.5 = 724.
int harmonicsOfLevel (int level) { return (int) std::floor (std::pow (2.0, level * 0.5)); }

// The level an oscillator at hz reads alone (fails when it crossfades).
int soleHarmonics (float hz, int sampleRate = rate)
{
    // The limit passed in is half the sample rate, the highest frequency a harmonic may reach. A
    // second weight of 0 means that level0 is read alone; otherwise the single harmonic count
    // returned would describe half of a crossfade.
    const auto l = blocks::chooseBankLevels (hz, 0.5f * (float) sampleRate);
    EXPECT_EQ (l.weight1, 0.0f) << hz << " Hz crossfades between two rows";
    return harmonicsOfLevel (l.level0);
}
} // namespace

TEST (SaxReed, BlowingLevelSetsTheToneLowpassAndTheExcitation)
{
    using fg_sax_reed::SaxReed;
    // G 0.6 with the pressure envelope at 1 is beta 0: the lowpass sits at 3200 + 3400 bright.
    EXPECT_NEAR (SaxReed::blowing (0.6f, 1.0f), 0.0f, 1e-6f);
    // 3200 + 3400 * 0.3 = 4220 Hz.
    EXPECT_NEAR (SaxReed::toneCutoff (0.3f, 0.8f, SaxReed::blowing (0.6f, 1.0f)), 4220.0f, 0.05f);
    EXPECT_NEAR (SaxReed::excitationGain (0.8f, SaxReed::blowing (0.6f, 1.0f)), 1.0f, 1e-6f);
    // gain 1 and press 0.8: beta 0.4, the cutoff 2^0.64 higher, the excitation 1.63 times.
    EXPECT_NEAR (SaxReed::blowing (1.0f, 1.0f), 0.4f, 1e-6f);
    // 4220 * 2^0.64 = 6576 Hz, where 0.64 is twice the product of press 0.8 and beta 0.4.
    EXPECT_NEAR (SaxReed::toneCutoff (0.3f, 0.8f, 0.4f), 6576.0f, 1.0f);
    EXPECT_NEAR (SaxReed::excitationGain (0.8f, 0.4f), 1.63f, 0.005f);
    // press 0: the lowpass stays put and the excitation gain is 1 whatever beta is.
    EXPECT_EQ (SaxReed::toneCutoff (0.3f, 0.0f, 0.4f), 4220.0f);
    // Compared exactly, because with press 0 the level must drop out altogether rather than
    // nearly.
    EXPECT_EQ (SaxReed::excitationGain (0.0f, -0.6f), 1.0f);
    // growl 0 is drive 1 and output 0.3; growl 1 five times the drive and 0.67 of the output.
    EXPECT_EQ (SaxReed::driveFactor (0.0f), 1.0f);
    EXPECT_EQ (SaxReed::driveFactor (1.0f), 5.0f);
    // With 0.3 at growl 0, this puts the output at growl 1 at about 0.2.
    EXPECT_NEAR (SaxReed::outputFactor (1.0f) / SaxReed::outputFactor (0.0f), 0.67f, 1e-6f);
}

TEST (SaxReed, GrowlZeroHasNoFlutterSoTheHeldToneRepeatsEachPeriod)
{
    // freq 375 Hz is exactly 128 samples at 48 kHz (the sub-octave square 256);
    // with growl, breath and vibrato at 0 and the drift of the first note
    // fixed, a held note repeats every 256 samples.
    auto v = windVoice ("sax_reed", rate);
    v->set ("freq", 375.0f);
    v->set ("breath", 0.0f);
    v->set ("vibrato", 0.0f);
    v->set ("growl", 0.0f);
    v->set ("press", 0.0f); // no click
    v->set ("gate", 1.0f);
    v->render (rate, 128);
    double worst = 0.0;
    // Compares 512 samples, two full periods of the sub-octave, with those 256 samples later.
    // Starting at 0.8 s leaves the attack time to settle, and the last sample read, 38400 + 767,
    // is still inside the one second rendered.
    for (size_t i = sampleAt (0.8); i < sampleAt (0.8) + 512; ++i)
        worst = std::max (worst, (double) std::fabs (v->left[i] - v->left[i + 256]));
    EXPECT_LT (worst, 2e-3 * peakAbs (v->left, sampleAt (0.8), sampleAt (0.9)));

    // The counterpart with growl as the only difference. Its movement must exceed 5 % of the peak
    // where the clean tone stays below 0.2 %, which shows that the measure above can detect
    // flutter.
    auto g = windVoice ("sax_reed", rate);
    g->set ("freq", 375.0f);
    g->set ("breath", 0.0f);
    g->set ("vibrato", 0.0f);
    g->set ("growl", 1.0f);
    g->set ("press", 0.0f);
    g->set ("gate", 1.0f);
    g->render (rate, 128);
    double moved = 0.0;
    for (size_t i = sampleAt (0.8); i < sampleAt (0.8) + 512; ++i)
        moved = std::max (moved, (double) std::fabs (g->left[i] - g->left[i + 256]));
    EXPECT_GT (moved, 0.05 * peakAbs (g->left, sampleAt (0.8), sampleAt (0.9))) << "growl adds flutter and rasp";
}

TEST (Clarinet, ToneCutoffFollowsDarkPitchAndLevel)
{
    struct Row { float freq, dark, gain, hz; };
    // The last four rows are pairs that differ in pitch alone: 750 and 1600 Hz both give 5100 Hz,
    // and 250 and 130 Hz both give 540 Hz. The cutoff follows the pitch in the middle of the range
    // and is held at both ends.
    for (const Row& r : { Row { 294, 0.5f, 0.7f, 1770.0f }, Row { 750, 0, 1, 5100.0f }, Row { 1600, 0, 1, 5100.0f },
                          Row { 250, 1, 0, 540.0f }, Row { 130, 1, 0, 540.0f } })
        EXPECT_NEAR (fg_clarinet::Clarinet::toneCutoff (r.freq, r.dark, r.gain), r.hz, 0.5f) << r.freq << " " << r.dark;
}

class LegatoLead : public ::testing::TestWithParam<std::string>
{
protected:
    // A note held at 440 Hz (played as a phrase's first note: legato 0),
    // steady pitch and no breath, then the given change at a block start.
    std::unique_ptr<Voice> heldNote()
    {
        auto v = windVoice (GetParam(), rate);
        v->set ("vibrato", 0.0f);
        // The suite runs over two designs, and this control is set where the design has it.
        if (v->hasControl ("air"))
            v->set ("air", 0.0f);
        v->set ("freq", 440.0f);
        v->set ("glide", 35.0f);
        v->set ("legato", 0.0f);
        v->set ("gate", 1.0f);
        // 0.5 s is 24000 samples, exactly 375 blocks of 64, so a control change made by the caller
        // takes effect right at the recorded length.
        v->render (sampleAt (0.5), 64);
        return v;
    }
};

TEST_P (LegatoLead, LegatoGlideCovers63PercentOfTheIntervalInItsTimeConstant)
{
    auto v = heldNote();
    // Everything up to this length is the steady 440 Hz note; the windows below are measured from
    // here.
    const size_t change = v->left.size();
    v->set ("legato", 1.0f);
    v->set ("freq", 880.0f);
    // 0.3 s is more than eight time constants of 35 ms. Averaged over the last 0.1 s, a little
    // over 1 cent of the octave is still missing, which fits the 3-cent tolerance of the arrival
    // check.
    v->render (sampleAt (0.3), 64);
    const auto y = smoothed (v->left, 900.0);
    // Over 30..40 ms the glide averages 757 cents of the octave (63.2 % at 35 ms).
    const double hz = zeroCrossingFrequency (y, change + sampleAt (0.030), change + sampleAt (0.040), rate);
    // 757 cents above 440 Hz is about 681 Hz, so the 10 ms window holds fewer than seven cycles;
    // hence the wide tolerance of 25 cents.
    EXPECT_NEAR (centsBetween (440.0, hz), 757.0, 25.0);
    // And it arrives.
    EXPECT_NEAR (centsBetween (880.0, zeroCrossingFrequency (y, change + sampleAt (0.2), change + sampleAt (0.3), rate)), 0.0, 3.0);
}

TEST_P (LegatoLead, LegatoOffJumpsAtTheNextBlockWithoutANewAttack)
{
    auto v = heldNote();
    const size_t change = v->left.size();
    // Legato is still 0 from heldNote and the gate stays up, so the pitch is the one thing that
    // changes.
    v->set ("freq", 880.0f);
    v->render (sampleAt (0.1), 64);
    const auto y = smoothed (v->left, 1300.0);
    // The window opens 3 ms after the change, which gives the four smoothing filters time to
    // forget the old pitch.
    EXPECT_NEAR (centsBetween (880.0, zeroCrossingFrequency (y, change + sampleAt (0.003), change + sampleAt (0.03), rate)),
                 0.0, 5.0);
    const double before = rms (v->left, change - sampleAt (0.02), change);
    // Just the first 10 ms are measured, since a restarted attack would show as a dip there and be
    // gone later.
    const double after = rms (v->left, change, change + sampleAt (0.01));
    EXPECT_GT (after, 0.6 * before) << "no dip: the envelopes carry on";
}

TEST_P (LegatoLead, GateOffAndOnReArticulatesFromSilence)
{
    auto v = heldNote();
    const double before = rms (v->left, v->left.size() - sampleAt (0.02), v->left.size());
    v->set ("gate", 0.0f);
    // One block with the gate down is needed: dropping and raising it without a compute in between
    // would show the design no edge. The block lasts 1.3 ms, so the quiet start checked below
    // comes from the new attack and not from a long pause.
    v->render (64, 64);
    const size_t start = v->left.size();
    v->set ("gate", 1.0f);
    v->render (sampleAt (0.3), 64);
    EXPECT_LT (rms (v->left, start, start + sampleAt (0.002)), 0.35 * before);
    EXPECT_GT (rms (v->left, start + sampleAt (0.2), start + sampleAt (0.3)), 0.7 * before);
}

INSTANTIATE_TEST_SUITE_P (Leads, LegatoLead, ::testing::Values ("trumpet_lead", "flute_lead"),
                          [] (const auto& info) { return info.param; });

TEST (BrassStab, DecayOneFallsTo062InOneSecondAndTheSawsPickTheirOwnFrequencies)
{
    // At 1666.7 Hz every beat of the detuned pair repeats within 100 ms, so
    // 100 ms windows see the envelope alone. Past the filter's fall (0.1 s) the
    // level follows the amplitude envelope: 1 - 0.38 (t - 0.012) until
    // 1.012 s, then 0.62.
    auto v = windVoice ("brass_stab", rate);
    v->set ("freq", 5000.0f / 3.0f);
    v->set ("decay", 1.0f);
    v->set ("gate", 1.0f);
    v->render (sampleAt (1.3), 256);
    // Both windows last 100 ms. The first lies on the falling slope with its centre at 0.45 s, and
    // the second begins after 1.012 s, where the level is constant.
    const double ratio = rms (v->left, sampleAt (0.4), sampleAt (0.5)) / rms (v->left, sampleAt (1.1), sampleAt (1.2));
    // At 0.45 s the envelope is 1 - 0.38 * 0.438 = 0.834, and 0.834 / 0.62 = 1.345. Taking the
    // ratio cancels the gain and the filter, so the envelope can be checked without knowing the
    // absolute level.
    EXPECT_NEAR (ratio, (1.0 - 0.38 * (0.45 - 0.012)) / 0.62, 0.01);

    auto high = windVoice ("brass_stab", rate);
    high->set ("freq", 4000.0f);
    high->set ("gate", 1.0f);
    high->render (sampleAt (0.7), 256);
    // Three saws are expected: one at half the pitch, one at the pitch and one 1.006 times as
    // high, at 4024 Hz. The two upper search ranges meet at 4012 Hz, midway, so neither can pick
    // up its neighbour's peak. The 0.6 s window separates lines less than 2 Hz apart, far finer
    // than the 24 Hz between them.
    EXPECT_NEAR (peakFrequency (high->left, sampleAt (0.1), sampleAt (0.7), rate, 1900, 2100), 2000.0, 0.5);
    EXPECT_NEAR (peakFrequency (high->left, sampleAt (0.1), sampleAt (0.7), rate, 4012, 4100), 4024.0, 0.5);
    EXPECT_NEAR (peakFrequency (high->left, sampleAt (0.1), sampleAt (0.7), rate, 3950, 4012), 4000.0, 0.5);
}

TEST (WindRows, OscillatorsReadTheRowsTheirFrequenciesChoose)
{
    // accordion at 220 Hz: the reeds at the pitch 90 harmonics, the octave
    // below 181, the octave above 45.
    const auto& ratios = fg_accordion::Accordion::reedRatios;
    // 24000 / 220 leaves room for 109 harmonics, and the choice takes the largest row that fits: 2
    // log2(109) = 13.5, so level 13 with 90 harmonics. An octave lower adds two levels (181) and
    // an octave higher takes two away (45).
    EXPECT_EQ (soleHarmonics (ratios[0] * 220.0f), 90);
    EXPECT_EQ (soleHarmonics (ratios[1] * 220.0f), 90);
    EXPECT_EQ (soleHarmonics (ratios[2] * 220.0f), 181);
    EXPECT_EQ (soleHarmonics (ratios[3] * 220.0f), 45);
    // bagpipes at their defaults: chanter 466 Hz, drones 116.5, 58.25 and 233 Hz.
    EXPECT_EQ (soleHarmonics (466.0f), 45);
    // 24000 / 116.5 = 206 harmonics would fit, and 181 is the next row down; the drone an octave
    // lower moves up two levels to 362.
    EXPECT_EQ (soleHarmonics (116.5f), 181);
    EXPECT_EQ (soleHarmonics (58.25f), 362);
    EXPECT_EQ (soleHarmonics (233.0f), 90);
    // cine_brass at 20 Hz: the lower pair near 10 Hz reads the row of 724.
    EXPECT_EQ (soleHarmonics (0.501f * 20.0f), 724);
    // At 10 Hz some 2400 harmonics would fit, but the bank ends at level 19, so both sample rates
    // arrive at the same top row.
    EXPECT_EQ (soleHarmonics (0.5f * 20.0f), 724);
    EXPECT_EQ (soleHarmonics (0.5f * 20.0f, 44100), 724);
}

TEST (PanFlute, OddTradesTheThirdPartialAgainstTheSecond)
{
    struct Row { float odd, second, third; };
    // The second partial is 0.08 (1 - odd) and the third 0.15 odd, so the middle row expects half
    // of each.
    for (const Row& r : { Row { 1.0f, 0.0f, 0.15f }, Row { 0.0f, 0.08f, 0.0f }, Row { 0.5f, 0.04f, 0.075f } })
    {
        auto v = windVoice ("pan_flute", rate);
        v->set ("breath", 0.0f);
        v->set ("chiff", 0.0f);
        v->set ("vibrato", 0.0f);
        v->set ("odd", r.odd);
        v->set ("freq", 500.0f);
        v->set ("gate", 1.0f);
        v->render (rate, 256);
        // The partials are divided by the fundamental, which cancels gain and envelope. The 0.7 s
        // window holds 350 whole periods of 500 Hz, so one partial does not leak into the reading
        // of another.
        const double a1 = amplitudeAt (v->left, sampleAt (0.3), sampleAt (1.0), rate, 500.0);
        EXPECT_NEAR (amplitudeAt (v->left, sampleAt (0.3), sampleAt (1.0), rate, 1000.0) / a1, r.second, 0.002) << r.odd;
        EXPECT_NEAR (amplitudeAt (v->left, sampleAt (0.3), sampleAt (1.0), rate, 1500.0) / a1, r.third, 0.002) << r.odd;
    }
}

TEST (PanFlute, ChiffOutlivesAShortNote)
{
    auto v = windVoice ("pan_flute", rate);
    v->set ("breath", 0.0f);
    v->set ("chiff", 1.0f);
    v->set ("release", 0.02f);
    v->set ("gate", 1.0f);
    // 10 ms is ten whole blocks of 48, so the gate falls exactly at sample 480.
    v->render (sampleAt (0.01), 48);
    v->set ("gate", 0.0f);
    v->render (sampleAt (0.3), 48);
    // Times count from the note's start: the window opens 25 ms after the gate fell, later than
    // the 20 ms release, so what is left there is the chiff. From 80 ms on that must be over too.
    EXPECT_GT (rms (v->left, sampleAt (0.035), sampleAt (0.052)), 1e-3) << "the burst runs on after the tone has gone";
    EXPECT_LT (rms (v->left, sampleAt (0.08), sampleAt (0.3)), 1e-5);
}

TEST (Shakuhachi, BendMovesTheToneButNotTheBreathBand)
{
    auto tone = windVoice ("shakuhachi", rate);
    tone->set ("breath", 0.0f);
    tone->set ("muraiki", 0.0f);
    tone->set ("vibrato", 0.0f);
    tone->set ("bend", 0.06f);
    tone->set ("gate", 1.0f);
    tone->render (rate, 256);
    // A bend of 0.06 is a factor of 1.06, so the default pitch of 440 Hz must move to 466.4 Hz.
    EXPECT_NEAR (peakFrequency (tone->left, sampleAt (0.3), sampleAt (1.0), rate, 400, 520), 1.06 * 440.0, 0.1);

    // The noise path alone (with breath minus without) is the same bent or not.
    std::vector<float> noise[2];
    for (int bent = 0; bent < 2; ++bent)
    {
        // For each bend the note is rendered without and with breath. The tone cancels in the
        // difference because both renders are bent alike, which leaves the breath path to be
        // compared between the two bends.
        std::vector<float> out[2];
        for (int withBreath = 0; withBreath < 2; ++withBreath)
        {
            auto v = windVoice ("shakuhachi", rate);
            v->set ("bend", bent ? 0.06f : 0.0f);
            v->set ("breath", withBreath ? 0.8f : 0.0f);
            v->set ("muraiki", 0.0f);
            v->set ("gate", 1.0f);
            v->render (sampleAt (0.5), 256);
            out[withBreath] = v->left;
        }
        noise[bent] = difference (out[1], out[0]);
    }
    // Makes sure there is noise to compare; two silent differences would agree perfectly.
    EXPECT_GT (rms (noise[0], 0, noise[0].size()), 1e-3);
    double worst = 0.0;
    for (size_t i = 0; i < noise[0].size(); ++i)
        worst = std::max (worst, (double) std::fabs (noise[0][i] - noise[1][i]));
    // Not exactly zero, because the noise was added to two different tones and rounded differently
    // before the subtraction.
    EXPECT_LT (worst, 1e-5);
}

TEST (Shakuhachi, MuraikiBurstLasts83Milliseconds)
{
    std::vector<float> out[2];
    for (int burst = 0; burst < 2; ++burst)
    {
        auto v = windVoice ("shakuhachi", rate);
        v->set ("breath", 0.0f);
        v->set ("muraiki", burst ? 1.0f : 0.0f);
        v->set ("gate", 1.0f);
        v->render (sampleAt (0.3), 256);
        out[burst] = v->left;
    }
    const auto noise = difference (out[1], out[0]);
    // The first window closes just before 83 ms and the second opens 12 ms after it, so a burst
    // clearly shorter or longer fails one of the two.
    EXPECT_GT (rms (noise, sampleAt (0.06), sampleAt (0.08)), 1e-3);
    EXPECT_LT (rms (noise, sampleAt (0.095), sampleAt (0.3)), 1e-5);
}

TEST (Harmonica, BendLowersBy221CentsAndRaisesBy34)
{
    // The bend is a relative change of frequency, so the cents are not symmetrical: 1200
    // log2(0.88) = -221.3 and 1200 log2(1.02) = 34.3.
    for (const auto& [bend, cents] : { std::pair { -0.12f, -221.3 }, std::pair { 0.02f, 34.3 } })
    {
        auto v = windVoice ("harmonica", rate);
        v->set ("vibrato", 0.0f);
        v->set ("beat", 0.0f);
        v->set ("bend", bend);
        v->set ("gate", 1.0f);
        v->render (rate, 256);
        EXPECT_NEAR (centsBetween (330.0, peakFrequency (v->left, sampleAt (0.2), sampleAt (1.0), rate, 250, 400)),
                     cents, 0.5) << bend;
    }
}

TEST (Bagpipes, DronesStayWithinTheirSumAndDoNotFollowTheChanter)
{
    std::vector<float> drones[2];
    for (int note = 0; note < 2; ++note)
    {
        std::vector<float> out[2];
        // Two renders that differ in dronelevel alone: the chanter is the same in both and cancels
        // in the difference. Doing this for two chanter pitches shows whether the drones follow
        // the note.
        for (int level = 0; level < 2; ++level)
        {
            auto v = windVoice ("bagpipes", rate);
            v->set ("freq", note ? 600.0f : 466.0f);
            v->set ("dronelevel", (float) level);
            v->set ("gain", 1.0f);
            v->set ("gate", 1.0f);
            v->render (sampleAt (0.5), 256);
            out[level] = v->left;
        }
        drones[note] = difference (out[0], out[1]); // 0.4 gain e lowpass(drones)
    }
    double worst = 0.0;
    for (size_t i = 0; i < drones[0].size(); ++i)
        worst = std::max (worst, (double) std::fabs (drones[0][i] - drones[1][i]));
    EXPECT_LT (worst, 1e-5);
    // Dividing by 0.4 undoes the output factor (gain is 1), so the peak can be held against the
    // bound on the drones' sum. The lower limit keeps silence from passing.
    const float peak = peakAbs (drones[0], 0, drones[0].size()) / 0.4f;
    EXPECT_GT (peak, 0.3f);
    EXPECT_LT (peak, 0.63f * 1.15f); // the sum's bound, with the lowpass's small overshoot
}

TEST (WindVibrato, ARateOfZeroFromAClearGivesAnExactPitch)
{
    // No test step sets freq, so the last column must equal each design's default pitch.
    struct Row { const char* design; const char* rateControl; const char* depthControl; float depth, freq; };
    const Row rows[] = { { "pan_flute", "vibrate", "vibrato", 0.03f, 523.0f }, { "ney", "vibrate", "vibrato", 0.03f, 392.0f },
                         { "shakuhachi", "vibrate", "vibrato", 0.03f, 440.0f }, { "zurna", "vibrate", "vibrato", 0.025f, 440.0f },
                         { "harmonica", "vibrate", "vibrato", 0.02f, 330.0f }, { "duduk", "cryrate", "cry", 0.04f, 220.0f } };
    for (const auto& r : rows)
    {
        auto v = windVoice (r.design, rate);
        // With the rate at 0 the vibrato's phase stays where the clear left it, at a sine of zero,
        // so even full depth must not shift the pitch. A phase stuck at its crest would move
        // pan_flute by 0.03 * 523 = 15.7 Hz against a tolerance of 0.02 Hz.
        v->set (r.rateControl, 0.0f);
        v->set (r.depthControl, r.depth);
        // The list covers every design in the table, and hasControl skips what a design lacks. The
        // ney's breath goes to 0.1, the floor of that control, where the others get 0.
        for (const char* quiet : { "breath", "chiff", "muraiki", "grace", "scoop", "beat" })
            if (v->hasControl (quiet))
                v->set (quiet, std::string (r.design) == "ney" && std::string (quiet) == "breath" ? 0.1f : 0.0f);
        v->set ("gate", 1.0f);
        v->render (rate, 256);
        EXPECT_NEAR (peakFrequency (v->left, sampleAt (0.3), sampleAt (1.0), rate, r.freq * 0.95, r.freq * 1.05),
                     r.freq, 0.02) << r.design;
    }
}

TEST (Bandoneon, MusetteZeroIsOneSteadyReedAndTheReedControlSetsTheLowpass)
{
    EXPECT_EQ (fg_bandoneon::Bandoneon::reedCutoff (0.0f), 1500.0f);
    EXPECT_EQ (fg_bandoneon::Bandoneon::reedCutoff (1.0f), 6500.0f);

    // Level over 20 ms windows of a held note: steady with musette 0 and the
    // tremolo stopped, beating at 2 musette freq otherwise.
    auto spread = [] (float musette)
    {
        auto v = windVoice ("bandoneon", rate);
        v->set ("musette", musette);
        v->set ("bellows", 0.3f);
        // The bellows depth stays at 0.3; stopping its rate is what removes the tremolo from the
        // measurement.
        v->set ("bellowsrate", 0.0f);
        v->set ("chiff", 0.0f);
        v->set ("freq", 250.0f); // 20 ms windows hold whole periods
        v->set ("gate", 1.0f);
        v->render (rate, 256);
        double lo = 1e9, hi = 0.0;
        // Starts after the attack. With musette 0.02 the beat is 2 * 0.02 * 250 = 10 Hz, so one
        // beat spans five windows and the range holds six of them, enough to meet both the loudest
        // and the quietest moment.
        for (double t = 0.3; t < 0.95; t += 0.02)
        {
            const double r = rms (v->left, sampleAt (t), sampleAt (t + 0.02));
            lo = std::min (lo, r);
            hi = std::max (hi, r);
        }
        // 0 for a perfectly steady level; 0.1 means that the loudest window is 10 % above the
        // quietest.
        return hi / lo - 1.0;
    };
    EXPECT_LT (spread (0.0f), 0.01);
    EXPECT_GT (spread (0.02f), 0.1);
}

TEST (Accordion, AHeldNoteSettlesWithoutOffset)
{
    auto v = windVoice ("accordion", rate);
    v->set ("gate", 1.0f);
    v->render (rate, 256);
    // The initial value 0.0 makes the sum run in double. With a float start, the rounding over
    // 24000 samples could rival the small offset being looked for.
    const double mean = std::accumulate (v->left.begin() + (long) sampleAt (0.5),
                                         v->left.end(), 0.0) / (double) (v->left.size() - sampleAt (0.5));
    EXPECT_LT (std::fabs (mean), 0.01 * rms (v->left, sampleAt (0.5), v->left.size()));
    EXPECT_GT (rms (v->left, sampleAt (0.5), v->left.size()), 0.02);
}

TEST (Zurna, HardBuzzStaysBoundedAndSaturates)
{
    double fundamental[2];
    for (int hard = 0; hard < 2; ++hard)
    {
        auto v = windVoice ("zurna", rate);
        v->set ("buzz", hard ? 4.0f : 1.0f);
        v->set ("vibrato", 0.0f);
        v->set ("gain", 1.0f);
        v->set ("gate", 1.0f);
        v->render (rate, 256);
        // The limit comes to about 1.05, the same for both drives, so raising buzz must not raise
        // the ceiling.
        EXPECT_LT (peakAbs (v->left, 0, v->left.size()), 0.45f * (1.54f + 0.4f) * 1.2f);
        fundamental[hard] = amplitudeAt (v->left, sampleAt (0.3), sampleAt (1.0), rate, 440.0);
    }
    // Four times the drive, far less than four times the fundamental.
    EXPECT_LT (fundamental[1], 2.5 * fundamental[0]);
    // The fundamental still has to grow, so the ratio must lie between 1 and 2.5, where a linear
    // stage would give 4.
    EXPECT_GT (fundamental[1], fundamental[0]);
}

TEST (Tuba, AShortNoteKeepsItsWholePuff)
{
    std::vector<float> out[2];
    for (int puff = 0; puff < 2; ++puff)
    {
        auto v = windVoice ("tuba", rate);
        v->set ("breath", puff ? 1.0f : 0.0f);
        v->set ("gate", 1.0f);
        // The gate falls after 20 ms, well before the 52 ms puff is over. The noise window from 35
        // to 50 ms therefore lies wholly after the gate, and a puff cut off by the release would
        // leave it almost empty.
        v->render (sampleAt (0.02), 48);
        v->set ("gate", 0.0f);
        v->render (sampleAt (0.3), 48);
        out[puff] = v->left;
    }
    const auto noise = difference (out[1], out[0]);
    EXPECT_GT (rms (noise, sampleAt (0.035), sampleAt (0.05)), 1e-4) << "the puff runs its 52 ms past the gate";
    EXPECT_LT (rms (noise, sampleAt (0.15), sampleAt (0.3)), 1e-6);
}

TEST (Ney, GraceDipStartsTheNoteLowAndRisesBackIn50Milliseconds)
{
    // Breath 0 (below the control's floor, which only the host enforces)
    // leaves the partials alone. At 2 kHz, 1..6 ms after the edge the dip
    // averages 0.095 of the pitch (from 0.1 at 1 ms).
    for (float grace : { 0.1f, 0.0f })
    {
        auto v = windVoice ("ney", rate);
        v->set ("breath", 0.0f);
        v->set ("vibrato", 0.0f);
        v->set ("freq", 2000.0f);
        v->set ("grace", grace);
        v->set ("gate", 1.0f);
        v->render (sampleAt (0.2), 64);
        const double early = zeroCrossingFrequency (v->left, sampleAt (0.001), sampleAt (0.006), rate);
        // Grace 0.1 gives 1200 log2(0.905) = -172.8 cents. Grace 0 gives 0, which shows that the
        // early drop comes from this control and not from the attack.
        EXPECT_NEAR (centsBetween (2000.0, early), 1200.0 * std::log2 (1.0 - grace * 0.95), 6.0) << grace;
        EXPECT_NEAR (centsBetween (2000.0, zeroCrossingFrequency (v->left, sampleAt (0.06), sampleAt (0.2), rate)), 0.0, 1.0) << grace;
    }
    EXPECT_NEAR (1200.0 * std::log2 (0.9), -182.4, 0.1); // the bottom of the dip at grace 0.1
}

TEST (Duduk, TheCryReachesFullDepthOnly04SecondsAfterTheAttack)
{
    auto v = windVoice ("duduk", rate);
    v->set ("breath", 0.0f);
    v->set ("scoop", 0.0f);
    v->set ("cry", 0.04f);
    v->set ("cryrate", 7.0f);
    v->set ("freq", 500.0f);
    v->set ("gate", 1.0f);
    v->render (sampleAt (0.7), 64);
    // Crests of the 7 Hz cry, (k + 1/4) / 7 s after the clear, with the depth
    // envelope at t / 0.4 s up to 1.
    for (int k = 1; k <= 4; ++k)
    {
        // The first two crests fall inside the 0.4 s ramp: k = 1 is at 0.179 s with depth 0.446, a
        // ratio of 1.018, and k = 2 at 0.321 s gives 1.032. The last two come after it and must
        // reach the full 1.04.
        const double t = (k + 0.25) / 7.0;
        const double depth = std::min (1.0, t / 0.4);
        // 10 ms is about five cycles of the tone but a small part of the cry's 143 ms period, so
        // the average stays close to the crest.
        const double hz = zeroCrossingFrequency (v->left, sampleAt (t - 0.005), sampleAt (t + 0.005), rate);
        EXPECT_NEAR (hz / 500.0, 1.0 + 0.04 * depth, 0.003) << t;
    }
}

TEST (Tuba, TheAttackIsAlmostASineWhileTheHeldNoteIsBrassy)
{
    // With a slow attack the saw's share (0.48 E2 against the sine's 0.52)
    // is small for the first tens of milliseconds.
    auto v = windVoice ("tuba", rate);
    v->set ("attack", 0.15f);
    v->set ("bark", 1.0f);
    v->set ("gain", 1.0f);
    v->set ("breath", 0.0f);
    v->set ("freq", 200.0f);
    v->set ("gate", 1.0f);
    v->render (sampleAt (0.6), 64);
    // A sine has no second harmonic, so this ratio measures the saw's share without depending on
    // how far the attack has raised the level.
    auto secondOverFirst = [&] (double from, double to, double hz)
    { return amplitudeAt (v->left, sampleAt (from), sampleAt (to), rate, 2.0 * hz) / amplitudeAt (v->left, sampleAt (from), sampleAt (to), rate, hz); };
    // Early in the attack the pitch still sits a little below the note, so the two partials are
    // read at 197 and 394 Hz.
    const double early = secondOverFirst (0.02, 0.06, 200.0 * 0.985);
    const double held = secondOverFirst (0.4, 0.6, 200.0);
    EXPECT_LT (early, 0.6 * held);
    EXPECT_GT (held, 0.05);
}
