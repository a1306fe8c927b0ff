/*
 * Sounds two slightly detuned string loops from one shared noise burst and sends their sum through
 * two bowl resonances. Each string has its own pick delay, filters and line, while the burst, its
 * ring and the filter coefficients are common to both. tuning() works out the settings once per
 * render() call, and the sample loop then writes the burst, runs both strings and only afterwards
 * advances the shared ring.
 */
#include "faust/strings/saz.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_saz
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Saz::metadataEntries() { return strings::sazMetadata(); }

void Saz::computeConstants()
{
    pluckShape = strings::ArShape::of (0.0004f, 0.0028f, fs);
    const float piOverRate = blocks::pi / fs;
    bowlHigh = blocks::resonBandpass (std::tan (piOverRate * 430.0f), 0.2f, 0.3f); // Q 5
    bowlLow = blocks::resonBandpass (std::tan (piOverRate * 180.0f), 0.25f, 0.4f); // Q 4
}

void Saz::clearState()
{
    gate = {};
    noise = {};
    pickRing.clear();
    // Here the name means the member array. Before :: only namespaces and types are looked up, so
    // strings::pickDelay in tuning() still finds the alias.
    for (auto& s : strings)
    {
        s.pluckFilter = {};
        s.loopFilter = {};
        s.line.clear();
        s.previous = 0.0f;
    }
    resonHigh = {};
    resonLow = {};
}

Saz::Tuning Saz::tuning() const noexcept
{
    const float freq = zones[C::freq];
    Tuning t;
    // A softer note is also darker: 4550 Hz at gain 0, 7000 Hz at gain 1. Holding it below the
    // Nyquist frequency keeps the tangent in render() positive and finite.
    t.cutoff = blocks::belowNyquist (7000.0f * (0.65f + 0.35f * zones[C::gain]), fs);
    // Each string is held to 70 Hz after its detuning (a note that is not a
    // number plays as 70 Hz too).
    t.frequency[0] = std::max (70.0f, (1.0018f + 0.0022f * zones[C::shimmer]) * freq);
    t.frequency[1] = std::max (70.0f, freq);
    for (size_t s = 0; s < 2; ++s)
    {
        t.pickDelay[s] = strings::pickDelay (0.16f * fs / t.frequency[s], 512);
        // Two samples are taken off the period. At 48 kHz, 220 Hz and shimmer 0.5 the strings run
        // at 220.64 and 220 Hz, with delays of 215.55 and 216.18 samples.
        t.stringDelay[s] = strings::atLeastTwo (fs / t.frequency[s] - 2.0f);
    }
    return t;
}

void Saz::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float b = zones[C::bowl];
    const float scale = 0.62f * zones[C::gain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float c = 1.0f / std::tan (blocks::pi / fs * t.cutoff);
    const auto pluckLowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (c);
    const std::array<blocks::Lagrange5, 2> weights { blocks::lagrange5Weights (t.stringDelay[0]),
                                                     blocks::lagrange5Weights (t.stringDelay[1]) };
    const float dry = 1.0f - 0.5f * b;

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * pluckShape (gate);
        pickRing.write (pluck);
        std::array<float, 2> y {};
        for (size_t s = 0; s < 2; ++s)
        {
            auto& string = strings[s];
            // A difference comb: parts of the burst that repeat at the pick delay cancel. The tap
            // is 0.16 of this string's own period, so the two strings are coloured alike relative
            // to their pitch.
            const float comb = 0.5f * (pluck - pickRing.tap (t.pickDelay[s]));
            const float excitation = string.pluckFilter.lowpass (comb, pluckLowpass, pluckLowpass.invA0);
            // The loss is per pass, so high notes die sooner. At 220 Hz, 0.9955 to the power 220
            // leaves about 0.37 after a second, before the lowpass takes its share.
            string.line.write (excitation + 0.9955f * string.loopFilter.lowpass (string.previous, loopLowpass));
            y[s] = blocks::lagrange5Read<4096> (string.line, weights[s]);
            string.line.advance();
            string.previous = y[s];
        }
        // Advanced after both strings have tapped it, so that both measure their delay from the
        // same sample.
        pickRing.advance();
        const float course = 0.85f * y[0] + y[1];
        const float bowlSum = resonHigh.process (course, bowlHigh) + resonLow.process (course, bowlLow);
        const float out = scale * (b * bowlSum + dry * course);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_saz
