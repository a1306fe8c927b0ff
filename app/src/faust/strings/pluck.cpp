/*
 * Builds a pluck from three table oscillators, an envelope and a moving lowpass, with filtered
 * noise mixed in after that lowpass. The wave tables are shared and must be filled by classInit
 * before render reads them. One random value, held from each note start, shifts pitch, level and
 * cutoff together, so a positive draw is sharper, louder and brighter. Phases, filter memories and
 * the held value persist between blocks.
 */
#include "faust/strings/pluck.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_pluck
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;


std::span<const mivodaw::faust::MetaEntry> Pluck::metadataEntries() { return strings::pluckMetadata(); }

// The triangle bank in the design's own order of the double integral's sums.
constexpr auto triangleFill = blocks::TriangleFill::expanded;

void Pluck::classInit()
{
    blocks::ensureSawBank();
    // The fill order passed here must match the one render asks for, hence the shared constant.
    blocks::ensureTriangleBank (triangleFill);
}

void Pluck::computeConstants()
{
    pickShape = strings::ArShape::of (0.0004f, 0.0028f, fs);
    const float piOverRate = blocks::pi / fs;
    const float c = 1.0f / std::tan (piOverRate * 2500.0f);
    pickHighpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    pickHighScale = c * c * pickHighpass.invA0;
    pickLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 9000.0f));
    // 18 kHz, held below the Nyquist frequency at rates under 40 kHz.
    cutoffBound = blocks::belowNyquist (18000.0f, fs);
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
}

void Pluck::clearState()
{
    gate = {};
    noise = {};
    held = {};
    phases = {};
    levels = {};
    running = 0.0f;
    pickHigh = {};
    pickLow = {};
    output = {};
    cutoff = 0.0f;
}

void Pluck::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* triangle = blocks::triangleBank (triangleFill);
    const float* means = blocks::triangleGain();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float drift = zones[C::drift];
    const float spread = zones[C::spread];
    const float sweep = zones[C::sweep];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;

    // The cap on sweep keeps the shift towards saw at 0.2 or less although sweep itself reaches 3.
    const float brighten = 0.2f * (0.4f + 0.6f * gain) * std::min (1.0f, sweep);
    const auto sweepShape = strings::ArShape::of (0.0005f, 0.09f * (0.7f + 0.6f * gain), fs);
    const auto ampShape = strings::ArShape::of (0.001f, zones[C::decay], fs);
    // The outer pair lies about 7 cents below and above the note. The pair and centre weights add
    // up to 1: a spread of 0.06 gives 0.03, 0.03 and 0.94.
    constexpr std::array<float, 3> ratios { 0.99597f, 1.00405f, 1.0f };
    const float pairWeight = 0.5f * spread;
    const float centreWeight = 1.0f - spread;
    const float levelScale = gain / (1.0f + 0.2f * spread);
    const float keyCutoff = zones[C::color] * freq * (0.55f + 0.45f * gain);
    const float sweepDepth = sweep * (0.4f + 0.6f * gain);
    const float pickLevel = zones[C::pick] * 0.6f * gain;
    const float piOverRate = blocks::pi / fs;

    for (int i = 0; i < count; ++i)
    {
        const bool rising = gate.step (gateValue, gateIsOff);
        const float n = noise.next();
        const float h = held.step (rising, n);
        const float e1 = sweepShape (gate);
        // Clamp before squaring, or a negative envelope value would come back as a positive level.
        const float a = std::max (0.0f, ampShape (gate));
        const float e2 = a * a;
        const float e3 = pickShape (gate);
        const float picked = pickLow.lowpass (pickHigh.highpass (n, pickHighpass, pickHighScale), pickLowpass);

        // The exponent is in octaves: drift 1 and a held value of 1 raise the pitch by 0.001
        // octave, or 1.2 cents.
        const float p = std::exp2 (0.001f * drift * h);
        const float c = e1 * brighten;
        std::array<float, 3> voice;
        for (size_t o = 0; o < 3; ++o)
        {
            const float hz = ratios[o] * freq * p;
            phases[o] = blocks::advancePhase (phases[o], hz * invRate, running);
            const auto& l = levels[o].choose (hz, nyquist);
            const float s = blocks::sawOsc (saw, l, phases[o]);
            const float t = blocks::centredTriangleRead (triangle, means, l, phases[o]) * blocks::triangleNormal;
            // The two weights keep a sum of 1 as the envelope moves c; at a peak c of 0.2 they go
            // from 0.6 and 0.4 to 0.4 and 0.6.
            voice[o] = (0.6f - c) * t - (0.4f + c) * s;
        }
        // Set after the voice loop so that all three oscillators see 0 on the first sample after a
        // clear.
        running = 1.0f;
        const float m = pairWeight * (voice[0] + voice[1]) + centreWeight * voice[2];
        const float s = m * levelScale * e2 * (1.0f + 0.05f * drift * h);

        // With color 4, 440 Hz, gain 0.7, sweep 0.8 and a held value of 0, the cutoff falls from
        // about 3018 Hz at the envelope's peak to 1822 Hz. It moves within a block, so the
        // coefficients are rebuilt for every sample.
        cutoff = std::min (cutoffBound, (1.0f + 0.06f * drift * h) * (300.0f + keyCutoff) * (1.0f + sweepDepth * e1));
        const auto k = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * cutoff), blocks::sqrt2);
        const float out = output.lowpass (s, k, k.invA0) + pickLevel * e3 * picked;
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_pluck
