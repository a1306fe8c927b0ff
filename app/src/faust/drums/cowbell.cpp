/*
 * Two free-running square oscillators are summed, band-passed and shaped by a struck envelope, one
 * sample at a time, with the same signal sent to both channels. Values that depend only on the
 * sample rate are set in computeConstants, which therefore has to run before render and again
 * after a change of rate. Controls are read once at the top of a block and hold for its whole
 * length. Phases, filter memory, gate counters and ramps live in state and carry from one block to
 * the next.
 */
#include "faust/drums/cowbell.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_cowbell
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn Cowbell -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "cowbell.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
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
    { "name", "cowbell" },
    { "oneshot", "1" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The table has static storage, so the returned span stays valid for the life of the program.
std::span<const mivodaw::faust::MetaEntry> Cowbell::metadataEntries() { return metadataTable; }

void Cowbell::computeConstants()
{
    piOverRate = blocks::pi / fs;
    // Phase steps are in cycles per sample: at 44100 Hz the low square moves 587 / 44100, about
    // 0.0133 of a period, each sample.
    lowStep = 587.0f / fs;
    highStep = 845.0f / fs;
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    rampStep = blocks::retriggerRampStep (fs);
}

// Sets started back to 0 along with the phases and filter memory; control values and rate
// constants are left alone.
void Cowbell::clearState() { state = {}; }

void Cowbell::render (int count, float* const*, float* left, float* right)
{
    const float gate = zones[C::gate];
    const auto band =
        drums::bandpassGainOver (std::tan (piOverRate * zones[C::tone]), 1.0f / 3.0f, blocks::SumOrder::oneFirst, 1.0f);
    // The floor of one sample keeps a very short decay from dividing by zero. A decay of 0.11 s at
    // 48000 Hz gives 1/5280 per sample.
    const float release = 1.0f / std::max (1.0f, zones[C::decay] * fs);

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // The new velocity target is set before the loop, whose next() calls then move towards it.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // Must come before blocks::ar below, which reads these counters for the current sample.
        const bool rising = s.gate.step (gate, false);
        s.low = blocks::advancePhase (s.low, lowStep, running);
        s.high = blocks::advancePhase (s.high, highStep, running);
        running = 1.0f;
        // -1, 0 or 1: the two squares (1 in their first half period) less 1.
        const float x = (s.low < 0.5f ? 1.0f : 0.0f) + (s.high < 0.5f ? 1.0f : 0.0f) - 1.0f;
        // The envelope multiplies after the band-pass, so the squares and the filter keep running
        // between hits and only the envelope shapes the strike.
        const float out = s.band.bandpass<blocks::Norm::byDivision> (x, band.k, band.out) * (0.5f * s.velocity.next (rampStep))
                          * s.ramp.apply (rising, blocks::ar (s.gate, attack, attackStep, release), rampStep);
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_cowbell
