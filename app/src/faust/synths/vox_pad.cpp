/*
 * Renders three detuned saws through three parallel formant filters, then applies shimmer, gain
 * and envelope, and finally a tone low-pass, with the same signal on both outputs. classInit must
 * have prepared the saw and sine tables, and computeConstants the formant coefficients, before
 * render runs. The formants depend only on fs and stay put as the note changes, while the tone
 * filter and envelope shape are rebuilt from the controls each block. State carries the phases,
 * gate counters and filter memories between blocks.
 */
#include "faust/synths/vox_pad.h"

#include "faust/blocks/BankQuad.h"

namespace fg_vox_pad
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn VoxPad -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "vox_pad.dsp" },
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
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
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
    { "name", "vox_pad" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> VoxPad::metadataEntries() { return metadataTable; }

void VoxPad::classInit()
{
    // render reads both tables: the saw bank for the voices and the sine for the shimmer.
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void VoxPad::computeConstants()
{
    piOverRate = blocks::pi / fs;
    shimmerIncrement = 0.9f / fs;
    // The drop from peak 1 to the 0.85 sustain level set in render, spread over 0.4 s.
    decaySlope = 0.15f / blocks::samplesOf (0.4f, fs);
    nyquist = 0.5f * fs;
    // These ratios repeat in render's hz array. This one sets the phase steps and that one picks
    // the table levels, so a change to only one would choose levels for the wrong pitch.
    voicePerHz = { 1.004f / fs, 1.0f / fs, 0.996f / fs };

    // The constant is pi * 800, giving the bilinear-transform factor 1/tan(pi * f / fs) for the
    // 800 Hz low-pass. The two band-passes below use pi * 1050 and pi * 700 in the same way.
    const float c1 = 1.0f / std::tan (2513.2742f / fs);
    formant[0] = blocks::sectionCoefficients (c1, blocks::sqrt2);
    formantScale[0] = 0.8f * formant[0].invA0;
    const float c2 = 1.0f / std::tan (3298.6724f / fs);
    // The second argument is the damping 1/Q: 0.1818 is 1/5.5 here, and 0.2222 is 1/4.5 for the
    // third section.
    formant[1] = blocks::sectionCoefficients (c2, 0.18181819f);
    // A band-pass carries the extra factor c that a low-pass does not. With this scaling the peak
    // gain is the leading number times Q, about 0.6 * 5.5 = 3.3 here and 1.3 * 4.5 = 5.85 for the
    // third section.
    formantScale[1] = 0.6f * c2 * formant[1].invA0;
    const float c3 = 1.0f / std::tan (2199.1147f / fs);
    formant[2] = blocks::sectionCoefficients (c3, 0.22222222f);
    formantScale[2] = 1.3f * c3 * formant[2].invA0;
}

void VoxPad::clearState() { state = {}; }

void VoxPad::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float shimmer = zones[C::shimmer];

    // At 220 Hz the voices sit at 220.88, 220 and 219.12 Hz, so neighbouring voices beat at 0.88
    // Hz and the outer pair at 1.76 Hz.
    const std::array<float, 3> hz { 1.004f * freq, freq, 0.996f * freq };
    blocks::BankQuad voices;
    std::array<float, 3> increment {};
    for (size_t v = 0; v < 3; ++v)
    {
        voices.setLevels ((int) v, blocks::chooseBankLevels (hz[v], nyquist));
        increment[v] = freq * voicePerHz[v];
    }
    // The tone cutoff has to stay below fs / 2, where tan() is positive and finite. The control
    // tops out at 8000 Hz, so fs must be above 16000.
    const auto tone = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * zones[C::tone]), blocks::sqrt2);
    const float toneScale = 0.335622f * tone.invA0;
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.shimmerPhase = blocks::advancePhase (s.shimmerPhase, shimmerIncrement, running);
        const float lfo = blocks::sineRead (sine, s.shimmerPhase);
        for (size_t v = 0; v < 3; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        running = 1.0f;
        std::array<float, 4> read;
        // The quad reads four lanes, which is why phases and read hold four entries; the fourth
        // result is left out of the sum.
        voices.read (saw, s.phases.data(), read.data());
        const float sum = (read[0] + read[1]) + read[2];
        // The mean of three rising saws: -2/(3 pi) per raw read.
        const float x = -0.21220659f * sum;
        // All three sections take the same input, and their outputs add. Inside the loop s.formant
        // is the filter memory, while plain formant is the member holding the coefficients; the
        // indexes must match.
        const float v = s.formant[0].lowpass (x, formant[0], formantScale[0])
                        + s.formant[1].bandpass (x, formant[1], formantScale[1])
                        + s.formant[2].bandpass (x, formant[2], formantScale[2]);
        s.gate.step (gate, gateIsOff);
        // With the sine within -1 to 1, the default shimmer of 0.04 moves the level between 0.96
        // and 1.04, and the maximum of 0.15 between 0.85 and 1.15. The gate has to be stepped
        // first, because adsr works from its counters.
        const float z = (1.0f + shimmer * lfo) * gain * blocks::adsr (s.gate, amp) * v;
        // Filtering after the envelope lets the low-pass soften steps that gain or shimmer make at
        // block boundaries.
        const float y = s.tone.lowpass (z, tone, toneScale);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_vox_pad
