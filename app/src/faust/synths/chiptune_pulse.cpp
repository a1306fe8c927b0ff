/*
 * Renders the pulse voice one block at a time and writes the same sample to both channels.
 * classInit prepares the shared lookup tables and computeConstants turns the sample rate into
 * per-sample steps; both have to come before render, which reads those tables through raw
 * pointers. render takes its controls once per block, then for each sample steps the gate, bends
 * the pitch, advances three phases, subtracts two saw reads and applies envelope and low-pass.
 * What must survive between blocks lives in state, which clearState returns to its initial values.
 */
#include "faust/synths/chiptune_pulse.h"

#include "faust/blocks/Oscillators.h"

namespace fg_chiptune_pulse
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn ChiptunePulse -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "chiptune_pulse.dsp" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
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
    { "name", "chiptune_pulse" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span points at a constexpr array with static lifetime, so it stays valid after the call.
std::span<const mivodaw::faust::MetaEntry> ChiptunePulse::metadataEntries() { return metadataTable; }

void ChiptunePulse::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void ChiptunePulse::computeConstants()
{
    piOverRate = blocks::pi / fs;
    releaseStep = 1.0f / blocks::samplesOf (0.05f, fs);
    attackLength = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attackLength;
    // The decay drops from 1 to the 0.75 sustain that render puts in the envelope shape, a
    // distance of 0.25, in 0.08 s: at 48 kHz 0.25 / 3840 per sample. The two numbers have to
    // change together.
    decaySlope = 0.25f / blocks::samplesOf (0.08f, fs);
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
}

void ChiptunePulse::clearState() { state = {}; }

void ChiptunePulse::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float drop = zones[C::drop];
    const float duty = zones[C::duty];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    // An exact test, so a nonzero gate of whatever size counts as on. The gate is read once per
    // block, so an edge falls on a block's first sample.
    const bool gateIsOff = gate == 0.0f;
    const float vibrato = zones[C::vibrato];

    const auto lowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * zones[C::tone]));
    // 0.04 s at 48 kHz gives 1 / 1920 per sample. The floor of one sample prevents a division by
    // zero and keeps the step at 1 or below.
    const float dropRelease = 1.0f / std::max (1.0f, zones[C::droptime] * fs);
    // Halved, so pwm 0.12 sways the width by 0.06 either way: duty 0.5 moves between 0.44 and
    // 0.56.
    const float modulationDepth = 0.5f * zones[C::pwm];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float modulationIncrement = zones[C::pwmrate] * invRate;
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.75f, releaseStep };
    // A pulse of peak-to-peak 2: the difference of two rising saws, each -(2/pi) per read.
    const float pulseScale = -0.63661975f * zones[C::gain];

    // The loop works on a local copy that is stored back at the end; leaving the function early
    // would lose the block's progress.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float vib = blocks::sineRead (sine, s.vibratoPhase);
        const float dropEnv = blocks::ar (s.gate, attackLength, attackStep, dropRelease);
        // Both modulations multiply the pitch, so they act as musical intervals at whatever freq.
        // With drop 1 and its envelope at the peak, 220 Hz starts from 440 Hz and falls back as
        // the envelope releases.
        const float f = freq * (1.0f + vibrato * vib) * (1.0f + drop * dropEnv);
        s.modulationPhase = blocks::advancePhase (s.modulationPhase, modulationIncrement, running);
        const float offset = modulationDepth * blocks::sineRead (sine, s.modulationPhase);
        s.phase = blocks::advancePhase (s.phase, f * invRate, running);
        // Set after the third phase has advanced, so that all three oscillators see 0 on the very
        // first sample after a clear.
        running = 1.0f;
        // The second saw lags by the pulse width. Phase 0.2 with duty 0.5 gives -0.3, which wraps
        // to 0.7; at the extremes duty plus offset reaches 1.125, so the difference can lie more
        // than one cycle below zero.
        const float second = blocks::frac (s.phase - duty - offset);
        // Chosen from the modulated pitch, not from freq. Both reads use the same level, so the
        // two saws carry matching harmonics.
        const auto& l = levels.choose (f, nyquist);
        const float pulse = blocks::bankRead (saw, l, s.phase) - blocks::bankRead (saw, l, second);
        const float x = pulseScale * blocks::adsr (s.gate, amp) * pulse;
        const float y = 0.83f * s.lowpass.lowpass (x, lowpass);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_chiptune_pulse
