/*
 * Renders two detuned saw reeds through a shared chain of band-pass, saturator and lowpass,
 * writing the same sample to both channels. Controls are turned into frequencies and coefficients
 * once per block, while vibrato moves both reeds on every sample. The envelope and gain come last,
 * after the nonlinear stage. classInit and computeConstants must precede render, and state links
 * one block to the next.
 */
#include "faust/winds/harmonica.h"

#include <cmath>

namespace fg_harmonica
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// Ascending by key, and kept in static storage so that the span returned by metadataEntries stays
// valid.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Harmonica -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "harmonica.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "harmonica" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Harmonica::metadataEntries() { return metadataTable; }

// The saw bank feeds both reeds and the sine table feeds the vibrato; render assumes that both are
// ready.
void Harmonica::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

// Only plain rate factors are kept here, because both filters and the envelope depend on controls
// and are rebuilt in render.
void Harmonica::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
}

void Harmonica::clearState() { state = {}; }

void Harmonica::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // Bend is a fraction of the pitch, not semitones: at freq 330, a bend of -0.12 gives 290.4 Hz.
    const float bent = zones[C::freq] * (1.0f + zones[C::bend]);
    // Derived from the bent pitch, so bending leaves the ratio between the reeds alone. With freq
    // 330, no bend and beat 0.006, this reed runs at 331.98 Hz and the pair beats about twice a
    // second; an octave higher the beating is twice as fast.
    const float sharp = (1.0f + zones[C::beat]) * bent;
    const float vibrato = zones[C::vibrato];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float grit = zones[C::grit];
    const auto cup = blocks::resonBandpass (winds::tangent (zones[C::cup], piOverRate), winds::damping (2.0), 0.6f);
    const auto lowpass = winds::butterworthLowpass (winds::tangent (zones[C::bright], piOverRate));
    const auto amp = blocks::adsrShape (zones[C::attack], 0.1f, 0.9f, zones[C::release], fs);
    const float outputScale = 0.5f * zones[C::gain];

    // Block-local working copy; the phases, filter memories and saturator memory reach the next
    // call only through the assignment at the end.
    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // One chooser per reed, since the two frequencies differ and may call for different rows.
    blocks::MovingBankLevels sharpLevels, levels;
    for (int i = 0; i < count; ++i)
    {
        // Must run once per sample and before winds::adsr, which takes its note time from these
        // counters.
        s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        // A single factor for both reeds, so vibrato shifts the pitch without changing their
        // frequency ratio. At vibrato 0.004 it moves between 0.996 and 1.004.
        const float m = 1.0f + vibrato * blocks::sineRead (sine, s.vibratoPhase);
        // Both reeds follow the vibrato, so each picks its rows every sample.
        const float sharpHz = sharp * m;
        const float hz = bent * m;
        s.sharpPhase = blocks::advancePhase (s.sharpPhase, sharpHz * invRate, running);
        s.phase = blocks::advancePhase (s.phase, hz * invRate, running);
        // Stays 0 for the first sample after clearState until the vibrato and both reed phases
        // have used it.
        running = 1.0f;
        const float s2 = blocks::sawNormal * blocks::bankRead (saw, sharpLevels.choose (sharpHz, nyquist), s.sharpPhase);
        const float s1 = blocks::sawNormal * blocks::bankRead (saw, levels.choose (hz, nyquist), s.phase);
        // The mean of the reeds with its sign flipped: two values of 1 give -1, so adding the
        // second reed does not double the peak.
        const float r = -(s1 + s2) * 0.5f;
        // Half of the direct signal is mixed with the cup band, so the reeds remain audible
        // outside that band. grit scales the sum ahead of the saturator and therefore sets how
        // hard it is driven, not just the loudness: with grit 1.4 and r = 1, the direct part is
        // 0.7.
        const float drive = grit * (0.5f * r + s.cup.bandpass (r, cup.k, cup.out));
        const float tone = s.lowpass.lowpass (s.saturator.saturate (drive), lowpass.k, lowpass.out);
        // Applied after the saturator, so a fading note or a lower gain gets quieter without
        // changing the amount of distortion.
        const float out = outputScale * winds::adsr (s.gate, amp) * tone;
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_harmonica
