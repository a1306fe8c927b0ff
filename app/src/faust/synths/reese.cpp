/*
 * Renders a bass voice: four saws read from a shared bank are summed, scaled by an envelope and
 * sent through three low-pass stages in series, the same signal going to both channels. render
 * relies on classInit having prepared the bank and on computeConstants having turned the sample
 * rate into step sizes. Controls are read once per block, so a change takes effect at the next
 * call. Phases, gate counters and filter memories travel between blocks in state.
 */
#include "faust/synths/reese.h"

#include "faust/blocks/BankQuad.h"

namespace fg_reese
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
// Key and value pairs kept in ascending key order. The table has static storage, so the span
// handed out by metadataEntries stays valid without any copy.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Reese -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "reese.dsp" },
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
    { "name", "reese" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Reese::metadataEntries() { return metadataTable; }

// Runs without an instance, so nothing here may depend on the sample rate; the choice of bank
// level, which does, is made in render.
void Reese::classInit() { blocks::ensureSawBank(); }

void Reese::computeConstants()
{
    // Everything in this method depends on fs alone and has to be recomputed when the rate
    // changes. Left at its initial 0, piOverRate would make the cutoff term in render divide by
    // zero.
    piOverRate = blocks::pi / fs;
    attackLength = blocks::samplesOf (0.01f, fs);
    attackStep = 1.0f / attackLength;
    // The decay covers 0.15, the distance from the peak of 1 to the 0.85 sustain that render
    // passes on. With 9600 samples for 0.2 s, the level drops about 0.0000156 per sample.
    decaySlope = 0.15f / blocks::samplesOf (0.2f, fs);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

// Clears phases, envelope counters and filter memories together, and sets started back to 0. The
// control values in zones survive.
void Reese::clearState() { state = {}; }

void Reese::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float detune = zones[C::detune];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;

    // The spread is uneven: one voice sits two detune steps up, one a step down, one a step up and
    // one on the note. With freq 55 and detune 0.015 this gives 56.65, 54.175, 55.825 and 55 Hz.
    const std::array<float, 4> hz { (1.0f + 2.0f * detune) * freq, (1.0f - detune) * freq, (1.0f + detune) * freq, freq };
    blocks::BankQuad voices;
    std::array<float, 4> increment {};
    for (size_t v = 0; v < 4; ++v)
    {
        // Each voice picks its levels from its own frequency, because the sharpest voice comes
        // closer to nyquist than the note itself.
        voices.setLevels ((int) v, blocks::chooseBankLevels (hz[v], nyquist));
        increment[v] = hz[v] * invRate;
    }
    // The floor of one sample keeps the release step finite and at most 1, even for a release of
    // zero.
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, zones[C::release] * fs) };
    // Bilinear-transform term shared by all three filters, which is why they have the same cutoff.
    // For 1200 Hz at 48 kHz it is about 12.7. The cutoff has to stay above 0 and below half the
    // rate for the tangent to be positive and finite.
    const float c = 1.0f / std::tan (piOverRate * zones[C::cutoff]);
    const auto firstOrder = blocks::onePoleCoefficients (c);
    // A damping of 1 here, together with the first-order stage, makes the third-order Butterworth
    // response.
    const auto pair = blocks::sectionCoefficients (c, 1.0f);
    // Damping is the reciprocal of res: 4 gives 0.25, a clear peak, while 1 gives the same damping
    // as the section above.
    const auto resonance = blocks::sectionCoefficients (c, 1.0f / zones[C::res]);
    const float resonantScale = 0.53f * resonance.invA0;
    // A quarter of each rising saw: 0.25 * -(2/pi) per raw read.
    const float sawScale = -0.15915494f * zones[C::gain];

    State s = state;
    // Zero only for the first sample after clearState, so the oscillators can tell their starting
    // sample from the ones that follow.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The counters must move before the envelope reads them, or the envelope would lag the
        // gate by one sample.
        s.gate.step (gate, gateIsOff);
        const float env = blocks::adsr (s.gate, amp);
        for (size_t v = 0; v < 4; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        running = 1.0f;
        std::array<float, 4> read;
        voices.read (saw, s.phases.data(), read.data());
        const float sum = ((read[0] + read[1]) + read[2]) + read[3];
        const float x = sawScale * env * sum;
        // The innermost call runs first: first-order stage, Butterworth pair, then resonance. The
        // envelope is applied ahead of the filters, so they can ring on briefly after it reaches
        // zero.
        const float y = s.resonant.lowpass (s.butterworth.lowpass (s.first.lowpass (x, firstOrder), pair, pair.invA0),
                                            resonance, resonantScale);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    // The loop works on a local copy, so this write is what carries the voice into the next block.
    state = s;
}
} // namespace fg_reese
