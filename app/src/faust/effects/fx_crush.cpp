/*
 * Coarsens a stereo signal in time and in level. One input pair out of every `hold` is kept and
 * repeated, each repeat is rounded to an evenly spaced grid, and the result is mixed with the
 * undelayed input. The counter and held pair live in `state`, so the hold pattern continues across
 * blocks.
 */
#include "faust/effects/fx_crush.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_crush
{
namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/downSample:author", "Romain Michon" },
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/sAndH:author", "Romain Michon" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxCrush -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_crush.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_crush" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxCrush::metadataEntries() { return metadataTable; }

void FxCrush::clearState() { state = {}; }

void FxCrush::render (int count, float* const* inputs, float* left, float* right)
{
    // A rate below "srate" (a device under 44100 Hz) would give a hold factor
    // of 0: hold every sample instead.
    const float ratio = fs / zones[C::srate];
    // 44100 / 12000 = 3.675 truncates to 3, for an effective 14700 Hz. The upper bound keeps the
    // float-to-integer cast in range.
    const std::uint32_t hold = ratio >= 1.0f && ratio < 4294967296.0f ? static_cast<std::uint32_t> (ratio) : 1u;
    const float steps = std::pow (2.0f, zones[C::bits] - 1.0f);
    const float mix = zones[C::mix];
    // Dividing by steps undoes the scaling applied before rounding in the loop.
    const float wet = 0.95f * mix / steps;
    const float dry = 1.0f - mix;
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const float xL = inL[i], xR = inR[i];
        // Tested before the increment, so the first sample after a clear is captured at once.
        if (s.counter % hold == 0)
        {
            s.heldL = xL;
            s.heldR = xR;
        }
        ++s.counter;
        // Adding 0.5 before floor rounds to the nearest step: 0.3 at 3 bits (4 steps) becomes 1,
        // or 0.2375 at full mix.
        left[i] = std::floor (s.heldL * steps + 0.5f) * wet + dry * xL;
        right[i] = std::floor (s.heldR * steps + 0.5f) * wet + dry * xR;
    }
}
} // namespace fg_fx_crush
