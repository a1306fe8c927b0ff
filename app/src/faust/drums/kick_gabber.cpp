/*
 * Renders a distorted kick in which a pitch-swept sine is shaped by its envelope and a tanh, then
 * blended with a hard-clipped copy. That signal feeds three parallel resonators for the screech
 * and also goes straight to the mix, where a high-passed noise click joins them before a second
 * tanh. One set of gate counters times every envelope. The resonators and the click filter depend
 * on the sample rate alone, so computeConstants sets them, while render reads the controls once
 * per block.
 */
#include "faust/drums/kick_gabber.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_kick_gabber
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "aanl.lib/name", "Faust Antialiased Nonlinearities" },
    { "aanl.lib/version", "1.3.0" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn KickGabber -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "kick_gabber.dsp" },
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
    { "name", "kick_gabber" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> KickGabber::metadataEntries() { return metadataTable; }

void KickGabber::classInit() { blocks::ensureSineTable(); }

void KickGabber::computeConstants()
{
    screechRelease = 1.0f / blocks::samplesOf (0.05f, fs);
    // This attack is shared by the pitch, body and screech envelopes; the click has a shorter one
    // of its own.
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    // Scaling the rate by 0.8 makes the screech decay in 80 percent of the body's time. With decay
    // 0.5 at 48 kHz that is 19200 samples against 24000.
    screechRate = 0.8f * fs;
    bodyRelease = 1.0f / blocks::samplesOf (0.07f, fs);
    pitchRelease = 1.0f / blocks::samplesOf (0.035f, fs);
    invRate = 1.0f / fs;
    clickAttack = blocks::samplesOf (0.0004f, fs);
    clickAttackStep = 1.0f / clickAttack;
    clickRelease = 1.0f / blocks::samplesOf (0.01f, fs);
    // The constants are pi times 5200, 2600, 1200 and 1800 Hz.
    ring1 = blocks::resonBandpass (std::tan (16336.282f / fs), 0.2f, 0.8f);
    // The second argument is the reciprocal of the quality, which gives the three resonators 5, 4
    // and 3 from the highest to the lowest.
    ring2 = blocks::resonBandpass (std::tan (8168.141f / fs), 0.25f, 0.9f);
    ring3 = blocks::resonBandpass (std::tan (3769.9111f / fs), 0.33333334f, 1.0f);
    // A damping of sqrt2 makes this second-order high-pass a Butterworth one, flat above its
    // corner without a peak.
    clickFilter = drums::highpassFactor (std::tan (5654.8667f / fs), blocks::sqrt2, blocks::SumOrder::nested);
}

// Clears the filter memories held in the state but leaves the coefficients, which remain valid for
// the current rate.
void KickGabber::clearState() { state = {}; }

void KickGabber::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float gate = zones[C::gate];
    // The two adsr envelopes need the gate's fall for their release, so its off state is handed to
    // the counters; the ar envelopes for pitch and click take no release from it.
    const bool gateIsOff = gate == 0.0f;
    const float crunch = zones[C::crunch];
    const float decay = zones[C::decay];
    const float drive = zones[C::drive];
    const float drop = zones[C::drop];
    const float gain = zones[C::gain];
    const float punch = zones[C::punch];
    const float step = zones[C::freq] * invRate;
    // Sustain is zero, so the body dies away even under a held gate. The last field is the
    // separate fade used when the gate falls.
    const blocks::AdsrShape body{ attack, attackStep, 1.0f / std::max (1.0f, fs * decay), 0.0f, bodyRelease };
    const blocks::AdsrShape screech{ attack, attackStep, 1.0f / std::max (1.0f, screechRate * decay), 0.0f,
                                     screechRelease };
    // The clean and clipped shares add up to 1, which keeps the blend within the range of its two
    // inputs.
    const float clean = 1.0f - crunch;
    const float screechLevel = 4.0f * zones[C::screech];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The counters move once per sample and ahead of every envelope below, so all of them read
        // the same position in the hit.
        s.gate.step (gate, gateIsOff);
        const float pitch = blocks::ar (s.gate, attack, attackStep, pitchRelease);
        // The pitch starts up to (1 + drop) times freq and settles back at freq. The phase is not
        // reset by a hit.
        s.phase = blocks::advancePhase (s.phase, step * (1.0f + drop * pitch), running);
        running = 1.0f;
        const float sine = blocks::sineRead (table, s.phase);
        // The envelope goes in before the shaper: the body stays saturated
        // until the envelope falls below about 1/drive.
        const float z = std::tanh (drive * blocks::adsr (s.gate, body) * sine);
        // Clipping begins where the tanh output passes 0.8 / 1.8, about 0.44, in either direction.
        const float clipped = std::clamp (1.8f * z, -0.8f, 0.8f);
        // With crunch 0.5 and z at 1 this gives 0.5 + 0.4 = 0.9.
        const float x = clean * z + crunch * clipped;
        // The resonators run side by side on the same input, each with its own memory, so the
        // order of the three calls does not matter.
        const float bank = s.ring1.bandpass (x, ring1.k, ring1.out) + s.ring2.bandpass (x, ring2.k, ring2.out)
                           + s.ring3.bandpass (x, ring3.k, ring3.out);
        // The filter takes a new noise value on every sample, even with punch at zero, so the
        // noise sequence does not depend on the controls.
        const float q = s.click.highpass (s.noise.next(), clickFilter.k, clickFilter.out);
        const float clickEnv = blocks::ar (s.gate, clickAttack, clickAttackStep, clickRelease);
        // Gain is outside this tanh, so it changes the level without changing the distortion, and
        // the output never exceeds gain. The screech envelope is applied after the resonators and
        // so cuts off their ringing too. With x at 1 and no screech or click, the tanh receives
        // 0.425 and returns about 0.40.
        const float out =
            gain
            * std::tanh (0.5f
                         * (screechLevel * blocks::adsr (s.gate, screech) * bank + punch * clickEnv * q + 0.85f * x));
        left[i] = out;
        right[i] = out;
    }
    // From now on the phase advances from the first sample of a block, until clearState resets
    // this flag.
    s.started = 1;
    state = s;
}
} // namespace fg_kick_gabber
