/*
 * Builds one plucked-tine voice: two enveloped sines and a high-passed noise click are summed,
 * scaled by a ramped velocity and low-passed into two equal outputs. computeConstants prepares the
 * filters and fixed envelope times for the current rate, and render adds the one envelope time
 * that is a control. Each sample runs in a fixed order: the gate steps, the envelopes and ramps
 * read it, and the finished output is handed back to the velocity ramp. All running memory is in
 * state, which render copies in and stores back.
 */
#include "faust/keys/kalimba.h"

#include "faust/blocks/Oscillators.h"

#include <cmath>

namespace fg_kalimba
{
namespace blocks = mivodaw::faust::blocks;
namespace keys = mivodaw::faust::keys;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Kalimba -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "kalimba.dsp" },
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
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "kalimba" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// Checked at build time: the keys have to stay in ascending order.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> Kalimba::metadataEntries() { return metadataTable; }

void Kalimba::classInit() { blocks::ensureSineTable(); }

// Everything here depends on fs alone and has to be redone when the rate changes. Control values
// are left to render.
void Kalimba::computeConstants()
{
    invRate = 1.0f / fs;
    // The overtone's ratio is folded into its step, so a 440 Hz note gets its overtone at 915.2 Hz
    // with one multiply.
    overtoneInvRate = 2.08f / fs;
    clickShape = keys::strikeShape (0.0005f, 0.006f, fs);
    // The corner is prewarped, tan (pi fc / fs), so it stays at 1200 Hz at any usual rate.
    clickFilter = blocks::onePoleTanCoefficients (std::tan (blocks::pi * 1200.0f / fs));
    // 1 ms up, 90 ms down to a sustain of 0, 40 ms release. The overtone is gone soon after the
    // strike even while the gate is held.
    overtoneShape = blocks::adsrShape (0.001f, 0.09f, 0.0f, 0.04f, fs);
    // The fundamental's envelope is stored in pieces because its decay is a control; render joins
    // them into a full shape.
    fundamentalAttack = blocks::samplesOf (0.001f, fs);
    fundamentalAttackStep = 1.0f / fundamentalAttack;
    fundamentalReleaseStep = 1.0f / blocks::samplesOf (0.1f, fs);
    output = keys::butterworth2 (keys::guardedTan (7000.0f, fs));
    // One step size serves both partial ramps and the velocity ramp.
    rampStep = blocks::retriggerRampStep (fs);
}

// There is no delay line outside State, so this one assignment also clears the filters and the
// ramps.
void Kalimba::clearState() { state = {}; }

void Kalimba::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    // Any gate value other than exactly 0 counts as on.
    const bool gateIsOff = gate == 0.0f;
    const float click = zones[C::click];
    const float sparkle = zones[C::sparkle];

    // The decay is turned into a step per sample: 0.4 s at 48000 is 19200 samples, a step of
    // 1/19200. The sustain of 0 lets a held note fade out fully.
    const blocks::AdsrShape fundamentalShape { fundamentalAttack, fundamentalAttackStep,
                                               1.0f / blocks::samplesOf (zones[C::decay], fs), 0.0f, fundamentalReleaseStep };
    const float fundamentalIncrement = freq * invRate;
    const float overtoneIncrement = freq * overtoneInvRate;

    State s = state;
    // 0 for the first sample after a clear, 1 afterwards; both oscillators are given the same
    // value.
    float running = s.started != 0 ? 1.0f : 0.0f;
    // The gain is set as a target before the loop, and the velocity is then fetched sample by
    // sample through next, not applied as a block-wide factor.
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // step has to come first: it moves the counters that the strike and both envelopes read,
        // and its result tells both ramps on which sample a new hit begins.
        const bool rising = s.gate.step (gate, gateIsOff);
        // The noise advances on every sample, also when "click" is 0 or the strike is over, so the
        // sequence does not depend on the controls.
        const float x = click * s.noise.next() * keys::strike (s.gate, clickShape);
        const float yClick = s.click.highpass<blocks::Norm::byDivision> (x, clickFilter);

        // A new hit does not reset the phases. The sines carry on without a jump, and the levels
        // are left to the ramps.
        s.fundamentalPhase = blocks::advancePhase (s.fundamentalPhase, fundamentalIncrement, running);
        s.overtonePhase = blocks::advancePhase (s.overtonePhase, overtoneIncrement, running);
        running = 1.0f;
        // The envelope passes through the ramp before it scales the sine. Used directly, an
        // envelope that restarts on a hit could jump from the level still sounding, which would be
        // heard as a click.
        const float fundamental = blocks::sineRead (sine, s.fundamentalPhase) * s.fundamentalRamp.apply (rising, blocks::adsr (s.gate, fundamentalShape), rampStep);
        const float overtone = blocks::sineRead (sine, s.overtonePhase) * sparkle * s.overtoneRamp.apply (rising, blocks::adsr (s.gate, overtoneShape), rampStep);

        // The velocity is applied ahead of the low-pass, so the filter also smooths its changes.
        // With the default controls and both envelopes at 1, the partials reach at most 0.664 *
        // 0.65 * 1.35, about 0.58, before filtering and without the click.
        const float out = 0.664f * s.output.lowpass (s.velocity.next (rampStep) * (fundamental + overtone + yClick), output.k, output.lowScale);
        // This takes the finished output, so it has to follow next and the filter, once per
        // sample.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Phases, ramps and filter memory go back for the next block; without this each call would
    // start from the same point.
    state = s;
}
} // namespace fg_kalimba
