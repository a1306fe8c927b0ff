/*
 * Renders a plucked tone from three sine partials under a shared decay, plus a noise burst rung
 * through a resonance tuned from the note. Both parts are scaled by the velocity and then share
 * one lowpass. Filter coefficients and phase increments are worked out once per block, while
 * phases and ramps carry over. classInit must build the sine table before render reads it.
 */
#include "faust/strings/harp.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_harp
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Harp::metadataEntries() { return strings::harpMetadata(); }

void Harp::classInit() { blocks::ensureSineTable(); }

void Harp::computeConstants()
{
    burstShape = strings::ArShape::of (0.001f, 0.01f, fs);
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

void Harp::clearState()
{
    gate = {};
    noise = {};
    pluckFilter = {};
    phases = {};
    running = 0.0f;
    toneFilter = {};
    velocity = {};
    partialRamp = {};
}

// 4.5 times the note, held below the Nyquist frequency for high notes at low
// rates.
float Harp::pluckResonance() const noexcept { return blocks::belowNyquist (4.5f * zones[C::freq], fs); }

void Harp::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float piOverRate = blocks::pi / fs;
    const auto resonance = blocks::resonBandpass (std::tan (piOverRate * pluckResonance()), 0.4f, zones[C::pluck]); // Q 2.5
    const auto tone = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * zones[C::tone]), blocks::sqrt2);
    // The sustain level is 0, so the partials die away even under a held gate; the 0.2 s release
    // matters when the gate falls first.
    const auto partialShape = blocks::adsrShape (0.002f, zones[C::decay], 0.0f, 0.2f, fs);
    // Cycles per sample: for 440 Hz at 48 kHz about 0.00917, 0.01835 and 0.02747.
    std::array<float, 3> increments;
    for (size_t k = 0; k < 3; ++k)
        increments[k] = partialRatios[k] * freq * invRate;

    velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = gate.step (gateValue, gateIsOff);
        // The burst is shaped before the resonance, which can therefore ring on after the noise
        // has ended.
        const float r = pluckFilter.process (burstShape (gate) * noise.next(), resonance);
        const float level = partialRamp.apply (rising, blocks::adsr<blocks::Divide::byLength> (gate, partialShape), rampStep);
        std::array<float, 3> s;
        for (size_t k = 0; k < 3; ++k)
        {
            phases[k] = blocks::advancePhase (phases[k], increments[k], running);
            s[k] = blocks::sineRead (sine, phases[k]);
        }
        // Raised after the inner loop, so the three partials share the same start flag; raising it
        // inside would start the first one differently from the others.
        running = 1.0f;
        const float x = velocity.next (rampStep) * (r + level * (s[0] + 0.3f * s[1] + 0.12f * s[2]));
        const float out = 0.608f * toneFilter.lowpass (x, tone, tone.invA0);
        velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_harp
