/*
 * Feeds a plucked string loop into a saturated bridge stage, then lets that signal ring five tuned
 * resonators beside it. The path is one way: neither the bridge nor the resonators return anything
 * to the loop, so the buzz and sympathy controls leave the string's pitch and decay alone.
 * render() fixes every coefficient from tuning() before its sample loop, which keeps the tangents
 * out of the per-sample work.
 */
#include "faust/strings/sitar.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_sitar
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Sitar::metadataEntries() { return strings::sitarMetadata(); }

void Sitar::computeConstants() { pluckShape = strings::ArShape::of (0.0005f, 0.004f, fs); }

void Sitar::clearState()
{
    gate = {};
    noise = {};
    pick.ring.clear();
    pluckFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    bridge = {};
    sympathetic = {};
}

Sitar::Tuning Sitar::tuning() const noexcept
{
    const float f = zones[C::freq];
    // The period is held to 80 Hz; the loop lowpass's phase delay at the
    // written note comes off it.
    const float period = std::max (80.0f, f);
    Tuning t;
    // Gain sets brightness as well as level, from 5330 Hz at 0 to 8200 Hz at 1. This cutoff serves
    // both the pluck lowpass and the loop lowpass.
    t.cutoff = blocks::belowNyquist (8200.0f * (0.65f + 0.35f * zones[C::gain]), fs);
    t.pickDelay = strings::pickDelay (0.12f * fs / period, 512);
    // The last 1 is the sample of feedback through previous. At 48 kHz, 261 Hz and gain 0.8 the
    // cutoff is 7626 Hz and the delay 183.91 - 1.00 - 1 = 181.91 samples.
    t.stringDelay = strings::atLeastTwo (fs * (1.0f / period - std::atan (f / t.cutoff) / (2.0f * blocks::pi * f)) - 1.0f);
    // The sympathetic strings follow the written note, held below the
    // Nyquist frequency for notes far above the slider's range.
    for (size_t k = 0; k < 5; ++k)
        t.sympathetic[k] = blocks::belowNyquist (sympatheticRatios[k] * f, fs);
    return t;
}

void Sitar::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float j = zones[C::jawari];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float piOverRate = blocks::pi / fs;
    const float c = 1.0f / std::tan (piOverRate * t.cutoff);
    const auto pluckLowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const auto loopLowpass = blocks::onePoleCoefficients (c);
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    // More jawari drives the saturator harder and trades clean string for buzz: at 0.5 the drive
    // is 2.75, the buzz 0.1125 and the clean part 0.75. At 0 the buzz term vanishes.
    const float drive = 1.5f + 2.5f * j;
    const float buzz = 0.225f * j; // 0.45 j times the saturator's half sum
    const float clean = 1.0f - 0.5f * j;
    // The fourth resonator carries its level here and enters the sum below unweighted. The
    // effective levels, in the order of the ratios, are 0.2, 0.3, 0.3, 0.22 and 0.2.
    constexpr std::array<float, 5> gains { 1.0f, 1.0f, 1.0f, 0.22f, 1.0f };
    std::array<blocks::Resonator, 5> resonators;
    for (size_t k = 0; k < 5; ++k)
        resonators[k] = blocks::resonBandpass (std::tan (piOverRate * t.sympathetic[k]), 0.011111111f, gains[k]); // Q 90
    const float sympathy = 0.7f * zones[C::sympathy];
    const float scale = 0.36f * zones[C::gain];

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float pluck = noise.next() * pluckShape (gate);
        const float excitation = pluckFilter.lowpass (pick.process (pluck, t.pickDelay), pluckLowpass, pluckLowpass.invA0);
        line.write (excitation + 0.9975f * loopFilter.lowpass (previous, loopLowpass));
        const float s = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        // The loop gets the string before the bridge stage, so saturation does not build up from
        // pass to pass.
        previous = s;
        const float r = buzz * bridge.process (drive * s) + clean * s;
        std::array<float, 5> ring;
        for (size_t k = 0; k < 5; ++k)
            ring[k] = sympathetic[k].process (r, resonators[k]);
        const float sum = 0.2f * (ring[0] + ring[4]) + 0.3f * (ring[1] + ring[2]) + ring[3];
        const float out = scale * (sympathy * sum + r);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_sitar
