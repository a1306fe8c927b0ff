/*
 * Renders a single bandoneon note, block by block, from a gate and a set of controls. classInit
 * prepares the shared wave tables, computeConstants derives what depends on the sample rate alone,
 * and render needs both to have run first. Render reads the controls once, then for each sample
 * steps the gate, advances the phases, mixes three reeds through a lowpass, adds filtered noise
 * and applies envelope and tremolo. What must outlive a block sits in state, which clearState
 * resets.
 */
#include "faust/winds/bandoneon.h"

#include "faust/blocks/BankQuad.h"

#include <cmath>

namespace fg_bandoneon
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Bandoneon -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "bandoneon.dsp" },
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
    { "name", "bandoneon" },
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

std::span<const mivodaw::faust::MetaEntry> Bandoneon::metadataEntries() { return metadataTable; }

void Bandoneon::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSquareBank();
    blocks::ensureSineTable();
}

// fs must hold the sample rate before this runs, and a change of rate needs another run.
// piOverRate comes before chiffHighpass, which is built from it.
void Bandoneon::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    chiffEnv = winds::ArShape::of (0.002f, 0.05f, fs);
    chiffHighpass = winds::HighpassSection::butterworth (winds::tangent (2000.0f, piOverRate));
}

// Puts phases, filter memory, gate counters and noise back to their defaults; controls and rate
// constants stay.
void Bandoneon::clearState() { state = {}; }

void Bandoneon::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* square = blocks::squareBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // A fraction of the pitch, not a fixed offset in Hz: at freq 262 and musette 0.007 the outer
    // reeds run at 263.834 and 260.166 Hz and beat about 1.83 times a second against the middle
    // one. An octave up the beating doubles.
    const float musette = zones[C::musette];
    const float bellows = zones[C::bellows];
    const float tremoloIncrement = zones[C::bellowsrate] * invRate;
    const auto tone = winds::butterworthLowpass (winds::tangent (reedCutoff (zones[C::reed]), piOverRate));
    const auto amp = blocks::adsrShape (zones[C::attack], 0.12f, 0.9f, zones[C::release], fs);
    const float k = 0.45f * zones[C::gain];
    const float noiseLevel = 0.3f * zones[C::chiff];

    // Each reed's one phase drives a saw read and a square read through the
    // rows its frequency chooses for the block.
    const float reedHz[3] = { (1.0f + musette) * freq, freq, (1.0f - musette) * freq };
    blocks::BankQuad sawReads, squareReads;
    float increments[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int r = 0; r < 3; ++r)
    {
        increments[r] = reedHz[r] * invRate;
        const auto levels = blocks::chooseBankLevels (reedHz[r], nyquist);
        sawReads.setLevels (r, levels);
        squareReads.setLevels (r, levels);
    }

    // The loop works on a local copy, which must be written back afterwards or the next block
    // would restart from old phases and filter memory.
    State s = state;
    // This is 0 only for the first sample after clearState, when started is still 0; from the
    // second sample on the phases are advanced with 1.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // Both envelopes below read these counters, so the step comes before them in each sample.
        s.gate.step (gate, gateIsOff);
        // The envelope is applied after the highpass, so the filter keeps running on noise between
        // notes and has settled when the next one starts.
        const float chiff = s.chiff.highpass (n * noiseLevel, chiffHighpass.k, chiffHighpass.scale) * chiffEnv (s.gate);

        for (int r = 0; r < 3; ++r)
            s.phases[r] = blocks::advancePhase (s.phases[r], increments[r], running);
        s.tremoloPhase = blocks::advancePhase (s.tremoloPhase, tremoloIncrement, running);
        running = 1.0f;
        float saws[4], squares[4], reeds[3];
        sawReads.read (saw, s.phases, saws);
        squareReads.read (square, s.phases, squares);
        for (int r = 0; r < 3; ++r)
            reeds[r] = 0.38197187f * saws[r] + 0.5092958f * squares[r];
        // Dividing by 3 keeps the sum within the range of a single reed; the minus flips the
        // polarity.
        const float reedTone = s.tone.lowpass (-(reeds[0] + reeds[1] + reeds[2]) / 3.0f, tone.k, tone.out);

        // Swings around 1, so bellows 0.08 moves the level between 0.92 and 1.08, and bellows 0
        // leaves it still.
        const float tremolo = 1.0f + bellows * blocks::sineRead (sine, s.tremoloPhase);
        // The amplitude envelope also covers the chiff. The chiff is over after about 0.05 s, so a
        // slow attack, up to 0.4 s, hides most of it.
        const float out = winds::adsr (s.gate, amp) * k * tremolo * (chiff + reedTone);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_bandoneon
