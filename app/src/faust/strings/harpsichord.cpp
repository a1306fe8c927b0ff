/*
 * Renders a plucked keyboard tone from four corrected saw partials, a faint square and a short
 * noise burst, all passed through a lowpass whose cutoff follows the envelope. The square comes
 * from a differentiated parabola minus a delayed copy of itself, so its phase, previous value and
 * ring must advance together. Increments and periods are set per block, but the lowpass
 * coefficients are recomputed per sample because the cutoff moves.
 */
#include "faust/strings/harpsichord.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_harpsichord
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Harpsichord::metadataEntries() { return strings::harpsichordMetadata(); }

void Harpsichord::computeConstants()
{
    pluckShape = strings::ArShape::of (0.0005f, 0.014f, fs);
    lowCut = blocks::onePoleCoefficients (1.0f / std::tan (blocks::pi / fs * 280.0f));
    // 15 kHz, held below the Nyquist frequency at rates under 33.4 kHz.
    cutoffBound = blocks::belowNyquist (15000.0f, fs);
}

void Harpsichord::clearState()
{
    gate = {};
    noise = {};
    squareRing.clear();
    squarePhase = 0.0f;
    previousSquared = 0.0f;
    running = 0.0f;
    partials = {};
    lowFilter = {};
    highFilter = {};
    cutoff = 0.0f;
}

// Held to 23.44895 Hz, where the half period meets the ring's 2047 samples at
// 96 kHz (a note that is not a number plays there too).
float Harpsichord::squareFrequency() const noexcept { return std::max (23.44895f, zones[C::freq]); }

// In samples: 440 Hz at 48 kHz gives 54.55. The upper bound keeps the delay within the ring at
// higher rates.
float Harpsichord::squareHalfPeriod() const noexcept
{
    return std::min (2047.0f, std::max (0.0f, 0.5f * fs / squareFrequency()));
}

void Harpsichord::render (int count, float* const*, float* left, float* right)
{
    const float freq = zones[C::freq];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float pluck = zones[C::pluck];
    const float level = 0.32f * zones[C::gain];
    const float piOverRate = blocks::pi / fs;

    // The square: the library's order-2 DPW saw at F2 minus itself half a
    // period later.
    const float f2 = squareFrequency();
    const float squareIncrement = f2 / fs;
    // Twice the phase increment, which is how far the ramp moves per sample.
    const float differentiator = 2.0f / (fs / f2);
    const float half = squareHalfPeriod();
    const int halfWhole = static_cast<int> (half);
    const float halfFraction = half - static_cast<float> (halfWhole);

    std::array<float, 4> increments, periods;
    for (size_t k = 0; k < 4; ++k)
    {
        // The tiny floor keeps the period finite when the frequency is 0.
        const float hz = std::max (1.1920929e-7f, std::fabs (partialRatios[k] * freq));
        increments[k] = hz / fs;
        periods[k] = fs / hz;
    }
    const auto shape = blocks::adsrShape (0.001f, zones[C::decay], 0.0f, 0.06f, fs);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float env = blocks::adsr<blocks::Divide::byLength> (gate, shape);
        // For a 440 Hz note the cutoff falls from 10280 Hz at the envelope's peak to 3480 Hz at
        // its end.
        cutoff = std::min (cutoffBound, 2600.0f + 2.0f * freq + 6800.0f * env);
        const auto k = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * cutoff), blocks::sqrt2);

        squarePhase = blocks::advancePhase (squarePhase, squareIncrement, running);
        const float ramp = 2.0f * squarePhase - 1.0f;
        const float squared = ramp * ramp;
        // With an increment of 0.01, a ramp going from 0.50 to 0.52 gives 0.0204 / 0.02 / 2 =
        // 0.51, the midpoint of the two. The running factor mutes the first sample, where the
        // cleared previous value would cause a spike.
        const float s = running * ((squared - previousSquared) / differentiator / 2.0f);
        running = 1.0f;
        previousSquared = squared;
        squareRing.write (s);
        // A half period of 54.55 falls between two taps, so 0.55 of tap 55 is mixed with 0.45 of
        // tap 54.
        const float later = halfFraction * squareRing.tap (halfWhole + 1) + (1.0f - halfFraction) * squareRing.tap (halfWhole);
        squareRing.advance();
        const float q = s - later;

        std::array<float, 4> p;
        for (size_t o = 0; o < 4; ++o)
        {
            const float a = partials[o].phase + increments[o];
            float y;
            if (a < 1.0f)
            {
                partials[o].phase = a;
                y = a;
            }
            else
            {
                const float d = a - 1.0f;
                partials[o].phase = d;
                // The wrapping sample is placed between top and bottom instead of jumping. For a
                // period of 100 samples, d = 0 gives 1 and d = 0.005 gives 0.51. The stored phase
                // stays the plain d, so the correction does not build up.
                y = d + (d * (1.0f - periods[o]) + 1.0f);
            }
            p[o] = 2.0f * y - 1.0f;
        }

        const float x = noise.next() * pluck * pluckShape (gate) + 0.38f * p[0] + 0.3f * p[1] + 0.18f * p[2] + 0.09f * p[3]
                        + 0.08f * q;
        const float out = level * env * highFilter.highpass (lowFilter.lowpass (x, k, k.invA0), lowCut);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_harpsichord
