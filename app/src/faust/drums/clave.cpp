/*
 * Renders a click by striking one resonator with a single-sample impulse and shaping its ring with
 * a high-pass and an envelope. render takes the impulse from the gate's rise, and the same gate
 * drives the envelope, so both start on the same sample. computeConstants must have run for the
 * current fs first, since render relies on its high-pass, attack and piOverRate. Filter memory and
 * the previous gate stay in state between calls, so a ring carries on across block borders.
 */
#include "faust/drums/clave.h"

#include <cmath>

namespace fg_clave
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Clave -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "clave.dsp" },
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
    { "name", "clave" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Clave::metadataEntries() { return metadataTable; }

void Clave::computeConstants()
{
    piOverRate = blocks::pi / fs;
    const float t = std::tan (blocks::pi * 600.0f / fs);
    highpass = drums::highpassOver (t, blocks::sqrt2, blocks::SumOrder::oneFirst, 0.8f);
    attack = blocks::samplesOf (0.0005f, fs);
    // Stored as a reciprocal, so the attack length must not be zero.
    attackStep = 1.0f / attack;
}

void Clave::clearState() { state = {}; }

void Clave::render (int count, float* const*, float* left, float* right)
{
    const float gate = zones[C::gate];
    const float gain = zones[C::gain];
    // The resonator's strike is scaled by 1/t: an impulse through the band-pass
    // rings at about its gain times t, so a fixed gain made every hit louder
    // the higher its note (+20 dBFS on the top notes). Scaled, every note
    // rings at the family's level, about -1 dBFS at velocity 1.
    const float t = std::max (1.0e-4f, std::tan (piOverRate * zones[C::freq]));
    // With t floored above, strike / t stays finite. At 48 kHz a freq of 2500 gives t = 0.165 and
    // a gain of about 3.6, while 800 gives t = 0.052 and about 11.4.
    const auto resonator = drums::bandpassGainOver (t, 1.0f / zones[C::tone], blocks::SumOrder::oneFirst, strike / t);
    // The click ends with the shorter of this release and the resonator's own ring, whose time
    // constant is tone / (pi freq). At the defaults that is 60 / (pi 2500), about 7.6 ms against a
    // 90 ms release, so "decay" matters most at high "tone" and low "freq".
    const float release = 1.0f / std::max (1.0f, zones[C::decay] * fs);

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        // Must be read before step, which moves previousGate on; afterwards the difference would
        // be zero and nothing would be struck.
        const float rise = gate - s.gate.previousGate;
        // A gate going 0 to 1 strikes with 1 for one sample; a fall gives -1 and is clipped, so
        // release makes no second click. The gate is read once per call, so a new strike needs an
        // earlier call that saw it lower.
        const float impulse = rise > 0.0f ? rise : 0.0f;
        s.gate.step (gate, false);
        const float struck = s.highpass.highpass<blocks::Norm::byDivision> (
            s.resonator.bandpass<blocks::Norm::byDivision> (impulse, resonator.k, resonator.out), highpass.k,
            highpass.out);
        // The envelope comes after the filters, so its short attack also softens the onset of the
        // strike.
        const float out = struck * gain * blocks::ar (s.gate, attack, attackStep, release);
        left[i] = out;
        right[i] = out;
    }
    state = s;
}
} // namespace fg_clave
