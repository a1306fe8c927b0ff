/*
 * Plays a plucked string as a short noise burst circulating in a delay loop, then mixes in two
 * resonances. tuning turns the controls into loop settings once per block, and render runs the
 * loop sample by sample on the members that clearState resets.
 */
#include "faust/strings/banjo.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_banjo
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Banjo::metadataEntries() { return strings::banjoMetadata(); }

void Banjo::computeConstants()
{
    pluckShape = strings::ArShape::of (0.0004f, 0.003f, fs);
    const float piOverRate = blocks::pi / fs;
    potLow = blocks::resonBandpass (std::tan (piOverRate * 450.0f), 0.33333334f, 0.5f); // Q 3
    potHigh = blocks::resonBandpass (std::tan (piOverRate * 880.0f), 0.25f, 0.35f); // Q 4
}

void Banjo::clearState()
{
    gate = {};
    noise = {};
    pick.ring.clear();
    pluckFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    resonLow = {};
    resonHigh = {};
}

Banjo::Tuning Banjo::tuning() const noexcept
{
    // Notes below 60 Hz, and a note that is not a number, play as 60 Hz.
    const float f = std::max (60.0f, zones[C::freq]);
    Tuning t;
    // Harder notes are brighter: at pick 0.75 and gain 0.8 this asks for 7375 * 0.93 = 6859 Hz
    // before the limit below half the rate.
    t.cutoff = blocks::belowNyquist ((2500.0f + 6500.0f * zones[C::pick]) * (0.65f + 0.35f * zones[C::gain]), fs);
    t.pickDelay = strings::pickDelay (0.13f * fs / f, 512);
    // The period is shortened by 2 samples because the loop adds delay of its own, one sample of
    // it through previous.
    t.stringDelay = strings::atLeastTwo (fs / f - 2.0f);
    // Runs from 0.978 to 0.99 over the control's range, below 1 so that the string dies away.
    t.loopGain = 0.978f + 0.012f * zones[C::sustain];
    return t;
}

void Banjo::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float g = zones[C::gain];
    const float h = zones[C::pot];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float c = 1.0f / std::tan (blocks::pi / fs * t.cutoff);
    const auto pluckLowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (c);
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    // The direct string gives way as the resonances come up, but only down to 0.45 at full pot.
    const float dry = 1.0f - 0.55f * h;

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * pluckShape (gate);
        const float excitation = pluckFilter.lowpass (pick.process (pluck, t.pickDelay), pluckLowpass, pluckLowpass.invA0);
        line.write (excitation + t.loopGain * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;
        const float pot = resonLow.process (y, potLow) + resonHigh.process (y, potHigh);
        const float out = g * (h * pot + dry * y);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_banjo
