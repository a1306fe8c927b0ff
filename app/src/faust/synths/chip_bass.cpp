/*
 * Renders a bass voice from a triangle wave rounded to a small number of levels, then saturated,
 * shaped by an envelope and smoothed by a second-order low-pass. classInit prepares the triangle
 * tables and computeConstants the sample-rate factors, both of which render depends on.
 * Control-derived values, including the filter coefficients, are worked out once per block, while
 * phase, gate counters, saturator and filter memory persist in state from one call to the next.
 */
#include "faust/synths/chip_bass.h"

#include "faust/blocks/Oscillators.h"

namespace fg_chip_bass
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "alias", "by_design" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn ChipBass -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "chip_bass.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "chip_bass" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span points at a constant table with static storage, so it stays valid without any ChipBass
// object.
std::span<const mivodaw::faust::MetaEntry> ChipBass::metadataEntries() { return metadataTable; }

void ChipBass::classInit() { blocks::ensureTriangleBank(); }

void ChipBass::computeConstants()
{
    piOverRate = blocks::pi / fs;
    releaseStep = 1.0f / blocks::samplesOf (0.08f, fs);
    attackLength = blocks::samplesOf (0.002f, fs);
    attackStep = 1.0f / attackLength;
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void ChipBass::clearState() { state = {}; }

void ChipBass::render (int count, float* const*, float* left, float* right)
{
    const float* triangle = blocks::triangleBank();
    const float* triangleGain = blocks::triangleGain();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float steps = zones[C::steps];

    // Chosen once per block because the pitch is constant within it; unlike a per-sample pitch, no
    // later update is needed in the loop.
    const auto levels = blocks::chooseBankLevels (freq, nyquist);
    // 0.45 is the drop from the peak of 1 to the 0.55 sustain, so the two must change together.
    // The lower bound of one sample keeps a very short decay from dividing by zero.
    const blocks::AdsrShape amp { attackLength, attackStep, 0.45f / std::max (1.0f, zones[C::decay] * fs), 0.55f,
                                  releaseStep };
    // With steps 8 and drive 1 the scale is about 3.24 and the quantum 0.25. A triangle value of 1
    // becomes floor(3.74) = 3 and leaves as 0.75; a value of -1 becomes floor(-2.74) = -3 and
    // leaves as -0.75.
    const float stepScale = 0.40528473f * steps;
    // steps is a divisor here, so it must not be zero. drive changes the height of each step but
    // not how many there are.
    const float quantum = 2.0f * zones[C::drive] / steps;
    // Bilinear-transform prewarping puts the corner at exactly the tone frequency. It needs tone
    // strictly between 0 and half the sample rate, since the tangent is zero at one end and
    // unbounded at the other.
    const float c = 1.0f / std::tan (piOverRate * zones[C::tone]);
    // The sqrt2 damping term gives a Butterworth response, flat in the passband with no resonant
    // peak.
    const auto lowpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    const float outputGain = 0.5f * zones[C::gain];
    const float increment = freq * invRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.phase = blocks::advancePhase (s.phase, increment, running);
        running = 1.0f;
        const float t = blocks::centredTriangleRead (triangle, triangleGain, levels, s.phase);
        // Adding a half before the floor rounds to the nearest level, so small values around zero
        // come out as silence and the steps lie evenly on both sides.
        const float q = std::floor (stepScale * t + 0.5f);
        const float saturated = s.saturator.process (quantum * q);
        s.gate.step (gate, gateIsOff);
        // The envelope is applied after rounding, so a fading note keeps its full staircase
        // instead of losing levels. It comes before the low-pass, which therefore also softens the
        // envelope's corners.
        const float x = outputGain * blocks::adsr (s.gate, amp) * saturated;
        // Here s.lowpass is the filter with its memory, and the local lowpass holds the block's
        // coefficients; invA0 is passed separately as the input gain.
        const float y = s.lowpass.lowpass (x, lowpass, lowpass.invA0);
        left[i] = y;
        right[i] = y;
    }
    // Later blocks then start with running at 1; only clearState brings back the first-sample
    // case.
    s.started = 1;
    state = s;
}
} // namespace fg_chip_bass
