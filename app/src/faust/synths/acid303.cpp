/*
 * Adapts the shared acid bass core to this design's controls. render() gathers the control values
 * into the core's Controls, works out the filter sweep depth from them, and leaves all the sound
 * to the core. The values are read once per block, so they stay fixed within it.
 */
#include "faust/synths/acid303.h"

#include "faust/blocks/Tables.h"

namespace fg_acid303
{
namespace
{
// Key and value pairs in ascending key order, naming the libraries used with their authors and
// licences.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Acid303 -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "acid303.dsp" },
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
    { "mono", "1" },
    { "name", "acid303" },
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

std::span<const mivodaw::faust::MetaEntry> Acid303::metadataEntries() { return metadataTable; }

// The core reads the saw bank on each render, so the bank has to be built before the first one.
void Acid303::classInit() { mivodaw::faust::blocks::ensureSawBank(); }

void Acid303::render (int count, float* const*, float* left, float* right)
{
    // Filled by position, and each member is a float, so a swapped pair would compile unnoticed;
    // keep the order of Controls. slide is passed on as seconds. The last value is the sweep in
    // Hz: envmod 3500 with gain 1 and accent 0.5 gives 0.5 * 3500 * 2 * 1 = 3500, and gain 0
    // halves it to 1750.
    const mivodaw::faust::synths::AcidBassCore::Controls c {
        zones[C::accent], zones[C::cutoff], zones[C::decay], zones[C::envmod], zones[C::freq], zones[C::gain],
        zones[C::gate],   zones[C::res],    zones[C::slide],
        0.5f * zones[C::envmod] * (zones[C::gain] + 1.0f) * (0.5f + zones[C::accent]),
    };
    core.render (c, count, left, right);
}
} // namespace fg_acid303
