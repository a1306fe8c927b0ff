/*
 * Renders a clap by running one noise source under the sum of four envelopes, then through a
 * band-pass, a high-pass and a tanh. The four envelopes share one gate signal: render writes it to
 * a ring sample by sample and reads it back at three delays. computeConstants prepares the delays,
 * envelope steps and high-pass from fs and must run before render. The ring position and contents
 * carry over between calls, so a burst still pending at the end of one block sounds in a later
 * one.
 */
#include "faust/drums/clap_909.h"

#include <cmath>

namespace fg_clap_909
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "compile_options", "-lang cpp -ct 1 -cn Clap909 -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "clap_909.dsp" },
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
    { "name", "clap_909" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oneshot", "1" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Clap909::metadataEntries() { return metadataTable; }

void Clap909::computeConstants()
{
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    burstRelease = 1.0f / blocks::samplesOf (0.03f, fs);
    // Kept as fractional sample counts at spread 1; render scales them before truncating. At 48
    // kHz they are 480, 912 and 1344.
    delay1 = 0.01f * fs;
    delay2 = 0.019f * fs;
    delay3 = 0.028f * fs;
    piOverRate = blocks::pi / fs;
    const float t = std::tan (1570.7964f / fs); // pi * 500
    highpass = drums::highpassFactor (t, blocks::sqrt2, blocks::SumOrder::squareFirst, 1.6f);
}

// Also empties the gate ring, so delayed bursts that have not yet sounded are dropped.
void Clap909::clearState() { state = {}; }

void Clap909::render (int count, float* const*, float* left, float* right)
{
    // The mask stands in for a modulo and works only while ringSize is a power of two.
    constexpr int mask = ringSize - 1;
    const float gate = zones[C::gate];
    const float spread = zones[C::spread];
    const auto band = blocks::resonBandpass (std::tan (piOverRate * zones[C::tone]), 0.8333333f, 1.0f,
                                             blocks::SumOrder::squareFirst, blocks::ResonForm::divideByProduct);
    // Whole-sample delays, fixed for the call. They must stay below ringSize, or the masked read
    // would land on a newer sample than intended; raising the spread limit or the supported rate
    // means checking this again.
    const int d1 = static_cast<int> (delay1 * spread);
    const int d2 = static_cast<int> (delay2 * spread);
    const int d3 = static_cast<int> (delay3 * spread);
    const float lastRelease = 1.0f / std::max (1.0f, fs * zones[C::decay]);
    // The gain is folded into the high-pass output factor, ahead of the tanh, so turning it up
    // adds saturation as well as level.
    const float drive = zones[C::gain] * highpass.out.value; // 1.6 gain / (K^2 a0)

    // A reference, not a working copy: the ring alone is 16384 floats, 64 KiB, which would
    // otherwise be copied in and out on every call.
    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const int w = s.writeIndex;
        // Written before the reads below, so a delay of 0 samples picks up the current gate and
        // not one left from the ring's previous lap.
        s.gates[(size_t) w] = gate;
        s.bursts[0].step (gate, false);
        // The index may go negative before masking: w = 100 and d1 = 480 give -380, which masks to
        // 16004, the right slot near the ring's end.
        s.bursts[1].step (s.gates[(size_t) ((w - d1) & mask)], false);
        s.bursts[2].step (s.gates[(size_t) ((w - d2) & mask)], false);
        s.bursts[3].step (s.gates[(size_t) ((w - d3) & mask)], false);
        // At spread 1 the bursts start 9 to 10 ms apart but release over 30 ms, so they overlap
        // and add. Only the last, and loudest, follows "decay".
        const float env = 0.5f * blocks::ar (s.bursts[0], attack, attackStep, burstRelease)
                          + 0.55f * blocks::ar (s.bursts[1], attack, attackStep, burstRelease)
                          + 0.6f * blocks::ar (s.bursts[2], attack, attackStep, burstRelease)
                          + 0.9f * blocks::ar (s.bursts[3], attack, attackStep, lastRelease);
        const float bp = s.band.bandpass<blocks::Norm::byDivision> (s.noise.next() * env, band.k, band.out);
        const float out = std::tanh (s.highpass.highpass<blocks::Norm::byDivision> (bp, highpass.k, drive));
        left[i] = out;
        right[i] = out;
        s.writeIndex = (w + 1) & mask;
    }
}
} // namespace fg_clap_909
