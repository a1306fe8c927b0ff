// Worked examples of the string voices built on oscillators: pluck, harp,
// harpsichord, upright bass, erhu, fiddle and the two string sections.
#include "StringProbe.h"

#include "faust/strings/erhu.h"
#include "faust/strings/fiddle.h"
#include "faust/strings/harp.h"
#include "faust/strings/harpsichord.h"
#include "faust/strings/pluck.h"
#include "faust/strings/strings_disco.h"
#include "faust/strings/upright_bass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace mivodaw::test;

namespace
{
// The strongest line between the bounds, over the held part of a render.
double lineNear (const std::vector<float>& x, size_t from, double hz, double halfWidth, int rate = 48000)
{
    // The window must leave out neighbouring lines, or the stronger neighbour is returned instead.
    // Callers allow an error far smaller than halfWidth, so a result at the window's edge fails.
    return peakFrequency (x, from, x.size(), rate, hz - halfWidth, hz + halfWidth);
}
} // namespace

TEST (Pluck, SpreadZeroPlaysTheCentreOscillatorAlone)
{
    // At 2 kHz the pair sits 8 Hz either side of the centre; with spread 0
    // its lines are gone, with the default spread they are there.
    auto render = [] (float spread) {
        // Each call starts a new voice, so the two renders differ in spread alone. Drift and pick
        // are 0 to keep note variation and the pick out of the measured lines.
        auto v = stringVoice ("pluck", 48000);
        setControls (v, { { "spread", spread }, { "freq", 2000.0f }, { "drift", 0.0f }, { "decay", 2.0f },
                          { "pick", 0.0f }, { "gate", 1.0f } });
        v.render (48000, 128);
        return v.left;
    };
    const auto alone = render (0.0f), pair = render (0.5f);
    const double centreAlone = amplitudeAt (alone, 0, 48000, 48000, 2000.0);
    // The side lines lie at 2008.1 Hz and 1991.94 Hz, and a one-second render separates them
    // easily from the centre. The limits are relative to the centre amplitude, so overall level
    // does not matter.
    EXPECT_LT (amplitudeAt (alone, 0, 48000, 48000, 2000.0 * 1.00405), 0.02 * centreAlone);
    EXPECT_LT (amplitudeAt (alone, 0, 48000, 48000, 2000.0 * 0.99597), 0.02 * centreAlone);
    // Shows that the pair really sits at the measured frequency; without it the two checks above
    // could pass by looking in the wrong place.
    EXPECT_GT (amplitudeAt (pair, 0, 48000, 48000, 2000.0 * 1.00405), 0.2 * amplitudeAt (pair, 0, 48000, 48000, 2000.0));
}

TEST (Pluck, AFirstEdgeOnTheFirstSampleDrawsTheGeneratorsFirstValue)
{
    auto v = stringVoice ("pluck", 48000);
    v.set ("gate", 1.0f);
    v.render (1, 1);
    // The product is about 5.75e-6. Rendering a single sample reads the held value right at the
    // edge.
    EXPECT_EQ (designOf<fg_pluck::Pluck> (v).heldRandom(), 12345.0f * 4.656613e-10f);
    // The next note draws whatever the generator gives at its edge.
    v.set ("gate", 0.0f);
    // The gate has to be rendered low before it rises again, or the design would see one long note
    // and draw no new value.
    v.render (10, 10);
    v.set ("gate", 1.0f);
    v.render (1, 1);
    EXPECT_NE (designOf<fg_pluck::Pluck> (v).heldRandom(), 12345.0f * 4.656613e-10f);
}

TEST (Pluck, DriftZeroRemovesTheVariationBetweenNotes)
{
    for (float drift : { 0.0f, 2.0f })
    {
        auto v = stringVoice ("pluck", 48000);
        setControls (v, { { "drift", drift }, { "gate", 1.0f } });
        std::vector<float> cutoffs;
        for (int note = 0; note < 3; ++note)
        {
            v.render (480, 32);
            // Read while the note is held, 10 ms in, at the same point of every note, so the
            // envelope cannot account for a difference.
            cutoffs.push_back (designOf<fg_pluck::Pluck> (v).lastCutoff());
            v.set ("gate", 0.0f);
            v.render (32, 32);
            // Raises the gate for the next pass; the first note got its gate from setControls
            // above. The 32 low samples in between are what make this an edge.
            v.set ("gate", 1.0f);
        }
        if (drift == 0.0f)
            EXPECT_TRUE (cutoffs[0] == cutoffs[1] && cutoffs[1] == cutoffs[2]);
        else
            EXPECT_FALSE (cutoffs[0] == cutoffs[1] && cutoffs[1] == cutoffs[2]);
    }
}

TEST (Pluck, TheCutoffStopsAtEighteenKilohertzAndBelowTheNyquistFrequency)
{
    // The bounds equal the smaller of 18000 and 0.45 times the rate: 44100 would allow 19845 and
    // stops at 18000, while 32000 gives 14400.
    for (const auto& [rate, bound] : { std::pair { 48000, 18000.0f }, { 44100, 18000.0f }, { 32000, 14400.0f } })
    {
        auto v = stringVoice ("pluck", rate);
        setControls (v, { { "freq", 4000.0f }, { "color", 12.0f }, { "drift", 0.0f }, { "gate", 1.0f } });
        v.render (64, 64);
        EXPECT_EQ (designOf<fg_pluck::Pluck> (v).lastCutoff(), bound) << rate;
    }
}

TEST (Harp, ThreeSlightlyStretchedPartials)
{
    auto v = stringVoice ("harp", 48000);
    setControls (v, { { "freq", 440.0f }, { "pluck", 0.0f }, { "decay", 2.5f }, { "tone", 10000.0f }, { "gate", 1.0f } });
    v.render (72000, 128);
    // The partials are 1, 2.002 and 2.997 times the note. Exact harmonics would lie at 880 and
    // 1320 Hz, well outside the 0.05 Hz tolerance. The first 50 ms are skipped to keep the attack
    // out.
    EXPECT_NEAR (lineNear (v.left, 2400, 440.0, 5.0), 440.0, 0.05);
    EXPECT_NEAR (lineNear (v.left, 2400, 880.88, 5.0), 880.88, 0.05);
    EXPECT_NEAR (lineNear (v.left, 2400, 1318.68, 5.0), 1318.68, 0.05);

    // The pluck resonance follows the note, held below the Nyquist frequency.
    v.set ("freq", 1000.0f);
    // 4.5 times the note gives 4500. At 12543 Hz the same factor would give about 56444, so the
    // limit of 0.45 times the rate, 21600, applies. The value follows the control without a render
    // in between.
    EXPECT_FLOAT_EQ (designOf<fg_harp::Harp> (v).pluckResonance(), 4500.0f);
    v.set ("freq", 12543.0f);
    EXPECT_FLOAT_EQ (designOf<fg_harp::Harp> (v).pluckResonance(), 21600.0f);
}

TEST (Harp, ANoteHeldPastItsDecayIsSilentBeforeTheRelease)
{
    auto v = stringVoice ("harp", 48000);
    setControls (v, { { "decay", 0.2f }, { "gate", 1.0f } });
    v.render (24000, 128);
    EXPECT_GT (peakAbs (v.left, 0, 4800), 0.05f);
    // The gate stays up throughout, so the silence from 0.3 s on comes from the 0.2 s decay and
    // not from a release.
    EXPECT_LT (peakAbs (v.left, 14400, 24000), 1.0e-6f);
}

TEST (Harpsichord, StretchedPartialsTheSquareAndTheFallingCutoff)
{
    auto v = stringVoice ("harpsichord", 48000);
    setControls (v, { { "freq", 440.0f }, { "decay", 6.0f }, { "pluck", 0.0f }, { "gate", 1.0f } });
    // One millisecond and no more, because the cutoff starts to fall after the attack and the
    // getter reports the latest value.
    v.render (48, 48);
    auto& design = designOf<fg_harpsichord::Harpsichord> (v);
    EXPECT_NEAR (design.lastCutoff(), 2600.0f + 880.0f + 6800.0f, 1.0f); // 10280 Hz at the top of the attack
    // Output accumulates, so this completes two seconds of the same note, long enough to measure
    // lines to 0.05 Hz.
    v.render (96000 - 48, 128);
    for (double hz : { 440.0, 881.32, 1758.68 })
        EXPECT_NEAR (lineNear (v.left, 4800, hz, 3.0), hz, 0.05) << hz;
    // The fifth partial sits 4.4 Hz above the square's fifth harmonic.
    EXPECT_NEAR (lineNear (v.left, 4800, 2204.4, 1.6), 2204.4, 0.1);
    EXPECT_NEAR (lineNear (v.left, 4800, 2200.0, 1.6), 2200.0, 0.1);

    // Held to the end of its decay the cutoff is down at 2600 + 2 freq.
    auto shortNote = stringVoice ("harpsichord", 48000);
    setControls (shortNote, { { "freq", 440.0f }, { "decay", 0.5f }, { "gate", 1.0f } });
    shortNote.render (48000, 128);
    // Exact equality is possible because the envelope has reached 0 and leaves 2600 + 2 x 440.
    EXPECT_EQ (designOf<fg_harpsichord::Harpsichord> (shortNote).lastCutoff(), 3480.0f);
    EXPECT_LT (peakAbs (shortNote.left, 26400, 48000), 1.0e-6f);

    // Below 23.44895 Hz the square holds there; the partials follow the note.
    v.set ("freq", 15.0f);
    EXPECT_EQ (design.squareFrequency(), 23.44895f);
    // 48000 / 23.44895 is a period of 2047 samples, so the half period stops growing at about
    // 1023.5 however low the note goes.
    EXPECT_NEAR (design.squareHalfPeriod(), 0.5f * 48000.0f / 23.44895f, 1.0e-3f);
}

TEST (UprightBass, TheStringDelayAndAGainThatScalesOnly)
{
    auto v = stringVoice ("upright_bass", 48000);
    v.set ("freq", 55.0f);
    // One period is 48000 / 55 = 872.73 samples, and the delay is one sample less.
    EXPECT_NEAR (designOf<fg_upright_bass::UprightBass> (v).stringDelay(), 871.73f, 0.01f);

    auto render = [] (float gain) {
        auto v = stringVoice ("upright_bass", 48000);
        setControls (v, { { "gain", gain }, { "gate", 1.0f } });
        v.render (24000, 128);
        return v.left;
    };
    const auto full = render (1.0f), half = render (0.5f);
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ (half[i], 0.5f * full[i]) << i;
    // The render sets no freq, so 55 Hz is the design's default. The search from 40 to 70 Hz
    // leaves out the octaves at 27.5 and 110 Hz.
    EXPECT_NEAR (autocorrelationPitch (full, 4800, 9600, 48000, 40.0, 70.0), 55.0, 0.5);
}

TEST (UprightBass, ClickZeroKeepsTheStringsOwnBurst)
{
    auto render = [] (float click, float body) {
        auto v = stringVoice ("upright_bass", 48000);
        setControls (v, { { "click", click }, { "body", body }, { "gate", 1.0f } });
        v.render (9600, 128);
        return v.left;
    };
    // Click and body are both 0, so the remaining level comes from the string and the burst that
    // excites it.
    EXPECT_GT (rms (render (0.0f, 0.0f), 0, 9600), 0.01);
    EXPECT_NE (render (0.0f, 0.6f), render (0.5f, 0.6f));
}

TEST (Erhu, TheBowBandFollowsTheNoteWithinItsEdges)
{
    auto v = stringVoice ("erhu", 48000);
    auto& design = designOf<fg_erhu::Erhu> (v);
    v.set ("freq", 3000.0f);
    // The band runs from half the note to four times the note. Here 4 x 3000 = 12000 is cut to
    // 8000; at 293 Hz neither edge is limited; at 50 Hz the lower edge would be 25 and is raised
    // to 60.
    EXPECT_EQ (design.tuning().bowLow, 1500.0f);
    EXPECT_EQ (design.tuning().bowHigh, 8000.0f);
    v.set ("freq", 293.0f);
    EXPECT_EQ (design.tuning().bowLow, 146.5f);
    EXPECT_EQ (design.tuning().bowHigh, 1172.0f);
    v.set ("freq", 50.0f);
    EXPECT_EQ (design.tuning().bowLow, 60.0f);
    // Below 16 kHz the band and the filters stay under the Nyquist frequency.
    auto slow = stringVoice ("erhu", 8000);
    slow.set ("freq", 3000.0f);
    const auto t = designOf<fg_erhu::Erhu> (slow).tuning();
    for (float hz : { t.bowLow, t.bowHigh, t.bright, t.formant })
        EXPECT_LE (hz, 3600.0f);
}

TEST (Erhu, OnlyTheBowCanSoundOnTheFirstSample)
{
    for (float bow : { 0.0f, 1.0f })
    {
        auto v = stringVoice ("erhu", 48000);
        setControls (v, { { "bow", bow }, { "gate", 1.0f } });
        v.render (1, 1);
        if (bow == 0.0f)
            EXPECT_EQ (v.left[0], 0.0f);
        else
            EXPECT_NE (v.left[0], 0.0f);
    }
}

TEST (Erhu, TheVibratoFadesInAndReleasesWithTheGate)
{
    auto v = stringVoice ("erhu", 48000);
    v.set ("gate", 1.0f);
    v.render (7200, 64);
    auto& design = designOf<fg_erhu::Erhu> (v);
    EXPECT_NEAR (design.lastVibratoDepth(), 0.5f, 1.0e-3f); // halfway through its 0.3 s
    // Brings the held time to 0.35 s, past the end of the fade, where the depth must stop at
    // exactly 1.
    v.render (9600, 64);
    EXPECT_EQ (design.lastVibratoDepth(), 1.0f);
    v.set ("gate", 0.0f);
    v.render (2400, 64);
    EXPECT_NEAR (design.lastVibratoDepth(), 0.5f, 1.0e-3f); // falls by 1 per 0.1 s
    // The amplitude is exactly 0 once the release (0.2 s) is over.
    v.clearOutput();
    // The release takes 9600 samples and 2400 of them went by before the output was cleared, so it
    // ends after 7200 more. The check starts at index 7201, just beyond that.
    v.render (7200 + 2, 64);
    for (size_t i = 7200 + 1; i < v.left.size(); ++i)
        ASSERT_EQ (v.left[i], 0.0f) << i;
}

TEST (Erhu, WithoutVibratoThePitchIsSteady)
{
    auto v = stringVoice ("erhu", 48000);
    setControls (v, { { "vibrato", 0.0f }, { "bow", 0.0f }, { "freq", 293.0f }, { "gate", 1.0f } });
    v.render (96000, 128);
    // Skips the first half second and measures the remaining 1.5 s, where any leftover pitch
    // movement would blur or shift the line.
    EXPECT_NEAR (lineNear (v.left, 24000, 293.0, 4.0), 293.0, 0.05);
}

TEST (Fiddle, AnEarlyReleaseTakesTheVibratoDownFromWhereItWas)
{
    auto v = stringVoice ("fiddle", 48000);
    v.set ("gate", 1.0f);
    v.render (4800, 64);
    auto& design = designOf<fg_fiddle::Fiddle> (v);
    const float reached = design.lastVibratoDepth();
    EXPECT_NEAR (reached, 0.29f, 0.01f);
    v.set ("gate", 0.0f);
    int samples = 0;
    do
    {
        // One sample at a time, since the getter gives just the latest depth. A fall of 1 per 0.1
        // s takes 0.29 down in 29 ms, about 1392 samples; the 48000 limit ends the loop if the
        // depth never reaches 0.
        v.render (1, 1);
        ++samples;
    } while (design.lastVibratoDepth() > 0.0f && samples < 48000);
    EXPECT_NEAR (samples / 48.0, 29.0, 1.0); // about 29 ms
}

TEST (StringsDisco, TheEnsembleAroundTwoHundredTwentyHertz)
{
    using fg_strings_disco::StringsDisco;
    const std::array<float, 5> expected { 110.33f, 109.67f, 220.88f, 220.0f, 219.12f };
    for (size_t v = 0; v < 5; ++v)
        EXPECT_NEAR (StringsDisco::ratios[v] * 220.0f, expected[v], 0.005f);

    // Eight seconds resolve lines 0.66 Hz apart; without lush the chorus
    // taps do not move the pitch.
    auto v = stringVoice ("strings_disco", 48000);
    setControls (v, { { "freq", 220.0f }, { "lush", 0.0f }, { "gate", 1.0f } });
    v.render (8 * 48000, 256);
    for (double hz : { 110.33, 109.67 })
        EXPECT_NEAR (lineNear (v.left, 0, hz, 0.25), hz, 0.05) << hz;
    for (double hz : { 220.88, 220.0, 219.12 })
        EXPECT_NEAR (lineNear (v.left, 0, hz, 0.35), hz, 0.05) << hz;
}

TEST (StringsDisco, TheTapsAndTheirReachOfTheLine)
{
    auto fast = stringVoice ("strings_disco", 192000);
    setControls (fast, { { "lush", 0.0f }, { "gate", 1.0f } });
    fast.render (1, 1);
    // The 23 ms tap asks 4416 samples at 192 kHz; the line reads it at 4096.
    EXPECT_FLOAT_EQ (designOf<fg_strings_disco::StringsDisco> (fast).lastTapDelays()[0], 4416.0f);
    EXPECT_EQ (fast.left[0], 0.0f); // every oscillator and both chorus values start at 0

    auto wide = stringVoice ("strings_disco", 48000);
    setControls (wide, { { "lush", 0.01f }, { "gate", 1.0f } });
    float longest = 0.0f;
    for (int i = 0; i < 96000; i += 64)
    {
        wide.render (64, 64);
        // The delay sweeps and the getter holds one value, so the maximum is gathered every 64
        // samples over two seconds. The expected 1584 is 23 ms (1104 samples) plus the 10 ms set
        // by lush (480); the tolerance covers a crest between two polls.
        longest = std::max (longest, designOf<fg_strings_disco::StringsDisco> (wide).lastTapDelays()[0]);
    }
    EXPECT_NEAR (longest, 1584.0f, 1.0f);
}

TEST (StringsStacc, AHeldNoteSoundsForItsDecayAndNoLonger)
{
    auto v = stringVoice ("strings_stacc", 48000);
    setControls (v, { { "decay", 0.16f }, { "gate", 1.0f } });
    v.render (96000, 128);
    const float loud = peakAbs (v.left, 0, 7680);
    EXPECT_GT (loud, 0.05f);
    // 0.008 + 0.16 s; after that only the filters' tails.
    EXPECT_GT (peakAbs (v.left, 7680, 8064), 1.0e-4f * loud);
    // Allows 960 samples, 20 ms, for the tails to die away. The gate is still up, so the note
    // ended by itself.
    EXPECT_LT (peakAbs (v.left, 8064 + 960, 96000), 1.0e-3f * loud);

    // bite 0 leaves the four oscillators alone.
    auto render = [] (float bite) {
        auto v = stringVoice ("strings_stacc", 48000);
        setControls (v, { { "bite", bite }, { "gate", 1.0f } });
        v.render (4800, 64);
        return v.left;
    };
    // Whole vectors are compared, so one differing sample is enough to show that bite has an
    // effect.
    EXPECT_NE (render (0.0f), render (0.5f));
}
