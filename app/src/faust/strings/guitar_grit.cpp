/*
 * Renders a plucked string as a noise burst circulating in a filtered delay line, then drives it
 * through one saturator, a midrange boost, a top cut and a low cut. tuning derives the loop
 * cutoff, delay and drive from the controls once per block, so a gate change reaches the loop at a
 * block boundary. The string and filter state persists between blocks until clearState.
 */
#include "faust/strings/guitar_grit.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_guitar_grit
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> GuitarGrit::metadataEntries() { return strings::guitar_gritMetadata(); }

void GuitarGrit::computeConstants()
{
    pluckShape = strings::ArShape::of (0.001f, 0.009f, fs);
    const float piOverRate = blocks::pi / fs;
    midPush = blocks::resonBandpass (std::tan (piOverRate * 2900.0f), 0.625f, 3.0f); // Q 1.6
    topCut = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * 5500.0f), blocks::sqrt2);
    lowCut = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 75.0f));
    rampStep = blocks::retriggerRampStep (fs);
}

void GuitarGrit::clearState()
{
    gate = {};
    noise = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    saturator = {};
    mid = {};
    topFilter = {};
    lowFilter = {};
    velocity = {};
}

// At damp 7000 the cutoff falls to 700 Hz once the gate is off. A 110 Hz note at 48 kHz gets a
// delay of 434.36 samples, and drive 0.75 gives a pre-gain of 9.75.
GuitarGrit::Tuning GuitarGrit::tuning() const noexcept
{
    // A gate that has fallen darkens the loop to a tenth of its cutoff.
    return { zones[C::damp] * std::max (zones[C::gate], 0.1f), fs / zones[C::freq] - 2.0f,
             1.5f + 11.0f * zones[C::drive] };
}

void GuitarGrit::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float sustain = zones[C::sustain];
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi / fs * t.loopCutoff));
    const auto weights = blocks::lagrange5Weights (t.stringDelay);

    velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        line.write (noise.next() * pluckShape (gate) + sustain * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        // Held for the next sample's feedback, which adds one sample to the loop beyond the line
        // itself.
        previous = y;
        const float s = saturator.saturate (t.preGain * y);
        // Adding the resonance to the untouched signal lifts the region around 2900 Hz and keeps
        // the rest.
        const float pushed = s + mid.process (s, midPush);
        const float out = 0.16408f * velocity.next (rampStep) * lowFilter.highpass (topFilter.lowpass (pushed, topCut, topCut.invA0), lowCut);
        velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_guitar_grit
