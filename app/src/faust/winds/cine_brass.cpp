/*
 * Renders a single slow brass note from five saws whose frequencies stay fixed through a block.
 * Four saws are read together as a quad and the fifth alone, then they are mixed, shaped by the
 * amplitude envelope and sent through a resonant lowpass that a second envelope opens. Both
 * envelope shapes depend on controls, so render builds them each block and computeConstants holds
 * only rate factors. classInit and computeConstants must come before render; state links one block
 * to the next.
 */
#include "faust/winds/cine_brass.h"

#include "faust/blocks/BankQuad.h"

#include <cmath>

namespace fg_cine_brass
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn CineBrass -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "cine_brass.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonlp:author", "Julius O. Smith III" },
    { "filters.lib/resonlp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonlp:license", "MIT-style STK-4.3 license" },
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
    { "name", "cine_brass" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Order matters: the first four feed the quad, the last is read alone, and the mix weights and
// saved phases go by the same index. At freq 110 these give 55.11, 55, 109.45, 110.55 and 110 Hz,
// so the octave-down pair beats about once in nine seconds and the pair around the pitch 1.1 times
// a second.
constexpr float ratios[5] = { 0.501f, 0.5f, 0.995f, 1.005f, 1.0f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> CineBrass::metadataEntries() { return metadataTable; }

void CineBrass::classInit() { blocks::ensureSawBank(); }

void CineBrass::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
}

void CineBrass::clearState() { state = {}; }

void CineBrass::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // At swell 0.7 the depth is 1400 Hz: the cutoff climbs from 200 to 1600 Hz over the bloom
    // time, then settles at 200 + 0.3 * 1400 = 620 Hz.
    const float openDepth = 350.0f + 1500.0f * zones[C::swell];
    const float level = 0.29411766f * zones[C::gain];
    // The filter closes in a fixed 0.6 s after the gate, so with a longer release the end of the
    // tail is dark, with the cutoff back at 200 Hz.
    const auto filterEnv = blocks::adsrShape (zones[C::bloom], 0.8f, 0.3f, 0.6f, fs);
    const auto amp = blocks::adsrShape (zones[C::attack], 0.3f, 0.85f, zones[C::release], fs);

    // The five frequencies hold for the block, and so does each row choice.
    float increments[5];
    blocks::BankQuad quad;
    blocks::BankLevels fundamental;
    for (int k = 0; k < 5; ++k)
    {
        const float hz = ratios[k] * freq;
        increments[k] = hz * invRate;
        // The quad has four lanes, so the fifth saw keeps its own row choice.
        if (k < 4)
            quad.setLevels (k, blocks::chooseBankLevels (hz, nyquist));
        else
            fundamental = blocks::chooseBankLevels (hz, nyquist);
    }

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // The lowest cutoff is 200, so nothing equals -1 and each block designs its filter on the
    // first sample.
    float lastCutoff = -1.0f;
    blocks::Resonator tone;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float e1 = winds::adsr (s.gate, filterEnv);
        const float e2 = winds::adsr (s.gate, amp);
        for (int k = 0; k < 5; ++k)
            s.phases[k] = blocks::advancePhase (s.phases[k], increments[k], running);
        running = 1.0f;
        float reads[4];
        quad.read (saw, s.phases, reads);
        const float top = blocks::bankRead (saw, fundamental, s.phases[4]);
        // The weights follow the order of ratios and add up to 4.2. level doesn't adapt to them,
        // so new weights change the loudness.
        const float sum = 0.5f * reads[0] + 0.7f * reads[1] + reads[2] + reads[3] + top;
        const float x = level * e2 * (blocks::sawNormal * sum);

        const float cutoff = 200.0f + e1 * openDepth;
        // Exact comparison is enough: it only skips the tangent while the envelope stands still,
        // as in a held chord.
        if (cutoff != lastCutoff)
        {
            tone = blocks::resonLowpass (winds::tangent (cutoff, piOverRate), winds::damping (1.2), 1.0f);
            lastCutoff = cutoff;
        }
        const float out = -0.678f * s.tone.lowpass (x, tone.k, tone.out);
        left[i] = out;
        right[i] = out;
    }
    // Later blocks now start with running at 1, so the first-sample case isn't repeated at each
    // block border.
    s.started = 1;
    state = s;
}
} // namespace fg_cine_brass
