/*
 * Renders a noise hit, the same on both channels. computeConstants derives the values that depend
 * only on the sample rate, so it must run once fs is set, before render, and again if fs changes.
 * render reads the controls once per call, builds both filters from them, then takes each sample
 * through gate, noise, band-pass, envelope and low-pass in that order. What must outlast a call
 * lives in state, which clearState resets without touching the constants or the controls.
 */
#include "faust/drums/chip_noise.h"

#include <cmath>

namespace fg_chip_noise
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Unlike the tables of clap_909, clave and conga, this one has no "oneshot" entry, which is what
// leaves the design undeclared as a one-shot.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn ChipNoise -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "chip_noise.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "chip_noise" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span only points at the table, whose static storage keeps it valid for the whole run.
std::span<const mivodaw::faust::MetaEntry> ChipNoise::metadataEntries() { return metadataTable; }

void ChipNoise::computeConstants()
{
    piOverRate = blocks::pi / fs;
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
}

void ChipNoise::clearState() { state = {}; }

void ChipNoise::render (int count, float* const*, float* left, float* right)
{
    const float gate = zones[C::gate];
    // The second argument is the reciprocal of the quality: metal 0.3 gives 0.6 + 5.4 = 6, so 1/6
    // is passed.
    const auto band =
        drums::bandpassGainOver (std::tan (piOverRate * zones[C::freq]), 1.0f / (0.6f + 18.0f * zones[C::metal]),
                                 blocks::SumOrder::oneFirst, 1.0f);
    const auto lowpass =
        drums::lowpassOver (std::tan (piOverRate * zones[C::tone]), blocks::sqrt2, blocks::SumOrder::oneFirst);
    // Reciprocal of the release length in samples: 0.12 s at 48 kHz gives 1/5760. The floor of one
    // sample keeps the divisor away from zero.
    const float release = 1.0f / std::max (1.0f, zones[C::decay] * fs);
    const float level = 0.5f * zones[C::gain];

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, false);
        // The band-pass sits ahead of the envelope, so it goes on filtering noise between hits and
        // is already in motion when the next one opens.
        const float bp = s.band.bandpass<blocks::Norm::byDivision> (s.noise.next(), band.k, band.out);
        const float out = s.lowpass.lowpass<blocks::Norm::byDivision> (
            bp * level * blocks::ar (s.gate, attack, attackStep, release), lowpass.k, lowpass.out);
        left[i] = out;
        right[i] = out;
    }
    // Without this write-back the next call would replay the same noise and restart the envelope
    // and filters from old values.
    state = s;
}
} // namespace fg_chip_noise
