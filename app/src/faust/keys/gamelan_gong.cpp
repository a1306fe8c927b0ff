/*
 * Renders a struck tone from four sine phases and a filtered noise burst, summed, low-passed and
 * written equally to both channels. computeConstants prepares what depends on fs alone, while
 * render derives the filter and envelope shapes that depend on controls once per call. A single
 * set of gate counters drives both strike shapes and all three partial envelopes, so they start
 * together and the counters must step before any of them is read. Phases, noise and filter
 * memories are held in state between calls.
 */
#include "faust/keys/gamelan_gong.h"

#include "faust/blocks/Oscillators.h"

namespace fg_gamelan_gong
{
namespace blocks = mivodaw::faust::blocks;
namespace keys = mivodaw::faust::keys;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn GamelanGong -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "gamelan_gong.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "gamelan_gong" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// The order is by character code, so lowpass0_highpass1 comes before lowpass:author because the
// digit 0 sorts below the colon. An entry out of place stops the build.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> GamelanGong::metadataEntries() { return metadataTable; }

void GamelanGong::classInit() { blocks::ensureSineTable(); }

void GamelanGong::computeConstants()
{
    invRate = 1.0f / fs;
    // This and the next rate are multiplied by tail in render to get decay lengths in samples.
    // With tail 6 the two upper partials fall over 1.2 s and 2.4 s, against 6 s for the
    // fundamental pair.
    fifthRate = 0.2f * fs;
    twoFifthsRate = 0.4f * fs;
    boomShape = keys::strikeShape (0.001f, 0.02f, fs);
    glideShape = keys::strikeShape (0.002f, 0.5f, fs);
    attack1 = blocks::samplesOf (0.002f, fs);
    attack2 = blocks::samplesOf (0.003f, fs);
    attack3 = blocks::samplesOf (0.004f, fs);
    releaseStep1 = 1.0f / blocks::samplesOf (0.2f, fs);
    releaseStep2 = 1.0f / blocks::samplesOf (0.4f, fs);
    releaseStep3 = 1.0f / blocks::samplesOf (1.0f, fs);
    output = keys::butterworth2 (keys::guardedTan (2500.0f, fs));
}

// Assigning a fresh State also returns started to 0, so the next render begins like the first one.
// Constants and control values stay as they are.
void GamelanGong::clearState() { state = {}; }

void GamelanGong::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float boom = zones[C::boom];
    const float glide = zones[C::glide];
    const float ombak = zones[C::ombak];
    const float tail = zones[C::tail];

    // The boom resonates at six times the note, Q 2 (kept below half the rate).
    const auto resonance = blocks::resonLowpass (keys::guardedTan (6.0f * freq, fs), 0.5f, 1.0f, blocks::SumOrder::oneFirst,
                                                 blocks::ResonForm::inverseFirst);
    // The lower bound of 1 sample keeps the divisor above 0 and the step at no more than 1. A
    // sustain of 0 lets the partial die away even while the gate stays open.
    const blocks::AdsrShape shape1 { attack1, 1.0f / attack1, 1.0f / std::max (1.0f, fifthRate * tail), 0.0f, releaseStep1 };
    const blocks::AdsrShape shape2 { attack2, 1.0f / attack2, 1.0f / std::max (1.0f, twoFifthsRate * tail), 0.0f, releaseStep2 };
    const blocks::AdsrShape shape3 { attack3, 1.0f / attack3, 1.0f / blocks::samplesOf (tail, fs), 0.0f, releaseStep3 };
    // Gain is a plain factor here, fixed for the whole call, so a new value applies from the first
    // sample of the next call.
    const float level = 0.82f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        // The short burst only excites the resonator, which can ring on after the burst has ended;
        // it therefore has to be processed on every sample, not just during the strike.
        const float yBoom = s.boom.process (boom * s.noise.next() * keys::strike (s.gate, boomShape), resonance);

        // The pitch starts "glide" high and returns to the note over 0.5 s;
        // the partner's offset is not scaled by it.
        const float pitch = freq * (1.0f + glide * keys::strike (s.gate, glideShape));
        // With freq 65.4 and glide 0.045 the pitch peaks near 68.3 Hz, and the partials rise in
        // the same proportion. A new strike does not reset the phases; they run on from where they
        // are.
        s.phaseA = blocks::advancePhase (s.phaseA, 4.13f * pitch * invRate, running);
        s.phaseB = blocks::advancePhase (s.phaseB, 2.38f * pitch * invRate, running);
        s.fundamentalPhase = blocks::advancePhase (s.fundamentalPhase, pitch * invRate, running);
        // An ombak of 0.9 Hz gives one beat about every 1.1 s. At 0 both phases advance equally,
        // so the beating stops and their present offset stays.
        s.partnerPhase = blocks::advancePhase (s.partnerPhase, (pitch + ombak) * invRate, running);
        running = 1.0f;

        // Without the boom the weights allow a peak of 0.15 + 0.3 + 2 * 0.42 = 1.29. At gain 1 the
        // factors 0.82 and 0.887 bring that to about 0.94, leaving the filter's own effect aside.
        const float x = level
                        * (yBoom + 0.15f * blocks::adsr (s.gate, shape1) * blocks::sineRead (sine, s.phaseA)
                           + 0.3f * blocks::adsr (s.gate, shape2) * blocks::sineRead (sine, s.phaseB)
                           + 0.42f * blocks::adsr (s.gate, shape3)
                                 * (blocks::sineRead (sine, s.fundamentalPhase) + blocks::sineRead (sine, s.partnerPhase)));
        // Two objects share a name: s.output holds the filter's memory, while output holds the
        // coefficients for the current fs.
        const float out = 0.887f * s.output.lowpass (x, output.k, output.lowScale);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_gamelan_gong
