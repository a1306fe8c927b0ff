/*
 * Renders a mono tone by bending the phase of a cosine around a movable knee. One set of gate
 * counters feeds two envelopes: a bright one that moves the knee, and so the harmonics, and an
 * amplitude one that scales the result. computeConstants must run before render, which reads its
 * steps, and the state is copied in and out around the sample loop. The waveform comes straight
 * from std::cos, so no shared table is read.
 */
#include "faust/synths/phase_distortion.h"

#include "faust/blocks/Oscillators.h"

namespace fg_phase_distortion
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn PhaseDistortion -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "phase_distortion.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "phase_distortion" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> PhaseDistortion::metadataEntries() { return metadataTable; }

void PhaseDistortion::computeConstants()
{
    // The drop from 1 to the sustain of 0.6 in render, over 0.3 s.
    decaySlope = 0.4f / blocks::samplesOf (0.3f, fs);
    brightAttack = blocks::samplesOf (0.002f, fs);
    brightAttackStep = 1.0f / brightAttack;
    invRate = 1.0f / fs;
}

void PhaseDistortion::clearState() { state = {}; }

void PhaseDistortion::render (int count, float* const*, float* left, float* right)
{
    const float dcw = zones[C::dcw];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    const float increment = freq * invRate;
    const float ratio = 1400.0f / freq;
    // Stays at 1 up to 1400 Hz, then falls with the square of the pitch: 0.25 at 2800 Hz. It pulls
    // the knee towards 0.5, where the wave is a plain cosine, so high notes carry fewer strong
    // harmonics.
    const float highNote = std::min (ratio * ratio, 1.0f);
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.6f,
                                  1.0f / std::max (1.0f, fs * zones[C::release]) };
    const float brightRelease = 1.0f / std::max (1.0f, fs * zones[C::brighttime]);
    const float outputGain = 0.78f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float e = std::max (0.0f, blocks::ar (s.gate, brightAttack, brightAttackStep, brightRelease));
        // Slides from dcw at e = 0 to 0.1 at e = 1. With dcw 0.5 and e 0.5 the knee is 0.3 for a
        // low note, and 0.45 at 2800 Hz.
        float knee = ((1.0f - e) * dcw + 0.1f * e - 0.5f) * highNote + 0.5f;
        // Keeps both divisors of the warp, knee and 1 - knee, at 0.04 or more.
        knee = std::min (std::max (knee, 0.04f), 0.96f);
        s.phase = blocks::advancePhase (s.phase, increment, running);
        running = 1.0f;
        const float p = s.phase;
        // The stretch before the knee covers the first half of the cosine and the rest covers the
        // second half, meeting at 0.5 without a jump. With knee 0.1, phase 0.05 maps to 0.25 and
        // 0.55 maps to 0.75.
        const float warped = p < knee ? 0.5f * p / knee : 0.5f * (1.0f + (p - knee) / (1.0f - knee));
        // Uses the counters already stepped for this sample; a second step here would run both
        // envelopes at double speed.
        const float y = outputGain * std::cos (6.2831855f * warped) * blocks::adsr (s.gate, amp);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_phase_distortion
