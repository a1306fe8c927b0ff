/*
 * Renders a plucked, clavinet-like voice one sample at a time and writes the same signal to both
 * outputs. classInit prepares the shared saw bank and computeConstants derives what depends on the
 * sample rate alone; both must come before render. Within render, the gate counters drive two
 * envelopes: a short one shapes filtered noise, which is mixed with a pulse read from the bank,
 * and an ADSR shapes the mix before the last two filters. Controls are read once per block, while
 * phases, filter memories and counters persist in state.
 */
#include "faust/keys/clav_funk.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

#include <cmath>

namespace fg_clav_funk
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn ClavFunk -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "clav_funk.dsp" },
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
    { "name", "clav_funk" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// A row added out of key order stops the build here.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> ClavFunk::metadataEntries() { return metadataTable; }

// The fill order passed here must be the one render passes to sawBank, since render only looks the
// bank up and relies on this step having prepared it.
void ClavFunk::classInit() { blocks::ensureSawBank (sawFill); }

void ClavFunk::computeConstants()
{
    piOverRate = blocks::pi / fs;
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    const float t = std::tan (7853.9814f / fs); // 2500 pi / fs
    snapK = blocks::tanSectionCoefficients (t, blocks::sqrt2, blocks::SumOrder::oneFirst);
    // The high-pass numerator needs 1/t^2 on top of the 1/a0 normalisation, so both are folded
    // into one output scale.
    snapScale = 1.0f / (t * t * snapK.a0);
    dcK = blocks::onePoleTanCoefficients (std::tan (376.99112f / fs)); // 120 pi / fs
    // One attack length of 1 ms, about 48 samples at 48 kHz, serves both the noise burst and the
    // ADSR; only their releases differ, at 12 ms and 50 ms.
    strikeLength = blocks::samplesOf (0.001f, fs);
    strikeStep = 1.0f / strikeLength;
    snapReleaseStep = 1.0f / blocks::samplesOf (0.012f, fs);
    releaseStep = 1.0f / blocks::samplesOf (0.05f, fs);
}

// Resets started along with the phase, so the next render begins as a fresh voice, and puts the
// noise source back to its initial state. Control values and rate constants are kept.
void ClavFunk::clearState() { state = {}; }

void ClavFunk::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank (sawFill);
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float duty = zones[C::duty];
    const float snap = zones[C::snap];
    const float gain = zones[C::gain];

    // Q 1.1, and the library's gain argument 0.384373.
    const auto tone = blocks::resonLowpass (std::tan (piOverRate * zones[C::tone]), 0.90909094f, 0.384373f, blocks::SumOrder::oneFirst);
    // The level choice depends on the note and the Nyquist frequency, both constant within a
    // block, so one choice serves every sample and both bank reads.
    const auto levels = blocks::chooseBankLevels (freq, nyquist);
    const float increment = freq * invRate;
    // Adding 1 - duty and wrapping equals stepping back by duty, without a negative phase: at duty
    // 0.28, phase 0.5 becomes 1.22 and wraps to 0.22.
    const float shift = 1.0f - duty;
    // The decay covers the 0.88 between the peak of 1 and the sustain of 0.12, so dividing that
    // drop by the decay's sample count gives the step per sample. Reading the control here lets a
    // new decay time take effect at the next block.
    const blocks::AdsrShape amp { strikeLength, strikeStep, 0.88f / blocks::samplesOf (zones[C::decay], fs), 0.12f,
                                  releaseStep };

    State s = state;
    // Zero for just the first sample after a clear, which marks the phase's starting point; from
    // then on it is 1, also across blocks, because started is stored.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // The counters must move before ar and adsr read them below, so that both envelopes see
        // the same sample of the gate.
        s.gate.step (gate, gateIsOff);
        const float v = s.noise.next();
        const float hp = s.snap.highpass<blocks::Norm::byDivision> (
            snap * v * blocks::ar (s.gate, strikeLength, strikeStep, snapReleaseStep), snapK, snapScale);

        s.phase = blocks::advancePhase (s.phase, increment, running);
        running = 1.0f;
        const float shifted = blocks::frac (s.phase + shift);
        // The difference of two falling saws a duty apart is a pulse of
        // width duty; 2/pi scales the bank's pi/2 peak to 1, and the duty
        // added back keeps its mean at duty.
        const float pulse = blocks::sawNormal * (blocks::bankRead (saw, levels, s.phase) - blocks::bankRead (saw, levels, shifted))
                            + duty;
        const float x = pulse - hp;

        // The noise inside x has already been shaped by its own envelope, so it passes through two
        // envelopes and fades with the note if the gate closes early.
        const float g = blocks::adsr (s.gate, amp) * gain * x;
        // The pulse has a mean of duty, which the envelope turns into a slow swell; filtering
        // after the envelope removes that as well as the constant offset. The minus sign leaves
        // the noise positive and the pulse inverted.
        const float h = -s.dc.highpass<blocks::Norm::byDivision> (g, dcK);
        const float out = s.tone.process<blocks::Norm::byDivision> (h, tone);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // The loop worked on a copy, so without this write-back each block would restart from the old
    // phase, filter memory and gate counters.
    state = s;
}
} // namespace fg_clav_funk
