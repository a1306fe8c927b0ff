/*
 * Produces a short click from two sources started by the same gate rise: a sine blip with a
 * falling pitch and a burst of band-passed noise. render reduces the gate to a one-sample pulse,
 * and the counters driven by that pulse time three envelopes, for the sweep, the blip level and
 * the noise level. The two sources are summed and saturated together. Phase, noise, filter memory
 * and the previous gate value persist between blocks.
 */
#include "faust/drums/kick_click.h"

#include "faust/blocks/Oscillators.h"
#include "faust/drums/DrumSections.h"

#include <cmath>

namespace fg_kick_click
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn KickClick -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "kick_click.dsp" },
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
    { "name", "kick_click" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> KickClick::metadataEntries() { return metadataTable; }

// These are the tables behind carrierSine, which render reads; the other kicks prepare and read a
// different sine table.
void KickClick::classInit() { blocks::ensureCarrierTables(); }

void KickClick::computeConstants()
{
    // The blip and noise levels share this attack, about 10 samples at 48 kHz.
    burstAttack = blocks::samplesOf (0.0002f, fs);
    burstAttackStep = 1.0f / burstAttack;
    // This release serves both the sweep and the blip level, so the pitch nears 700 Hz just as the
    // blip dies away. Changing it alters both.
    blipRelease = 1.0f / blocks::samplesOf (0.006f, fs);
    // Half the level attack, so the pitch is already at its top before the blip reaches full
    // level.
    sweepAttack = blocks::samplesOf (0.0001f, fs);
    sweepAttackStep = 1.0f / sweepAttack;
    invRate = 1.0f / fs;
    noiseRelease = 1.0f / blocks::samplesOf (0.004f, fs);
    piOverRate = blocks::pi / fs;
}

void KickClick::clearState() { state = {}; }

void KickClick::render (int count, float* const*, float* left, float* right)
{
    // The blip reads the plain 65536-entry sine table without interpolation.
    const float* table = blocks::carrierSine();
    const float gate = zones[C::gate];
    const float gain = zones[C::gain];
    const float blipLevel = 0.6f * zones[C::snap];
    // The second argument is the reciprocal of the quality, here 2.2, and stays fixed while tone
    // moves the centre.
    const auto band = blocks::resonBandpass (std::tan (piOverRate * zones[C::tone]), 0.45454547f, 0.9f);

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The gate value is constant within a block, so the difference can be nonzero only on the
        // first sample. previousGate lives in the state so that a change between two blocks is
        // seen.
        const float rise = gate - s.previousGate;
        s.previousGate = gate;
        // Falls are cut to zero and cannot start a click. On the sample after a rise the
        // difference is zero again, so the pulse has ended even while the gate is held. Any
        // increase counts: a gate going from 0.4 to 1 gives a pulse of 0.6.
        s.pulse.step (rise > 0.0f ? rise : 0.0f, false);
        const float sweep = blocks::ar (s.pulse, sweepAttack, sweepAttackStep, blipRelease);
        // The envelope maps 1 to 2400 Hz, 0.5 to 1550 Hz and 0 to 700 Hz.
        s.phase = blocks::advancePhase (s.phase, (700.0f + 1700.0f * sweep) * invRate, running);
        running = 1.0f;
        // A phase of 0.25 reads entry 16384. The clamp keeps the index inside the table even if
        // the phase reaches exactly 1, which would give 65536.
        const int index = std::clamp (static_cast<int> (65536.0f * s.phase), 0, 65535);
        const float blip = table[index];
        // Noise and filter run on every sample, clicking or not, so the filter is already in
        // motion when a burst opens.
        const float q = s.band.bandpass (s.noise.next(), band.k, band.out);
        const float noiseEnv = blocks::ar (s.pulse, burstAttack, burstAttackStep, noiseRelease);
        const float blipEnv = blocks::ar (s.pulse, burstAttack, burstAttackStep, blipRelease);
        // Gain sits inside the tanh: raising it adds saturation as well as level, and the output
        // stays within -1 to 1.
        const float out = std::tanh (gain * (blipEnv * blipLevel * blip + noiseEnv * q));
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_kick_click
