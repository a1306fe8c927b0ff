/*
 * Synthesises a soft plucked string from a filtered noise burst, a delay loop and three body
 * resonances. Each block, tuning turns the controls into cutoffs and delays, and render then runs
 * burst, comb, lowpass, loop, body and velocity ramp in that order for every sample. The gate
 * reaches the sound through the burst's envelope and does not alter the loop, so a released note
 * rings on.
 */
#include "faust/strings/nylon_guitar.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_nylon_guitar
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> NylonGuitar::metadataEntries() { return strings::nylon_guitarMetadata(); }

void NylonGuitar::computeConstants()
{
    pluckShape = strings::ArShape::of (0.0006f, 0.004f, fs);
    const float piOverRate = blocks::pi / fs;
    bodyHigh = blocks::resonBandpass (std::tan (piOverRate * 420.0f), 0.16666667f, 0.22f); // Q 6
    bodyMid = blocks::resonBandpass (std::tan (piOverRate * 210.0f), 0.2f, 0.32f); // Q 5
    bodyLow = blocks::resonBandpass (std::tan (piOverRate * 100.0f), 0.25f, 0.4f); // Q 4
    rampStep = blocks::retriggerRampStep (fs);
}

void NylonGuitar::clearState()
{
    gate = {};
    noise = {};
    pick.ring.clear();
    pluckFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    resonLow = {};
    resonMid = {};
    resonHigh = {};
    velocity = {};
}

NylonGuitar::Tuning NylonGuitar::tuning() const noexcept
{
    const float f = zones[C::freq];
    const float g = zones[C::gain];
    const float w = zones[C::warmth];
    // The period follows the note held to 70 Hz; the loop lowpass's phase
    // delay at the written note comes off it, so the loop stays one period.
    const float period = std::max (70.0f, f);
    Tuning t;
    // Softer hits are duller as well as quieter: at warmth 0.55, gain 0.8 gives 3130 * 0.92, about
    // 2880 Hz, and gain 0 gives 1878 Hz.
    t.pluckCutoff = (1600.0f + 3400.0f * (1.0f - w)) * (0.6f + 0.4f * g);
    t.loopCutoff = 2200.0f + 3000.0f * (1.0f - w);
    t.pickDelay = strings::pickDelay (0.28f * fs / period, 1024);
    // A one-pole lowpass delays a tone f by atan(f / cutoff) / (2 pi f) seconds. At 48 kHz, 196 Hz
    // and warmth 0.55 the period is 244.90 samples, the filter takes 2.15 and the feedback through
    // previous takes 1, leaving 241.75.
    const float d = fs * (1.0f / period - std::atan (f / t.loopCutoff) / (2.0f * blocks::pi * f)) - 1.0f;
    t.stringDelay = std::max (2.0f, d);
    return t;
}

void NylonGuitar::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float b = zones[C::body];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float piOverRate = blocks::pi / fs;

    const float cE = 1.0f / std::tan (piOverRate * t.pluckCutoff);
    const auto pluckLowpass = blocks::sectionCoefficients (cE, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * t.loopCutoff));
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    const float dry = 1.0f - 0.5f * b;

    velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * pluckShape (gate);
        const float excitation = pluckFilter.lowpass (pick.process (pluck, t.pickDelay), pluckLowpass, pluckLowpass.invA0);
        // The factor 0.9968 must stay below 1 for the note to die away; on its own it halves the
        // level in about 216 trips round the loop, and the lowpass makes high partials fade
        // sooner.
        line.write (excitation + 0.9968f * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;
        const float body = resonHigh.process (y, bodyHigh) + resonMid.process (y, bodyMid) + resonLow.process (y, bodyLow);
        const float out = velocity.next (rampStep) * (b * body + dry * y);
        // The ramp is given the finished output after each step, so this call has to follow next.
        velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_nylon_guitar
