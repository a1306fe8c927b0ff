/*
 * Plays one plucked string. A shaped noise burst passes a pick comb and a lowpass into a delay
 * line, which also gets back its own last output, lowpassed and scaled down. The line's read, with
 * a body resonance added, goes to both channels. computeConstants() covers what depends on the
 * sample rate alone, while tuning() derives the rest once per block, so a control change is heard
 * from the next block on.
 */
#include "faust/strings/tumbi.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_tumbi
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Tumbi::metadataEntries() { return strings::tumbiMetadata(); }

void Tumbi::computeConstants()
{
    pluckShape = strings::ArShape::of (0.0003f, 0.0022f, fs);
    body = blocks::resonBandpass (std::tan (blocks::pi / fs * 620.0f), 0.2f, 0.3f); // Q 5
}

void Tumbi::clearState()
{
    gate = {};
    noise = {};
    pick.ring.clear();
    pluckFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    bodyFilter = {};
}

// std::max returns its first argument when the comparison is false, so 120 has to stay first for
// the not-a-number case to hold.
Tumbi::Tuning Tumbi::tuning() const noexcept
{
    // Notes below 120 Hz, and a note that is not a number, play as 120 Hz.
    const float f = std::max (120.0f, zones[C::freq]);
    Tuning t;
    t.cutoff = blocks::belowNyquist ((3200.0f + 5800.0f * zones[C::bite]) * (0.65f + 0.35f * zones[C::gain]), fs);
    t.pickDelay = strings::pickDelay (0.09f * fs / f, 256);
    // previous already delays the loop by one sample, so the line must be shorter than the period:
    // 392 Hz at 48 kHz gives 122.4 - 2 = 120.4 samples.
    t.stringDelay = strings::atLeastTwo (fs / f - 2.0f);
    // Runs from 0.988 down to 0.974 over choke's range; staying below 1 is what makes the string
    // die away.
    t.loopGain = 0.988f - 0.014f * zones[C::choke];
    return t;
}

void Tumbi::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float g = zones[C::gain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float c = 1.0f / std::tan (blocks::pi / fs * t.cutoff);
    const auto pluckLowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (c);
    const auto weights = blocks::lagrange5Weights (t.stringDelay);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * pluckShape (gate);
        const float excitation = pluckFilter.lowpass (pick.process (pluck, t.pickDelay), pluckLowpass, pluckLowpass.invA0);
        line.write (excitation + t.loopGain * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<2048> (line, weights);
        line.advance();
        previous = y;
        const float out = g * (bodyFilter.process (y, body) + 0.82f * y);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_tumbi
