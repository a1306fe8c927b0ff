/*
 * Renders one voice of a lighter saxophone, with fixed filters and no saturator. computeConstants
 * designs all filters from the sample rate, and render then reads the controls once per block and
 * runs gate, pitch, two oscillators, tone filter, body and breath in that order for each sample.
 * Oscillator phases, the gliding pitch and the filter memories live in State and pass from block
 * to block. The wave tables from classInit must be ready before the first render.
 */
#include "faust/winds/sax_section.h"

#include <cmath>

namespace fg_sax_section
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// As constexpr data at namespace scope this lives for the whole run, which lets metadataEntries
// hand out a view of it without copying.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SaxSection -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "sax_section.dsp" },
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
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "legato", "1" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "sax_section" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> SaxSection::metadataEntries() { return metadataTable; }

void SaxSection::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureSawBank();
    blocks::ensureSquareBank();
}

// No control enters here, so these values hold until fs changes. Since render never designs a
// filter, piOverRate can stay a local.
void SaxSection::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    const float piOverRate = blocks::pi / fs;
    vibratoIncrement = 5.4f / fs;
    vibratoEnv = blocks::asrShape (0.28f, 0.1f, fs);
    scoopEnv = blocks::asrShape (0.06f, 0.06f, fs);
    // The longer second time lets the breath fade over about a quarter of a second after a quick
    // 0.02 s rise.
    puffEnv = winds::ArShape::of (0.02f, 0.25f, fs);
    toneLowpass = winds::butterworthLowpass (winds::tangent (2700.0f, piOverRate));
    lowBody = blocks::resonBandpass (winds::tangent (1050.0f, piOverRate), winds::damping (2.2), 1.0f);
    highBody = blocks::resonBandpass (winds::tangent (2300.0f, piOverRate), winds::damping (3.5), 1.0f);
    breathBand = blocks::resonBandpass (winds::tangent (2200.0f, piOverRate), winds::damping (2.0), 1.0f);
}

// Phases, glide memory and filter memories all go back to zero together, and started with them, so
// no tail of an earlier note is left to ring.
void SaxSection::clearState() { state = {}; }

// The unnamed inputs are ignored, and both channels receive the same value. Control changes take
// effect at the next block, because zones is read before the loop.
void SaxSection::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* saw = blocks::sawBank();
    const float* square = blocks::squareBank();

    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float vibrato = zones[C::vibrato];
    const float breathLevel = zones[C::breath];
    // Glide is in milliseconds, so 35 becomes 0.035 s. A pole of 0 makes the smoothing below pass
    // logFreq straight through.
    const float pole = zones[C::legato] > 0.5f ? winds::legatoPole (0.001f * zones[C::glide], fs) : 0.0f;
    const float logFreq = blocks::logPitch (freq);
    // Attack is the one time the player can set; decay, sustain level 0.8 and the 0.12 s release
    // are fixed.
    const auto amp = blocks::adsrShape (zones[C::attack], 0.12f, 0.8f, 0.12f, fs);
    // Gain acts here and nowhere else, so it changes the loudness but not the tone colour. At the
    // default 0.6 the scale is about 0.253.
    const float outputScale = 0.4220338f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // One level chooser per oscillator, since the square runs an octave below the saw and the two
    // need their own band-limited tables.
    blocks::MovingBankLevels subLevels, levels;
    for (int i = 0; i < count; ++i)
    {
        const float n = s.noise.next();
        // The return value is not needed, but the step must come before the envelopes, which all
        // read the counters it updates.
        s.gate.step (gate, gateIsOff);

        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, s.vibratoPhase);
        s.logPitch = pole * s.logPitch + (1.0f - pole) * logFreq;
        // The exact comparison works because a pole of 0 yields logFreq itself, so without legato
        // the exponential is never evaluated.
        const float glide = s.logPitch == logFreq ? 1.0f : std::exp (s.logPitch - logFreq);
        const float depth = winds::asr (s.gate, vibratoEnv);
        const float scoop = winds::asr (s.gate, scoopEnv);
        // Three ratios multiply the target frequency. At scoop 0, with no vibrato or glide, 220 Hz
        // starts at about 207.7 Hz, and it reaches 220 as the scoop gets to 1.
        const float p = freq * ((1.0f + vibrato * depth * wave) * glide * (0.944f + 0.056f * scoop));

        const float sub = 0.5f * p;
        s.subPhase = blocks::advancePhase (s.subPhase, sub * invRate, running);
        s.phase = blocks::advancePhase (s.phase, p * invRate, running);
        // Set after the last phase has advanced, so vibrato, square and saw all see 0 on the same
        // opening sample.
        running = 1.0f;
        const float q = blocks::squareNormal * blocks::bankRead (square, subLevels.choose (sub, nyquist), s.subPhase);
        const float o = blocks::sawNormal * blocks::bankRead (saw, levels.choose (p, nyquist), s.phase);

        const float y = -s.tone.lowpass (0.22f * q + o, toneLowpass.k, toneLowpass.out);
        // The two bands are added beside the lowpassed signal, not in series with it, so they lift
        // the regions around 1050 and 2300 Hz and leave the rest in place.
        const float body = y + 1.3f * s.lowBody.bandpass (y, lowBody.k, lowBody.out)
                           + 0.5f * s.highBody.bandpass (y, highBody.k, highBody.out);
        // The puff shapes the noise before the filter, so the band's own ringing rounds the edges
        // of the burst.
        const float breath = s.breath.bandpass (breathLevel * n * puffEnv (s.gate), breathBand.k, breathBand.out);

        // The amplitude envelope covers the breath as well as the body, so a release cuts off
        // whatever is left of the puff.
        const float out = outputScale * winds::adsr (s.gate, amp) * (0.476f * body + breath);
        left[i] = out;
        right[i] = out;
    }
    // Marks the oscillators as running, so the next block advances its phases from the first
    // sample; the copy below then stores that together with the rest.
    s.started = 1;
    state = s;
}
} // namespace fg_sax_section
