/*
 * Renders a mono pad from three saws and a sub-octave sine through a state-variable low-pass. In
 * each sample the envelope is computed first, because it drives both the smoothed cutoff and the
 * final level. render takes its tables from classInit and its rate constants from
 * computeConstants, so both must run before it. Work happens on a local copy of the state, which
 * is stored back after the loop.
 */
#include "faust/synths/pad_warm.h"

#include "faust/blocks/BankQuad.h"

namespace fg_pad_warm
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn PadWarm -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "pad_warm.dsp" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/svf:author", "Oleg Nesterov" },
    { "filters.lib/svf:copyright", "Copyright (C) 2020 Oleg Nesterov <oleg@redhat.com>" },
    { "filters.lib/svf:license", "MIT-style STK-4.3 license" },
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
    { "name", "pad_warm" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "routes.lib/name", "Faust Signal Routing Library" },
    { "routes.lib/version", "1.2.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> PadWarm::metadataEntries() { return metadataTable; }

void PadWarm::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void PadWarm::computeConstants()
{
    // Gain and pole add up to 1, so the smoothed cutoff settles on its target. The time constant
    // is about 1/44.1 s, or 23 ms, at any usual sample rate.
    smoothGain = 44.1f / fs;
    smoothPole = 1.0f - 44.1f / fs;
    // The drop from 1 to the sustain of 0.75 in render, over 0.8 s.
    decaySlope = 0.25f / blocks::samplesOf (0.8f, fs);
    piOverRate = blocks::pi / fs;
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
    halfOverRate = 0.5f / fs;
}

void PadWarm::clearState() { state = {}; }

void PadWarm::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // The factor is 1/1200, so spread is in cents: 9 gives 2^(9/1200) = 1.00521, and a 220 Hz note
    // gets voices at about 221.15, 220 and 218.86 Hz.
    const float detune = std::exp2 (zones[C::spread] * 0.00083333335f);
    const std::array<float, 3> hz { freq * detune, freq, freq / detune };
    blocks::BankQuad voices;
    std::array<float, 3> increment {};
    for (size_t v = 0; v < 3; ++v)
    {
        voices.setLevels ((int) v, blocks::chooseBankLevels (hz[v], nyquist));
        increment[v] = hz[v] * invRate;
    }
    const float subIncrement = freq * halfOverRate;
    // Target cutoff with the smoother's input gain already folded in. Warmth 0.6 at gain 0.5 means
    // 1700 * 0.8 = 1360 Hz with the envelope at 1, and 0.55 of that, 748 Hz, with it at 0.
    const float cutoffScale = smoothGain * (3200.0f - 2500.0f * zones[C::warmth]) * (0.6f + 0.4f * gain);
    const float outputGain = 0.4f * gain;
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.75f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // The smoothed cutoff is never negative, so -1 cannot match it and g is computed on the first
    // sample of each block.
    float lastCutoff = -1.0f, g = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float env = blocks::adsr (s.gate, amp);
        // Starts from 0 after clearState, so the filter opens from fully closed during the first
        // tens of milliseconds.
        s.cutoff = smoothPole * s.cutoff + cutoffScale * (0.55f + 0.45f * env);
        // The tangent is skipped while the cutoff repeats exactly, as it can once the smoother has
        // settled.
        if (s.cutoff != lastCutoff)
        {
            g = std::tan (piOverRate * s.cutoff);
            lastCutoff = s.cutoff;
        }
        for (size_t v = 0; v < 3; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        // Four wide because the bank reads four lanes at once; the last value is left out of the
        // sum.
        std::array<float, 4> read;
        voices.read (saw, s.phases.data(), read.data());
        const float sum = (read[0] + read[1]) + read[2];
        s.subPhase = blocks::advancePhase (s.subPhase, subIncrement, running);
        running = 1.0f;
        // 0.21220659 is 2/(3 pi): the mean of three saws at 2/pi each, with the sign that makes
        // them rise.
        const float x = 0.35f * blocks::sineRead (sine, s.subPhase) - 0.21220659f * sum;
        // The 1.25 is 1/Q for a Q of 0.8.
        const float y = s.filter.process (x, g, 1.25f) * outputGain * env;
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_pad_warm
