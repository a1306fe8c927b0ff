/*
 * Renders a bass note from one noise source and one gate. The noise feeds both a filtered click
 * and the burst that starts a delay-line string; the string's output also drives three resonators.
 * String, resonators, a sine at the note and the click are summed under one envelope, then
 * lowpassed and scaled by the velocity. Filters, phase and delay line carry over between blocks,
 * while the controls are read once at the start of each block.
 */
#include "faust/strings/upright_bass.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_upright_bass
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> UprightBass::metadataEntries() { return strings::upright_bassMetadata(); }

// render() fetches the sine table without building it, so this has to run first.
void UprightBass::classInit() { blocks::ensureSineTable(); }

void UprightBass::computeConstants()
{
    clickShape = strings::ArShape::of (0.0003f, 0.015f, fs);
    burstShape = strings::ArShape::of (0.0004f, 0.006f, fs);
    const float piOverRate = blocks::pi / fs;
    clickHighpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 700.0f));
    clickLowpass = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * 3200.0f), blocks::sqrt2);
    loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 2400.0f));
    // The second argument is 1/Q, so 0.11111111 stands for Q 9.
    resonances = { blocks::resonBandpass (std::tan (piOverRate * 75.0f), 0.11111111f, 1.0f), // Q 9
                   blocks::resonBandpass (std::tan (piOverRate * 140.0f), 0.14285715f, 0.95f), // Q 7
                   blocks::resonBandpass (std::tan (piOverRate * 240.0f), 0.2f, 0.65f) }; // Q 5
    outputLowpass = blocks::butterworth3 (1.0f / std::tan (piOverRate * 2700.0f));
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
}

// running goes back to 0 together with sinePhase, so the next sample counts as a first one for
// advancePhase().
void UprightBass::clearState()
{
    gate = {};
    noise = {};
    clickHigh = {};
    clickLow = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    body = {};
    sinePhase = 0.0f;
    running = 0.0f;
    outputFilter = {};
    velocity = {};
    envelopeRamp = {};
}

void UprightBass::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float bodyLevel = zones[C::body];
    const float clickGain = 0.6f * zones[C::click];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float sineIncrement = zones[C::freq] * invRate;
    // The delay is one sample short of the period because previous adds that sample: 55 Hz at 48
    // kHz gives 872.7 - 1 = 871.7.
    const auto weights = blocks::lagrange5Weights (stringDelay());
    // With a sustain of 0 the note fades out over the decay even while the gate stays held.
    const auto shape = blocks::adsrShape (0.003f, zones[C::decay], 0.0f, 0.06f, fs);

    velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = gate.step (gateValue, gateIsOff);
        // One noise value serves the click and the string's burst.
        const float n = noise.next();
        const float click = clickLow.lowpass (clickHigh.highpass (n * clickShape (gate), clickHighpass), clickLowpass,
                                              clickLowpass.invA0)
                            * clickGain;
        // previous is still the read of the sample before; it must be filtered here, ahead of the
        // write, to close the loop.
        const float v = loopFilter.lowpass<blocks::Norm::byDivision> (previous, loopLowpass);
        line.write (n * burstShape (gate) + 0.992f * v);
        const float y = blocks::lagrange5Read<8192> (line, weights);
        line.advance();
        previous = y;
        const float resonant = body[0].process (y, resonances[0]) + body[1].process (y, resonances[1])
                               + body[2].process (y, resonances[2]);
        sinePhase = blocks::advancePhase (sinePhase, sineIncrement, running);
        running = 1.0f;
        // rising marks the sample on which a new note starts, which is where the ramp has to take
        // over from the old level.
        const float env = envelopeRamp.apply (rising, blocks::adsr<blocks::Divide::byLength> (gate, shape), rampStep);
        const float x = env * (bodyLevel * resonant + 0.35f * blocks::sineRead (sine, sinePhase) + y + click);
        const float out = 0.5f * velocity.next (rampStep) * outputFilter.lowpass (x, outputLowpass);
        // Comes after the output is computed, since the velocity ramp follows what the voice has
        // really put out.
        velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_upright_bass
