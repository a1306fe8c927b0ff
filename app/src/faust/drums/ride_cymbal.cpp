/*
 * Renders a ride cymbal hit as the sum of filtered noise, two sines and nine square partials,
 * written alike to both channels. classInit fills the shared tables, computeConstants derives what
 * depends on the sample rate alone, and render reads the controls once per block before its sample
 * loop. The three layers share one set of gate counters and differ in attack and release. Whatever
 * must last between blocks sits in state, which clearState puts back to its starting values.
 */
#include "faust/drums/ride_cymbal.h"

#include <cmath>

namespace fg_ride_cymbal
{
namespace blocks = mivodaw::faust::blocks;
namespace drums = mivodaw::faust::drums;

namespace
{
// Key and value pairs in ascending key order. The oneshot entry is the one-shot declaration
// itself, so the table holds more than credits.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn RideCymbal -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "ride_cymbal.dsp" },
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
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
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
    { "name", "ride_cymbal" },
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

// Frequencies in Hz, which the freq control does not move. The count of nine recurs in the
// SquarePartials type, in State::metalPhases and in render's factor 4 / (9 pi), so adding or
// dropping a partial touches all of them.
constexpr mivodaw::faust::drums::SquarePartialSet<9> metalSet{
    { 1897.0f, 1621.0f, 1327.0f, 1123.0f, 951.0f, 793.0f, 638.0f, 527.0f, 411.0f },
    {},
    false, // every partial reads its own phase
};

// tan(pi f / fs) of a fixed corner, the corner held below half the rate
// (at or above it the section would not be stable).
float cornerTangent (float hz, float fs) { return std::tan (blocks::pi * blocks::belowNyquist (hz, fs) / fs); }
} // namespace

// The span points at a table with static storage, so it stays valid after the call.
std::span<const mivodaw::faust::MetaEntry> RideCymbal::metadataEntries() { return metadataTable; }

void RideCymbal::classInit()
{
    blocks::ensureSineTable();
    // The fill named here has to match the one render asks for, or render would fetch a bank that
    // was not prepared here.
    blocks::ensureSquareBank (blocks::BankFill::sumTimesStep);
}

void RideCymbal::computeConstants()
{
    // The tangent is the frequency warp of the bilinear transform: at 48 kHz, 6500 Hz gives
    // tan(0.4254), about 0.453.
    const float t1 = cornerTangent (6500.0f, fs);
    // 1.847759 and 0.76536685 are 2 cos(pi/8) and 2 sin(pi/8), the dampings of the two halves of a
    // fourth-order Butterworth filter. They belong together: changing one alone spoils the flat
    // passband.
    wash1 = drums::highpassOver (t1, 1.847759f, blocks::SumOrder::nested);
    wash2 = drums::highpassOver (t1, 0.76536685f, blocks::SumOrder::nested);
    washBand = blocks::resonBandpass (cornerTangent (9200.0f, fs), 0.71428573f, 0.75f, blocks::SumOrder::nested);
    const float t3 = cornerTangent (2600.0f, fs);
    // A first-order section and a second-order one with damping 1 at the same corner make a
    // third-order Butterworth high-pass.
    metalFirst = blocks::onePoleCoefficients (1.0f / t3);
    metalSecond = drums::highpassFactor (t3, 1.0f, blocks::SumOrder::nested);
    metal.setRate (metalSet, fs);
    // The partials keep their pitch, so their levels are settled once here and not per block.
    // setRate goes first because the levels depend on the rate.
    metal.prepare (1.0f);
    // Attacks are kept as a length in samples with its reciprocal, releases as a reciprocal alone,
    // which is how ar takes them.
    washAttack = blocks::samplesOf (0.003f, fs);
    washAttackStep = 1.0f / washAttack;
    pingAttack = blocks::samplesOf (0.0008f, fs);
    pingAttackStep = 1.0f / pingAttack;
    pingRelease = 1.0f / blocks::samplesOf (0.16f, fs);
    metalAttack = blocks::samplesOf (0.0007f, fs);
    metalAttackStep = 1.0f / metalAttack;
    // The metal rings for 0.55 of decay. With decay at 2.2 and 48 kHz, render gets 2.2 * 26400 =
    // 58080 samples, or 1.21 s.
    metalRate = 0.55f * fs;
}

// The coefficients and the metal object live outside state, so a clear does not call for new
// constants. It also returns started to 0.
void RideCymbal::clearState() { state = {}; }

void RideCymbal::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    const float* bank = blocks::squareBank (blocks::BankFill::sumTimesStep);
    const float decay = zones[C::decay];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    // Ping partials above the limit would fold back: each is held below it.
    const float pingHighInc = blocks::belowNyquist (7.35f * freq, fs) / fs;
    // At freq 440 the sines run at 3234 and 2200 Hz. Increments are in cycles per sample: 2200 Hz
    // at 48 kHz is about 0.0458.
    const float pingLowInc = blocks::belowNyquist (5.0f * freq, fs) / fs;
    // The floor of one sample keeps the release step from exceeding 1.
    const float washRelease = 1.0f / std::max (1.0f, fs * decay);
    const float metalRelease = 1.0f / std::max (1.0f, decay * metalRate);
    const float wash = zones[C::wash];
    const float pingLevel = 0.55f * zones[C::ping];
    const float outputGain = 0.55f * zones[C::gain];

    // The loop works on a copy that is stored at the end, so an early return would lose the
    // block's progress.
    State s = state;
    // 0 marks the first sample after a clear for the phase updates.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The counters move before any envelope reads them. The gate value is constant within a
        // block, so a hit begins on a block's first sample.
        s.gate.step (gate, false);
        const float n = s.noise.next();
        // The inner call runs first, so noise passes wash1 and then wash2. The filters also run
        // between hits, and the envelope is applied after them.
        const float y = s.wash2.highpass<blocks::Norm::byDivision> (
            s.wash1.highpass<blocks::Norm::byDivision> (n, wash1.k, wash1.out), wash2.k, wash2.out);
        const float b = s.band.bandpass<blocks::Norm::byDivision> (y, washBand.k, washBand.out);
        const float washOut = wash * b * blocks::ar (s.gate, washAttack, washAttackStep, washRelease);

        s.pingHigh = blocks::advancePhase (s.pingHigh, pingHighInc, running);
        s.pingLow = blocks::advancePhase (s.pingLow, pingLowInc, running);
        const float pingOut = pingLevel
                              * (0.6f * blocks::sineRead (table, s.pingHigh) + blocks::sineRead (table, s.pingLow))
                              * blocks::ar (s.gate, pingAttack, pingAttackStep, pingRelease);

        const float m = metal.next (s.metalPhases, running, bank);
        // Set after the last use in the sample, so the sines and the metal partials all see the
        // same start flag.
        running = 1.0f;
        // 0.14147106 is 4 / (9 pi).
        const float v = s.metalFirst.highpass (-0.14147106f * m, metalFirst);
        const float h = s.metalSecond.highpass<blocks::Norm::byDivision> (v, metalSecond.k, metalSecond.out);
        const float metalOut = h * blocks::ar (s.gate, metalAttack, metalAttackStep, metalRelease);

        const float out = outputGain * (washOut + pingOut + metalOut);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_ride_cymbal
