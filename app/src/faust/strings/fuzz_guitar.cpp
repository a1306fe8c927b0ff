/*
 * Renders a plucked string as a delay line fed by a noise burst and its own filtered output, then
 * distorts it in four cascaded stages. A sine an octave lower joins after the distortion, so it
 * stays clean, and the sum loses some midrange, top and bottom before the velocity scales it.
 * tuning turns the controls into loop settings once per block, and the loop state carries over
 * between blocks.
 */
#include "faust/strings/fuzz_guitar.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_fuzz_guitar
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> FuzzGuitar::metadataEntries() { return strings::fuzz_guitarMetadata(); }

void FuzzGuitar::classInit() { blocks::ensureSineTable(); }

void FuzzGuitar::computeConstants()
{
    pluckShape = strings::ArShape::of (0.001f, 0.012f, fs);
    subShape = strings::ArShape::of (0.002f, 0.5f, fs);
    const float piOverRate = blocks::pi / fs;
    stageLowCut = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 60.0f));
    topCut = blocks::butterworth3 (1.0f / std::tan (piOverRate * 4800.0f));
    const float c = 1.0f / std::tan (piOverRate * 80.0f);
    lowCut = blocks::sectionCoefficients (c, blocks::sqrt2);
    // The highpass needs its own numerator scale, c squared over a0, derived once here because
    // render uses it on each sample.
    lowCutScale = c * c * lowCut.invA0;
    // Only the tangent is kept, since the scoop depth is a control and render completes the
    // coefficients per block.
    scoopTan = std::tan (piOverRate * 650.0f);
    rampStep = blocks::retriggerRampStep (fs);
}

void FuzzGuitar::clearState()
{
    gate = {};
    noise = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    stages = {};
    subPhase = 0.0f;
    running = 0.0f;
    scoopFilter = {};
    topFilter = {};
    lowFilter = {};
    velocity = {};
    subRamp = {};
}

FuzzGuitar::Tuning FuzzGuitar::tuning() const noexcept
{
    // With the gate off the loop cutoff drops from 6500 to 780 Hz. At 48 kHz an 82 Hz note has a
    // period of 585.37 samples and a delay of 583.37; the loop adds delay outside the line, one
    // sample of it through previous. Drive 0.85 gives a stage gain of 17.3.
    return { 6500.0f * std::max (zones[C::gate], 0.12f), fs / zones[C::freq] - 2.0f, 2.0f + 18.0f * zones[C::drive] };
}

void FuzzGuitar::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const Tuning t = tuning();
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float sustain = zones[C::sustain];
    const float subLevel = zones[C::sub];
    const float subIncrement = 0.5f * zones[C::freq] / fs;
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi / fs * t.loopCutoff));
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    const auto scoop = blocks::resonBandpass (scoopTan, 1.1111112f, zones[C::scoop]); // Q 0.9

    velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = gate.step (gateValue, gateIsOff);
        // Sustain is the loss per trip round the loop: 0.9975 at 82 Hz leaves about 0.81 after a
        // second, before the filter's own loss.
        line.write (noise.next() * pluckShape (gate) + sustain * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;

        float u = y;
        // The low cut after each saturator removes any offset before the next stage multiplies the
        // signal again.
        for (auto& stage : stages)
            u = stage.lowCut.highpass (stage.saturator.saturate (t.stageGain * u), stageLowCut);

        subPhase = blocks::advancePhase (subPhase, subIncrement, running);
        running = 1.0f;
        const float sum = u + blocks::sineRead (sine, subPhase) * subLevel * subRamp.apply (rising, subShape (gate), rampStep);
        const float scooped = sum - scoopFilter.process (sum, scoop);
        const float out = 0.22f * velocity.next (rampStep) * lowFilter.highpass (topFilter.lowpass (scooped, topCut), lowCut, lowCutScale);
        velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_fuzz_guitar
