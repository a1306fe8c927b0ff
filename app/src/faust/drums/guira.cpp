/*
 * Shapes noise with one attack-release burst and sends it down two paths: a scrape path chopped by
 * a pulse wave and filtered twice, and an air path that skips the chopping. The fixed filters come
 * from computeConstants, which has to run first; burst length, ridge rate and scrape centre follow
 * the controls and are worked out at the top of each render. State is written back at the end, so
 * filters, ridge phase and burst carry on across block boundaries.
 */
#include "faust/drums/guira.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_guira
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn Guira -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "guira.dsp" },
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
    { "name", "guira" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Guira::metadataEntries() { return metadataTable; }

void Guira::computeConstants()
{
    piOverRate = blocks::pi / fs;
    invRate = 1.0f / fs;
    scrapeHighpass =
        drums::highpassOver (std::tan (blocks::pi * 1500.0f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    air = drums::bandpassGainOver (std::tan (blocks::pi * 7200.0f / fs), 1.0f / 3.0f, blocks::SumOrder::oneFirst, 1.0f);
}

void Guira::clearState() { state = {}; }

void Guira::render (int count, float* const*, float* left, float* right)
{
    const float edge = zones[C::edge];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const float ridges = zones[C::ridges];
    // Higher notes scrape longer: from 4 + 45 ms at 180 Hz to 24 + 205 ms at 360 Hz.
    const float c = std::clamp ((freq - 180.0f) * 0.0055555557f, 0.0f, 1.0f);
    // At 270 Hz c is 0.5, which gives a 14 ms attack and, below, a 125 ms release: 672 and 6000
    // samples at 48000. Under 180 Hz and over 360 Hz the burst length no longer changes.
    const float attack = std::max (1.0f, (0.004f + 0.02f * c) * fs);
    const float attackStep = 1.0f / attack;
    const float release = 1.0f / std::max (1.0f, (0.045f + 0.16f * c) * fs);
    // freq sets how fast the ridges pass: 220 gives 0.35 * 220 + 55 = 132 ridges per second, about
    // 364 samples each at 48000.
    const float ridgeStep = (0.35f * freq + 55.0f) * invRate;
    // edge moves the centre from 2800 to 5400 Hz; at 0.6 it is 4360. The 0.625 is the inverse of a
    // Q of 1.6.
    const auto scrape = drums::bandpassGainOver (std::tan (piOverRate * (2800.0f + 2600.0f * edge)), 0.625f,
                                                 blocks::SumOrder::oneFirst, 1.0f);
    // With ridges at 0.5 the factor is 0.75 between ridges and 0.75 + 0.725 = 1.475 on them. At 0
    // it still swings between 1 and 1.45, so some chop remains; at 1 it swings between 0.5 and
    // 1.5.
    const float low = 1.0f - 0.5f * ridges;     // the chop factor between ridges
    const float raise = 0.45f + 0.55f * ridges; // added for the first 28 % of each ridge
    const float airLevel = 0.3f + 0.5f * edge;
    const float level = 0.34f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The counters move first because ar reads them on the next line.
        s.gate.step (gate, false);
        const float e = blocks::ar (s.gate, attack, attackStep, release) * s.noise.next();
        // Nothing here ties the ridge phase to the gate, so a hit can begin anywhere within a
        // ridge.
        s.ridge = blocks::advancePhase (s.ridge, ridgeStep, running);
        running = 1.0f;
        const float m = low + (s.ridge < 0.28f ? raise : 0.0f);
        // The chopping comes before the two filters, so they soften the hard steps of the pulse;
        // multiplying after them would put those steps straight into the output.
        const float scraped = s.highpass.highpass<blocks::Norm::byDivision> (
            s.scrape.bandpass<blocks::Norm::byDivision> (m * e, scrape.k, scrape.out), scrapeHighpass.k,
            scrapeHighpass.out);
        // Takes e without m, so the ridges do not cut into the air band.
        const float airOut = s.air.bandpass<blocks::Norm::byDivision> (e, air.k, air.out);
        const float out = level * (scraped + airLevel * airOut);
        left[i] = out;
        right[i] = out;
    }
    // Later blocks then start with running at 1; only a clear brings the 0 back.
    s.started = 1;
    state = s;
}
} // namespace fg_guira
