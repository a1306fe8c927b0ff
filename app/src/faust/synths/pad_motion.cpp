/*
 * Renders a stereo pad: four saws are mixed into a left and a right sum, each sum is low-passed
 * with its own memory, then scaled by a shared envelope and a moving pan. Pitches, bank levels,
 * pan weights and envelope steps are worked out once per block in render from the control zones
 * and the constants of computeConstants. The sample loop then works on a copy of the state and
 * stores it back at the end. classInit must have run first, since the loop reads the saw and sine
 * tables.
 */
#include "faust/synths/pad_motion.h"

#include "faust/blocks/BankQuad.h"

namespace fg_pad_motion
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn PadMotion -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "pad_motion.dsp" },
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
    { "name", "pad_motion" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> PadMotion::metadataEntries() { return metadataTable; }

void PadMotion::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void PadMotion::computeConstants()
{
    invRate = 1.0f / fs;
    piOverRate = blocks::pi / fs;
    // The release is fixed at 1.2 s; this design has no attack or release control.
    releaseStep = 1.0f / blocks::samplesOf (1.2f, fs);
    attackBase = 0.6f * fs;
    // Falls from 1 to the sustain of 0.8 in one second; the sustain itself is set in render.
    decaySlope = 0.2f / std::max (1.0f, fs);
    nyquist = 0.5f * fs;
    twoOverRate = 2.0f / fs;
}

void PadMotion::clearState() { state = {}; }

void PadMotion::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float detune = zones[C::detune];
    const float freq = zones[C::freq];
    const float gain = zones[C::gain];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float width = zones[C::width];

    // Voice 1 an octave up (slightly sharp), 2 and 3 detuned either side, 4 at the note.
    const std::array<float, 4> hz { 2.0f * freq * (1.0f + 0.5f * detune), freq * (1.0f - detune), freq * (1.0f + detune), freq };
    // The first entry folds the octave factor into twoOverRate. It has to stay the same pitch as
    // hz[0], which picks the bank levels for that voice.
    const std::array<float, 4> increment { freq * (1.0f + 0.5f * detune) * twoOverRate, hz[1] * invRate, hz[2] * invRate,
                                           hz[3] * invRate };
    // Positions from -1 (left) to 1 (right). The weights below take square roots of 1 - pan and 1
    // + pan, so a width above 1 would give NaN.
    const std::array<float, 4> pan { 0.3f * width, -width, width, 0.0f };
    blocks::BankQuad voices;
    std::array<float, 4> weightL {}, weightR {};
    for (size_t v = 0; v < 4; ++v)
    {
        // Levels follow each voice's own pitch: at 110 Hz and detune 0.007 the octave voice is at
        // 220.77 Hz, the others at 109.23, 110.77 and 110.
        voices.setLevels ((int) v, blocks::chooseBankLevels (hz[v], nyquist));
        // Constant power; each rising saw is -(2/pi) per raw read.
        weightL[v] = -0.63661975f * std::sqrt ((1.0f - pan[v]) * 0.5f);
        // The squares of the two root factors add up to 1. For pan -0.5 they are 0.866 on the left
        // and 0.5 on the right.
        weightR[v] = -0.63661975f * std::sqrt ((1.0f + pan[v]) * 0.5f);
    }
    // Half the cutoff travel in Hz, wider for louder notes. Depth 1800 at gain 0.5 gives 900 * 0.8
    // = 720, so the cutoff runs from 400 to 1840 Hz.
    const float sweep = 0.5f * zones[C::depth] * (0.6f + 0.4f * gain);
    // Louder notes rise faster: 0.69 s at gain 0, 0.6 s at 0.5 and 0.51 s at 1.
    const float attackLength = std::max (1.0f, (1.15f - 0.3f * gain) * attackBase);
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.8f, releaseStep };
    // The sqrt(2) cancels the sqrt(0.5) of the centred auto-pan, leaving just gain in each channel
    // there.
    const float outputGain = 1.4142135f * gain;
    const float motionIncrement = zones[C::motion] * invRate;
    const float driftIncrement = zones[C::drift] * invRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.motionPhase = blocks::advancePhase (s.motionPhase, motionIncrement, running);
        s.driftPhase = blocks::advancePhase (s.driftPhase, driftIncrement, running);
        const float m = blocks::sineRead (sine, s.motionPhase);
        // Kept within 0.35 either way, so 0.5 - drift and 0.5 + drift stay at 0.15 or more under
        // the square roots below.
        const float drift = 0.35f * blocks::sineRead (sine, s.driftPhase);
        // Both filter sections are built from this one value, which keeps their corner frequencies
        // together as the sweep moves.
        const float c = 1.0f / std::tan (piOverRate * (400.0f + sweep * (1.0f + m)));
        const auto firstOrder = blocks::onePoleCoefficients (c);
        // A damping of 1 here, together with the real pole of the first section, is the
        // Butterworth split for order three; sqrt(2) would belong to a lone second-order filter.
        const auto secondOrder = blocks::sectionCoefficients (c, 1.0f);

        s.gate.step (gate, gateIsOff);
        const float env = blocks::adsr (s.gate, amp);

        for (size_t v = 0; v < 4; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        // Cleared of its first-sample value once both LFOs and all four voices have used it.
        running = 1.0f;
        std::array<float, 4> read;
        voices.read (saw, s.phases.data(), read.data());
        float xl = 0.0f, xr = 0.0f;
        for (size_t v = 0; v < 4; ++v)
        {
            xl += weightL[v] * read[v];
            xr += weightR[v] * read[v];
        }

        // Third-order Butterworth per channel with a gain of 0.25 in its first section.
        const auto channel = [&] (Channel& ch, float x) {
            // Needs the previous input and output, so it comes before the two stores that
            // overwrite them.
            const float y1 = (0.25f * (x + ch.first.x1) - firstOrder.feedback * ch.first.y1) * firstOrder.invD;
            ch.first.x1 = x;
            ch.first.y1 = y1;
            return ch.second.lowpass (y1, secondOrder, secondOrder.invA0);
        };
        // The coefficients are shared but the memory is not; passing the same Channel twice would
        // mix the two sides.
        const float outL = channel (s.left, xl);
        const float outR = channel (s.right, xr);
        // Constant-power pan: the squared factors add up to 1. With drift at 0.35 the left is
        // scaled by 0.548 and the right by 1.304, before gain.
        left[i] = outL * env * std::sqrt (0.5f - drift) * outputGain;
        right[i] = outR * env * std::sqrt (0.5f + drift) * outputGain;
    }
    s.started = 1;
    // Carries the phases, gate counters and both filter memories into the next block.
    state = s;
}
} // namespace fg_pad_motion
