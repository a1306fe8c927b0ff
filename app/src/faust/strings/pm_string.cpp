/*
 * Turns a gated noise burst into a plucked note: the burst passes a pick comb and a lowpass into a
 * delay loop, whose output is heard directly and through two body resonances. computeConstants()
 * has to run again when fs changes, since render() reads the burst shape and body filters it
 * fills. render() asks tuning() for the loop settings once per call, so a control change is heard
 * from the next call on.
 */
#include "faust/strings/pm_string.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_pm_string
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> PmString::metadataEntries() { return strings::pm_stringMetadata(); }

void PmString::computeConstants()
{
    burstShape = strings::ArShape::of (0.0005f, 0.004f, fs);
    const float piOverRate = blocks::pi / fs;
    bodyHigh = blocks::resonBandpass (std::tan (piOverRate * 225.0f), 0.2f, 0.28f); // Q 5
    bodyLow = blocks::resonBandpass (std::tan (piOverRate * 110.0f), 0.25f, 0.35f); // Q 4
}

void PmString::clearState()
{
    gate = {};
    noise = {};
    pick.ring.clear();
    excitationFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    resonHigh = {};
    resonLow = {};
}

PmString::Tuning PmString::tuning() const noexcept
{
    const float freq = zones[C::freq];
    // Holds a frequency in Hz, not a time. The floor of 27 keeps the divisions below finite when
    // freq is zero.
    const float period = std::max (27.0f, freq);
    Tuning t;
    t.cutoff = 1200.0f + 8800.0f * zones[C::damp];
    t.loopGain = 0.985f + 0.0135f * zones[C::sustain];
    // The period less the phase delay of the one-pole loop lowpass at the
    // note, less the sample the loop filter's input adds.
    const float d = fs * (1.0f / period - std::atan (freq / t.cutoff) / (2.0f * blocks::pi * freq)) - 1.0f;
    // At 48 kHz, 220 Hz and damp 0.45 the cutoff is 5160 Hz and d is 218.18 - 1.48 - 1 = 215.70.
    // At a zero note d is 0 / 0; with the constant first, std::max then returns 2.
    t.stringDelay = std::max (2.0f, d);
    t.pickDelay = std::max (1, static_cast<int> (std::min (4095.0f, std::floor (zones[C::pluck] * fs / period))));
    return t;
}

void PmString::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float body = zones[C::body];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float c = 1.0f / std::tan (blocks::pi / fs * t.cutoff);
    const auto excitationLowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (c);
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    const float dry = 1.0f - 0.6f * body;
    const float level = 0.7f * zones[C::gain];

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float burst = burstShape (gate) * noise.next();
        const float xe = excitationFilter.lowpass (pick.process (burst, t.pickDelay), excitationLowpass, excitationLowpass.invA0);
        const float v = loopFilter.lowpass<blocks::Norm::byDivision> (previous, loopLowpass);
        // previous is the last sample read, so the loop is one sample longer than stringDelay,
        // which tuning() has already taken off. Moving the read or the advance would change the
        // pitch.
        line.write (xe + t.loopGain * v);
        const float y = blocks::lagrange5Read<8191> (line, weights);
        line.advance();
        previous = y;
        const float resonances = resonHigh.process (y, bodyHigh) + resonLow.process (y, bodyLow);
        const float out = level * (dry * y + body * resonances);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_pm_string
