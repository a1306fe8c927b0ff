/*
 * Renders a struck bar as the sum of a filtered noise burst, a short overtone and a longer
 * fundamental, and writes the same sample to both channels. classInit has to run before render,
 * which reads the sine table, and computeConstants supplies the values that depend on the sample
 * rate alone. render reads the controls once per block, then steps one gate counter per sample
 * that all three envelopes share. What lasts from block to block sits in state.
 */
#include "faust/keys/vibraphone.h"

#include "faust/blocks/Oscillators.h"

namespace fg_vibraphone
{
namespace blocks = mivodaw::faust::blocks;
namespace keys = mivodaw::faust::keys;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Vibraphone -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "vibraphone.dsp" },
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
    { "name", "vibraphone" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// Rows must stay in ascending key order; one added out of order stops the build here.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> Vibraphone::metadataEntries() { return metadataTable; }

void Vibraphone::classInit() { blocks::ensureSineTable(); }

void Vibraphone::computeConstants()
{
    // A frequency times one of these inverse rates gives cycles per sample. At 48000 Hz a 440 Hz
    // note steps the fundamental by 440 / 48000 = 0.00917 and the overtone by 3.98 times that,
    // 0.0365. The motor ignores the note, so its whole step is stored.
    invRate = 1.0f / fs;
    rampStep = blocks::retriggerRampStep (fs);
    overtoneInvRate = 3.98f / fs;
    motorIncrement = 4.2f / fs;
    malletShape = keys::strikeShape (0.001f, 0.007f, fs);
    // With a sustain of zero the overtone fades out even while the key is held.
    overtoneShape = blocks::adsrShape (0.001f, 0.15f, 0.0f, 0.05f, fs);
    // The fundamental's attack and release follow no control, so they are fixed here; its decay
    // does, so render works out that step for each block.
    fundamentalAttack = blocks::samplesOf (0.002f, fs);
    fundamentalAttackStep = 1.0f / fundamentalAttack;
    fundamentalReleaseStep = 1.0f / blocks::samplesOf (0.4f, fs);
    output = keys::butterworth2 (keys::guardedTan (6000.0f, fs));
}

// Restores the default of each member, so the phases return to zero and the next sample counts as
// the first. The constants live outside state and are kept.
void Vibraphone::clearState() { state = {}; }

void Vibraphone::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float motor = zones[C::motor];
    const float shine = zones[C::shine];

    // Mallet resonance at three times the note, Q 2 (kept below half the rate).
    const auto resonance = blocks::resonLowpass (keys::guardedTan (3.0f * freq, fs), 0.5f, 1.0f, blocks::SumOrder::oneFirst,
                                                 blocks::ResonForm::inverseFirst);
    // The fundamental falls towards 0.25 and holds it while the key is down.
    const blocks::AdsrShape fundamentalShape { fundamentalAttack, fundamentalAttackStep,
                                               0.75f / blocks::samplesOf (zones[C::decay], fs), 0.25f, fundamentalReleaseStep };
    const float overtoneIncrement = freq * overtoneInvRate;
    const float fundamentalIncrement = freq * invRate;

    // The loop works on a local copy that is stored back after it, so leaving render early would
    // lose the block's progress.
    State s = state;
    // This is 0 for the first sample after clearState and 1 from then on. The three phases take
    // the same value, so it is raised only after they have advanced.
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // The counters must step before the envelopes read them; the rising edge found here is
        // what starts both retrigger ramps.
        const bool rising = s.gate.step (gate, gateIsOff);
        // 9.313226e-11 = 0.2 / 2^31 on the raw noise state.
        const float x = 9.313226e-11f * static_cast<float> (s.noise.advance()) * keys::strike (s.gate, malletShape);
        const float yMallet = s.mallet.process (x, resonance);

        s.overtonePhase = blocks::advancePhase (s.overtonePhase, overtoneIncrement, running);
        s.motorPhase = blocks::advancePhase (s.motorPhase, motorIncrement, running);
        s.fundamentalPhase = blocks::advancePhase (s.fundamentalPhase, fundamentalIncrement, running);
        running = 1.0f;
        const float overtone = blocks::sineRead (sine, s.overtonePhase) * shine
                               * s.overtoneRetrigger.apply (rising, blocks::adsr (s.gate, overtoneShape), rampStep);
        // The tremolo multiplies the fundamental alone: at motor 0.22 its factor swings between
        // 0.78 and 1.22, and at 0 it stays at 1.
        const float fundamental = blocks::sineRead (sine, s.fundamentalPhase)
                                  * s.fundamentalRetrigger.apply (rising, blocks::adsr (s.gate, fundamentalShape), rampStep)
                                  * (1.0f + motor * blocks::sineRead (sine, s.motorPhase));

        // Velocity scales the sum ahead of the filter, so a new velocity does not rescale what the
        // filter already holds. s.output is the filter's memory, while the bare output is the
        // coefficients from computeConstants.
        const float out = 0.578f * s.output.lowpass (s.velocity.next (rampStep) * (yMallet + overtone + fundamental), output.k, output.lowScale);
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_vibraphone
