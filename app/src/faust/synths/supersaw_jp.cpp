/*
 * Renders a seven-saw voice through a high-pass tuned to the note and an ADSR, writing one mono
 * result to both outputs. classInit prepares the saw tables and computeConstants the values that
 * depend only on fs, and render relies on both. Each block, render turns the controls into voice
 * pitches, mix gains, filter coefficients and an envelope shape, so a control change takes effect
 * at a block boundary. The sample loop then runs phases, table reads, mix, high-pass and envelope
 * in that order, on memory that clearState resets.
 */
#include "faust/synths/supersaw_jp.h"

#include "faust/blocks/BankQuad.h"

namespace fg_supersaw_jp
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SupersawJp -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "supersaw_jp.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/highpass:author", "Julius O. Smith III" },
    { "filters.lib/highpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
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
    { "name", "supersaw_jp" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Relative offsets of the seven voices, scaled by the detune curve.
constexpr float offsets[7] = { 0.10745242f, 0.06216538f, 0.01991221f, 0.0f, -0.01952356f, -0.06288439f, -0.11002313f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> SupersawJp::metadataEntries() { return metadataTable; }

void SupersawJp::classInit() { blocks::ensureSawBank(); }

float SupersawJp::detuneCurve (float x)
{
    // An 11th-degree polynomial in Horner form. Coefficients as large as 138150 cancel down to a
    // result near 0 to 1, so rounding any of them shifts the curve. The constant term keeps a
    // trace of detune at x = 0. At x = 0.4 the result is about 0.078, which puts voice 0 of a 220
    // Hz note at about 221.8 Hz and voice 6 at about 218.1 Hz.
    return 0.0030115596f
           + x * (0.6717418f
                  + x * (-24.187883f
                         + x * (404.2704f
                                + x * (-3425.0837f
                                       + x * (17019.951f
                                              + x * (-53046.965f
                                                     + x * (106649.664f + x * (-138150.67f + x * (111363.484f + x * (-50818.863f + x * 10028.731f))))))))));
}

void SupersawJp::computeConstants()
{
    piOverRate = blocks::pi / fs;
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
    // 0.15 is the fall from the envelope peak of 1 to the 0.85 sustain level in render, so the two
    // numbers must change together.
    decaySlope = 0.15f / blocks::samplesOf (0.12f, fs);
}

void SupersawJp::clearState() { state = {}; }

void SupersawJp::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float mix = zones[C::mix];

    const float curve = detuneCurve (zones[C::detune]);
    blocks::BankQuad low, high; // voices 0-3 and 4-6
    std::array<float, 7> increment {};
    for (size_t v = 0; v < 7; ++v)
    {
        // Voice 3 is the undetuned centre. Table levels are chosen from each voice's own detuned
        // pitch, since the sharp voices run into Nyquist at lower notes than the flat ones.
        const float hz = v == 3 ? freq : freq * (1.0f + offsets[v] * curve);
        (v < 4 ? low : high).setLevels ((int) (v % 4), blocks::chooseBankLevels (hz, nyquist));
        increment[v] = hz * invRate;
    }
    // Side and centre gains, each rising saw -(2/pi) per raw read.
    const float side = -0.63661975f * ((1.2841f - 0.73764f * mix) * mix + 0.044372f);
    // Before the common -2/pi factor, mix 0 gives side 0.044 and centre 0.998, and mix 1 gives
    // 0.591 and 0.444. The side curve is not monotonic: it peaks at about 0.603 near mix 0.87.
    const float centre = -0.63661975f * (0.99785f - 0.55366f * mix);
    const float c = 1.0f / std::tan (piOverRate * freq);
    const auto highpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    // c * c * invA0 normalises the high-pass to unity in its passband, so the level there is 0.1 *
    // gain. Folding gain in here spares a multiply per sample.
    const float highpassScale = 0.1f * zones[C::gain] * c * c * highpass.invA0;
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    // Attack and release are controls, so their steps are worked out per block. The floor of one
    // sample keeps the release step at or below 1; 0.15 s at 48 kHz gives 1/7200.
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };

    // The loop works on a local copy, which must be written back at the end or the next block
    // would repeat this one's phases and filter memory. started is 0 only after a reset, so just
    // the first sample then passes running = 0 to advancePhase.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        for (size_t v = 0; v < 7; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        running = 1.0f;
        std::array<float, 8> read;
        low.read (saw, s.phases.data(), read.data());
        high.read (saw, s.phases.data() + 4, read.data() + 4);
        const float outer = (read[0] + read[1]) + (read[2] + read[4]) + (read[5] + read[6]);
        const float x = side * outer + centre * read[3];
        // The oscillators and the filter run whatever the gate does, so a new note picks up the
        // phases where they are instead of restarting them.
        const float h = s.highpass.highpass (x, highpass, highpassScale);
        s.gate.step (gate, gateIsOff);
        const float y = blocks::adsr (s.gate, amp) * h;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_supersaw_jp
