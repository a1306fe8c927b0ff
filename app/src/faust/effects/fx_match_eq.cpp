/*
 * Renders a stereo equaliser as a chain of peaking filters with fixed centres and adjustable
 * gains. computeConstants does the trigonometry that depends only on the sample rate and must run
 * before render. render combines those results with the current gains into one coefficient set per
 * band, then passes each sample through the bands in turn. The channels share coefficients but
 * keep separate filter memories in state.
 */
#include "faust/effects/fx_match_eq.h"

#include "faust/blocks/Rate.h"

#include <cmath>

namespace fg_fx_match_eq
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxMatchEq -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "fx_match_eq.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/peak_eq:author", "Julius O. Smith III" },
    { "filters.lib/peak_eq:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/peak_eq:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_match_eq" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// The bands in processing order: centre and bandwidth in Hz.
constexpr float centres[8] = { 85.0f, 171.0f, 344.0f, 691.0f, 1389.0f, 2790.0f, 5609.0f, 11272.0f };
// Entry j here, in centres and in the gains list of render must describe the same band.
constexpr float widths[8] = { 60.0f, 121.0f, 243.0f, 489.0f, 982.0f, 1973.0f, 3966.0f, 7970.0f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxMatchEq::metadataEntries() { return metadataTable; }

void FxMatchEq::computeConstants()
{
    for (int j = 0; j < bands; ++j)
    {
        // The top band reaches the Nyquist frequency at 22544 Hz and below.
        const float f = j == bands - 1 ? blocks::belowNyquist (centres[j], fs) : centres[j];
        // For 85 Hz at 48000 Hz this is about 179.75. The tangent is positive and finite only
        // while f lies between 0 and the Nyquist frequency.
        cotangent[j] = 1.0f / std::tan (blocks::pi * f / fs);
        // Takes the possibly lowered f, while the width in Hz stays as listed in the table.
        bandwidth[j] = blocks::peakBandwidth (f, widths[j], fs);
    }
}

// Only the filter memories are reset; cotangent and bandwidth lie outside State and stay valid.
void FxMatchEq::clearState() { state = {}; }

void FxMatchEq::render (int count, float* const* inputs, float* left, float* right)
{
    // The controls are sorted by label as text, so g11272 comes first and g85 last; this list puts
    // them back in frequency order, with gains[0] read from zones[7]. A new or moved band has to
    // be changed here as well as in controls, C and both tables.
    const float gains[bands] = { zones[C::g85],   zones[C::g171],  zones[C::g344],  zones[C::g691],
                                 zones[C::g1389], zones[C::g2790], zones[C::g5609], zones[C::g11272] };
    blocks::PeakCoefficients coefficients[bands];
    // Built once per block, so a gain change takes effect at a block boundary while the filter
    // memories carry on.
    for (int j = 0; j < bands; ++j)
        coefficients[j] = blocks::peakEq (cotangent[j], bandwidth[j], gains[j]);

    const float* inL = inputs[0];
    const float* inR = inputs[1];
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        float l = inL[i], r = inR[i];
        // Each band filters the output of the one before, so their responses multiply: where two
        // neighbours overlap, their boosts add up in dB.
        for (int j = 0; j < bands; ++j)
        {
            l = s.left[j].process (l, coefficients[j]);
            r = s.right[j].process (r, coefficients[j]);
        }
        left[i] = l;
        right[i] = r;
    }
}
} // namespace fg_fx_match_eq
