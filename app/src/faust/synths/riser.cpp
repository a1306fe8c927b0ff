/*
 * Renders noise through a band-pass filter whose centre and loudness both follow a single attack
 * and release envelope. Each block reads the controls once, then each sample steps the gate,
 * derives the envelope, recomputes the filter and shapes the result with tanh. computeConstants
 * has to run before render, since the release step and the filter tuning depend on the sample
 * rate.
 */
#include "faust/synths/riser.h"

#include <cmath>

namespace fg_riser
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn Riser -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "riser.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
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
    { "name", "riser" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Riser::metadataEntries() { return metadataTable; }

void Riser::computeConstants()
{
    // The release time is fixed, so its step belongs here, whereas the attack follows the sweep
    // control and is worked out per block.
    releaseStep = 1.0f / blocks::samplesOf (0.08f, fs);
    piOverRate = blocks::pi / fs;
}

void Riser::clearState() { state = {}; }

void Riser::render (int count, float* const*, float* left, float* right)
{
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // The section takes damping, the inverse of q: the default 1.2 becomes about 0.83, and a
    // higher q narrows the band.
    const float damping = 1.0f / zones[C::q];
    const float range = zones[C::range];
    const float attackLength = blocks::samplesOf (zones[C::sweep], fs);
    const float attackStep = 1.0f / attackLength;

    State s = state;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        // This one value drives pitch and level. With range 20 and freq 300, e = 0 puts the centre
        // at 300 Hz, 0.5 at about 1342 Hz and 1 at 6000 Hz. In the release e falls again, so the
        // centre slides back down as the sound fades.
        const float e = blocks::ar (s.gate, attackLength, attackStep, releaseStep);
        // The centre moves every sample, so its coefficients are recomputed here.
        const float centre = std::min (std::pow (range, e) * freq, 16000.0f);
        // The 16 kHz ceiling keeps the tangent's argument below a quarter turn at rates above 32
        // kHz.
        const float c = 1.0f / std::tan (centre * piOverRate);
        const auto k = blocks::sectionCoefficients (c, damping);
        // Drawn on silent samples too, so the noise runs on between notes instead of restarting
        // with each gate.
        const float x = s.noise.next();
        // The level grows with the square of e: halfway up the envelope the band-pass gain is a
        // quarter of its final value.
        const float bp = s.bandpass.bandpass (x, k, e * e * c * k.invA0);
        // Keeps the output within -1 and 1 however strongly the filter resonates.
        const float y = std::tanh (gain * bp);
        left[i] = y;
        right[i] = y;
    }
    state = s;
}
} // namespace fg_riser
