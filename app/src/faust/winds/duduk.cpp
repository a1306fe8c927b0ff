/*
 * Renders a reed voice block by block: controls become increments, filter coefficients and an
 * envelope shape once per call, then a per-sample loop turns gate and pitch into two identical
 * output channels. classInit must have prepared the square bank and sine table, and
 * computeConstants must have run for the current rate, before render uses their results. Phases,
 * noise, gate counters and filter memories persist in state, so consecutive calls continue one
 * sound until clearState resets it.
 */
#include "faust/winds/duduk.h"

#include <cmath>

namespace fg_duduk
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Keys stand in ascending order. The array has static storage, which lets metadataEntries hand out
// a view of it instead of a copy.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Duduk -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "duduk.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonbp:author", "Julius O. Smith III" },
    { "filters.lib/resonbp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonbp:license", "MIT-style STK-4.3 license" },
    { "filters.lib/resonlp:author", "Julius O. Smith III" },
    { "filters.lib/resonlp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonlp:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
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
    { "name", "duduk" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

// The span takes its length from the array, so a new entry needs no count to be changed.
std::span<const mivodaw::faust::MetaEntry> Duduk::metadataEntries() { return metadataTable; }

// render fetches the table pointers without building anything, so both shared tables are prepared
// here: the square bank for the reed and the sine for the vibrato.
void Duduk::classInit()
{
    blocks::ensureSquareBank();
    blocks::ensureSineTable();
}

// Everything set here depends on the rate and on no control, so it must run again when fs changes
// but not when a zone does.
void Duduk::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    cryEnv = blocks::asrShape (0.4f, 0.1f, fs);
    scoopEnv = winds::ArShape::of (0.001f, 0.06f, fs);
    body = blocks::resonLowpass (winds::tangent (blocks::belowNyquist (900.0f, fs), piOverRate),
                                 winds::damping (1.6), 0.9f);
    breathBand = blocks::resonBandpass (winds::tangent (blocks::belowNyquist (480.0f, fs), piOverRate),
                                        winds::damping (1.5), 1.0f);
}

void Duduk::clearState() { state = {}; }

void Duduk::render (int count, float* const*, float* left, float* right)
{
    const float* square = blocks::squareBank();
    const float* sine = blocks::sineTable();
    // Zones are read once per call, so a control change is heard from the next block, while scoop
    // and vibrato still move the pitch on each sample.
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float scoop = zones[C::scoop];
    const float cry = zones[C::cry];
    // A frequency in Hz times invRate is a phase step in cycles per sample: 4.5 Hz at a rate of
    // 48000 gives 0.00009375.
    const float vibratoIncrement = zones[C::cryrate] * invRate;
    const float breathLevel = 0.4f * zones[C::breath];
    const auto warmth = winds::butterworthLowpass (winds::tangent (blocks::belowNyquist (zones[C::warmth], fs), piOverRate));
    const auto amp = blocks::adsrShape (zones[C::attack], 0.2f, 0.9f, zones[C::release], fs);
    const float outputScale = 0.42f * zones[C::gain];

    // The loop works on a copy that is stored back after it. Leaving in between would make the
    // next call repeat this block's phases, noise and filter memory.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // The gate counters step once per sample, before the three envelopes read them, so
        // loudness, vibrato depth and scoop share the same note time.
        s.gate.step (gate, gateIsOff);
        const float a = winds::adsr (s.gate, amp);
        const float depth = winds::asr (s.gate, cryEnv);
        // This phase advances whatever the gate does, so a note may begin anywhere in the vibrato
        // cycle; only the depth follows the gate.
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, s.vibratoPhase);
        // Scoop and vibrato act as factors, so they span the same musical interval at any freq.
        // With freq 220, scoop 0.02 and its envelope at 1, the pitch is 215.6 Hz while depth is 0.
        // With the scoop over and cry 0.012 at depth 1, it peaks at 222.64 Hz.
        const float pitch = freq * ((1.0f - scoop * scoopEnv (s.gate)) * (1.0f + cry * depth * wave));
        s.phase = blocks::advancePhase (s.phase, pitch * invRate, running);
        running = 1.0f;
        // The bank level is chosen from the modulated pitch rather than freq, so the harmonic
        // content suits the note actually sounding.
        const float reed = -blocks::squareNormal * blocks::bankRead (square, levels.choose (pitch, nyquist), s.phase);
        const float tone = s.body.lowpass (s.warmth.lowpass (reed, warmth.k, warmth.out), body.k, body.out);
        const float breath = s.breath.bandpass (n * breathLevel, breathBand.k, breathBand.out);
        const float out = outputScale * a * (tone + breath);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_duduk
