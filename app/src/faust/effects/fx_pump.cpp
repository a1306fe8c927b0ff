/*
 * Multiplies both channels by one smoothed gain that follows a ramp oscillator. For each sample
 * render advances the phase, maps it to a target gain and moves the smoothed gain towards it;
 * phase and gain persist between blocks. computeConstants must run first, as smoothPole and invFs
 * depend on the rate.
 */
#include "faust/effects/fx_pump.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_fx_pump
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxPump -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_pump.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_pump" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/saw1:author", "Bart Brouns" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxPump::metadataEntries() { return metadataTable; }

void FxPump::computeConstants()
{
    smoothPole = std::exp (-500.0f / fs);
    invFs = 1.0f / fs;
}

void FxPump::clearState() { state = {}; }

void FxPump::render (int count, float* const* inputs, float* left, float* right)
{
    const float increment = zones[C::rate] * invFs;
    // Release 0.25 gives shape 12; with depth 0.6 the target is 0.4 at phase 0 and 0.97 at phase
    // 0.25.
    const float shape = 3.0f / zones[C::release];
    const float depth = zones[C::depth];
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        s.phase = blocks::advancePhase (s.phase, increment, s.running);
        // Set after the advance, so that the first call following a clear sees 0.
        s.running = 1.0f;
        const float target = 1.0f - depth * std::exp (-s.phase * shape);
        // The gain starts from 0 after a clear, so the sound fades in.
        s.gain = (1.0f - smoothPole) * target + smoothPole * s.gain;
        left[i] = s.gain * inL[i];
        right[i] = s.gain * inR[i];
    }
}
} // namespace fg_fx_pump
