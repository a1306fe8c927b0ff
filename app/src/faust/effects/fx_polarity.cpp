/*
 * Multiplies both channels by one sign factor worked out at the start of each block, and keeps no
 * state between blocks.
 */
#include "faust/effects/fx_polarity.h"

namespace fg_fx_polarity
{
namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn FxPolarity -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_polarity.dsp" },
    { "name", "fx_polarity" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxPolarity::metadataEntries() { return metadataTable; }

void FxPolarity::render (int count, float* const* inputs, float* left, float* right)
{
    // flip 0 gives 1 and flip 1 gives -1; a value between would attenuate, 0.5 to silence.
    const float factor = 1.0f - 2.0f * zones[C::flip];
    const float* inL = inputs[0];
    const float* inR = inputs[1];
    for (int i = 0; i < count; ++i)
    {
        left[i] = inL[i] * factor;
        right[i] = inR[i] * factor;
    }
}
} // namespace fg_fx_polarity
