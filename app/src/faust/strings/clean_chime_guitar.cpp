/*
 * Plays two slightly detuned strings from one noise burst, then blends their sum with a copy whose
 * delay is swept by a slow sine. The strings keep separate lines and filter memories but share the
 * excitation and loop coefficients. classInit has to come before render, which reads the sine
 * table.
 */
#include "faust/strings/clean_chime_guitar.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_clean_chime_guitar
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> CleanChimeGuitar::metadataEntries()
{
    return strings::clean_chime_guitarMetadata();
}

void CleanChimeGuitar::classInit() { blocks::ensureSineTable(); }

void CleanChimeGuitar::computeConstants()
{
    mainShape = strings::ArShape::of (0.0006f, 0.01f, fs);
    clickShape = strings::ArShape::of (0.0002f, 0.004f, fs);
    const float piOverRate = blocks::pi / fs;
    burstHighpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 160.0f));
    loopHighpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 100.0f));
    tone = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 11000.0f));
    lfoIncrement = 0.45f / fs;
}

void CleanChimeGuitar::clearState()
{
    gate = {};
    noise = {};
    burstFilter = {};
    toneFilter = {};
    sharp.clear();
    plain.clear();
    chorusLine.clear();
    lfoPhase = 0.0f;
    running = 0.0f;
}

CleanChimeGuitar::Tuning CleanChimeGuitar::tuning() const noexcept
{
    const float f = zones[C::freq];
    const float c = zones[C::chorus];
    // Chorus sharpens one string by up to 0.4 percent. At 48000 Hz, 200 Hz and chorus 0.5 the
    // delays are 48000 / 200.4 - 1 = 238.5 and 239 samples; the 1 taken off is the sample that
    // previous adds.
    return { fs / (f * (1.0f + 0.004f * c)) - 1.0f, fs / f - 1.0f };
}

void CleanChimeGuitar::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const Tuning t = tuning();
    const float c = zones[C::chorus];
    const float sustain = zones[C::sustain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float mix = 0.45f * c;
    const float depth = 1.0f + 5.0f * c;
    const float level = 0.55f * zones[C::gain];
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi / fs * zones[C::damp]));
    const auto sharpWeights = blocks::lagrange5Weights (t.sharpDelay);
    const auto plainWeights = blocks::lagrange5Weights (t.delay);

    auto stringStep = [&] (String& s, const blocks::Lagrange5& w, float excitation) noexcept {
        // The low-pass makes high partials fade sooner, and the high-pass stops a constant offset
        // from circulating in the loop.
        const float loop = s.highpass.highpass (s.lowpass.lowpass (s.previous, loopLowpass), loopHighpass);
        s.line.write (excitation + sustain * loop);
        const float y = blocks::lagrange5Read<4096> (s.line, w);
        s.line.advance();
        s.previous = y;
        return y;
    };

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * (mainShape (gate) + 0.4f * clickShape (gate));
        const float excitation = burstFilter.highpass (pluck, burstHighpass);
        const float x = stringStep (sharp, sharpWeights, excitation) + stringStep (plain, plainWeights, excitation);
        chorusLine.write (x);
        lfoPhase = blocks::advancePhase (lfoPhase, lfoIncrement, running);
        // Raised after the phase has advanced, so just the first sample after clearState sees 0.
        running = 1.0f;
        const float lfo = blocks::sineRead (sine, lfoPhase);
        // At full chorus the delay sweeps from 16 to 28 samples. At zero it still moves by 1
        // either way, but mix is then 0 and the copy is unheard.
        const float delayed = blocks::lagrange5<2048> (chorusLine, 22.0f + depth * lfo);
        chorusLine.advance();
        // The 0.5 makes up for adding two strings, which are identical when chorus is 0.
        const float out = level * toneFilter.lowpass (0.5f * ((1.0f - mix) * x + mix * delayed), tone);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_clean_chime_guitar
