/*
 * Plucks a delay-loop string with noise that first goes through a comb set by the pluck position.
 * A random value held from each note start varies position, pitch, damping and level. Because that
 * value can change at any sample in a block, the delays and the loop filter are worked out inside
 * the sample loop, while settings that depend on controls alone are computed once per block.
 */
#include "faust/strings/pluck2.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_pluck2
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Pluck2::metadataEntries() { return strings::pluck2Metadata(); }

void Pluck2::computeConstants()
{
    burstShape = strings::ArShape::of (0.0005f, 0.01f, fs);
    dcCut = blocks::DcBlockerAt::of (20.0f, fs);
}

void Pluck2::clearState()
{
    gate = {};
    noise = {};
    held = {};
    burstFilter = {};
    loopFilter = {};
    excitationRing.clear();
    stringRing.clear();
    previous = 0.0f;
    toneFilter = {};
    combDelay = 0.0f;
    stringDelay = 0.0f;
    dcFilter = {};
}

void Pluck2::render (int count, float* const*, float* left, float* right)
{
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float drift = zones[C::drift];
    const float bite = zones[C::bite];
    const float pos = zones[C::pos];
    const float sustain = zones[C::sustain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float piOverRate = blocks::pi / fs;

    const auto tone = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * zones[C::tone]), blocks::sqrt2);
    // Gain opens the burst filter by its square: 900 Hz at 0, 4900 Hz at 0.5 and 16900 Hz at 1.
    const auto burstLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * (900.0f + 16000.0f * gain * gain)));
    const float outputGain = 0.9f * gain;
    // The loop cutoff also follows gain, from half of damp at gain 0 to the whole of it at gain 1.
    const float loopBase = 0.5f * zones[C::damp] * (1.0f + gain);

    for (int i = 0; i < count; ++i)
    {
        const bool rising = gate.step (gateValue, gateIsOff);
        const float n = noise.next();
        const float h = held.step (rising, n);

        const float e = std::min (0.45f, pos * (1.0f + 0.075f * drift * h));
        // The comb fades out near the string's end: it has full depth from e = 0.05 up, while e =
        // 0.02 gives depth 0.4 and so b = 0.2 and c = 0.8.
        const float depth = std::min (1.0f, 20.0f * e);
        const float b = depth / 2.0f, c = 1.0f - depth / 2.0f;

        const float x = burstShape (gate) * n;
        const float xb = (1.0f - bite) * x + bite * burstFilter.lowpass (x, burstLowpass);
        excitationRing.write (xb);

        const float period = fs / (freq * std::exp2 (0.001f * drift * h));
        // The comb delay is a fraction of the period, so the pluck point keeps its place along the
        // string as the note changes; the cap keeps the read inside its 2047-sample range.
        combDelay = std::min (2000.0f, e * period);
        // The comb's read follows the library's own fraction: at delays under
        // 1.5 samples (small positions on high notes) it lands a sample later.
        const auto combWeights = blocks::lagrange5Weights (combDelay, combDelay - 1.499995f,
                                                           blocks::LagrangeFraction::libraryFraction);
        const float xd = blocks::lagrange5Read<2047> (excitationRing, combWeights);
        excitationRing.advance();
        // Dividing by the root of the squared weights holds the noise power about level as the
        // comb deepens. The divisor cannot reach zero, since c is at least 0.5.
        const float xc = (c * xb - b * xd) / std::sqrt (b * b + c * c);

        const float t = std::tan (piOverRate * loopBase * (1.0f + 0.08f * drift * h));
        const float v = loopFilter.lowpass<blocks::Norm::byDivision> (previous, blocks::onePoleCoefficients (1.0f / t));
        stringRing.write (xc + sustain * v);
        // One sample comes off for the feedback through previous; the loop filter's own delay is
        // not part of this figure.
        stringDelay = period - 1.0f;
        const float y = blocks::lagrange5<4096> (stringRing, stringDelay);
        stringRing.advance();
        previous = y;

        const float out =
            dcFilter.process ((1.0f + 0.05f * drift * h) * outputGain * toneFilter.lowpass (y, tone, tone.invA0), dcCut);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_pluck2
