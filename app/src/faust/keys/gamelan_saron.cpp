/*
 * Renders a struck bar as four pairs of slightly detuned sines plus a resonant noise burst,
 * low-passed into two identical channels. The constant tables give each pair its ratio, level,
 * fall and release; computeConstants scales the times by fs, and render combines them with the
 * controls once per call. In each sample the gate counters step first, since the strike and all
 * pair envelopes read them, and the output is handed to the velocity ramp last. State holds
 * everything that must survive between calls.
 */
#include "faust/keys/gamelan_saron.h"

#include "faust/blocks/Oscillators.h"

namespace fg_gamelan_saron
{
namespace blocks = mivodaw::faust::blocks;
namespace keys = mivodaw::faust::keys;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn GamelanSaron -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "gamelan_saron.dsp" },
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
    { "name", "gamelan_saron" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));

// The partial pairs: ratio, level, fall time per second of "ring", release.
constexpr float ratios[GamelanSaron::numPairs] { 1.0f, 2.76f, 5.4f, 8.93f };
// The tables are parallel, indexed by pair. If numPairs grows, each needs a new entry, as a
// missing one silently becomes 0, and the sum of the upper pairs in render, written out by hand,
// needs a new term.
constexpr float levels[GamelanSaron::numPairs] { 1.0f, 0.6f, 0.35f, 0.18f };
// With ring 1.6 the pairs fall over 1.6, 0.88, 0.48 and 0.288 s, so the higher partials fade
// first.
constexpr float ringShares[GamelanSaron::numPairs] { 1.0f, 0.55f, 0.3f, 0.18f };
constexpr float releases[GamelanSaron::numPairs] { 0.2f, 0.12f, 0.08f, 0.05f };
} // namespace

// The span points into a constant table with static lifetime, so it stays valid and nothing is
// copied.
std::span<const mivodaw::faust::MetaEntry> GamelanSaron::metadataEntries() { return metadataTable; }

void GamelanSaron::classInit() { blocks::ensureSineTable(); }

void GamelanSaron::computeConstants()
{
    invRate = 1.0f / fs;
    for (int k = 0; k < numPairs; ++k)
    {
        // Only the part that depends on fs is stored; ring is a control and is multiplied in by
        // render.
        ringRates[k] = ringShares[k] * fs;
        releaseSteps[k] = 1.0f / blocks::samplesOf (releases[k], fs);
    }
    attack = blocks::samplesOf (0.001f, fs);
    attackStep = 1.0f / attack;
    strikeShape = keys::strikeShape (0.001f, 0.008f, fs);
    output = keys::butterworth2 (keys::guardedTan (9000.0f, fs));
    rampStep = blocks::retriggerRampStep (fs);
}

void GamelanSaron::clearState() { state = {}; }

void GamelanSaron::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float strike = zones[C::strike];
    const float shimmer = zones[C::shimmer];
    const float ring = zones[C::ring];

    // The strike resonates at three times the note, Q 2 (kept below half the rate).
    const auto resonance = blocks::resonBandpass (keys::guardedTan (3.0f * freq, fs), 0.5f, 1.0f, blocks::SumOrder::oneFirst,
                                                  blocks::ResonForm::inverseFirst);
    // The offset is added before the ratio is applied, so it grows with the partial: an ombak of 6
    // beats at 6, 16.56, 32.4 and 53.58 Hz.
    const float twinBase = freq + zones[C::ombak];
    float increments[numPairs], twinIncrements[numPairs];
    blocks::AdsrShape shapes[numPairs];
    for (int k = 0; k < numPairs; ++k)
    {
        increments[k] = ratios[k] * freq * invRate;
        twinIncrements[k] = ratios[k] * twinBase * invRate;
        // The fall is at least one sample long, which keeps the division finite. The sustain is 0,
        // so a held gate does not hold the sound.
        shapes[k] = { attack, attackStep, 1.0f / std::max (1.0f, ringRates[k] * ring), 0.0f, releaseSteps[k] };
    }

    // Work happens on a local copy; without the assignment back at the end, the next call would
    // repeat this one's phases and envelopes.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        const bool rising = s.gate.step (gate, gateIsOff);
        const float yStrike = s.strike.process (strike * s.noise.next() * keys::strike (s.gate, strikeShape), resonance);

        float pairs[numPairs];
        for (int k = 0; k < numPairs; ++k)
        {
            s.phases[k] = blocks::advancePhase (s.phases[k], increments[k], running);
            s.twinPhases[k] = blocks::advancePhase (s.twinPhases[k], twinIncrements[k], running);
            // Pairs fall at different rates, so each stands at its own level when a new hit
            // arrives and needs its own ramp. The twins share one envelope, which leaves their
            // beating to the phases alone.
            pairs[k] = s.pairRamps[(size_t) k].apply (rising, blocks::adsr (s.gate, shapes[k]), rampStep)
                       * (blocks::sineRead (sine, s.phases[k]) + blocks::sineRead (sine, s.twinPhases[k]));
        }
        // This has to follow the inner loop. Inside it, pairs 1 to 3 would see a different value
        // from pair 0 on the first sample.
        running = 1.0f;
        const float upper = levels[1] * pairs[1] + levels[2] * pairs[2] + levels[3] * pairs[3];
        // Half of each twin sum brings a pair back to a peak of 1. With shimmer 0.5 and no strike
        // the bracket reaches at most 1 + 0.5 * 1.13 = 1.565, or about 0.48 after 0.68 and a gain
        // of 0.45.
        const float x = 0.68f * s.velocity.next (rampStep) * (0.5f * (shimmer * upper + pairs[0]) + yStrike);
        const float out = s.output.lowpass (x, output.k, output.lowScale);
        // The velocity ramp is given the filtered sample, the same value that goes to the
        // channels, and not the sum before the low-pass.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_gamelan_saron
