/*
 * Renders the zurna voice from one saw with vibrato, driven through a saturator and shaped by a
 * nasal resonance and a lowpass. The tables from classInit and the factors from computeConstants
 * have to be in place first. Filter designs depend only on controls and rate here, so render makes
 * them once per block and the loop just applies them. The amplitude envelope is multiplied in at
 * the very end, which leaves oscillator and filters running at full level between notes. Their
 * memory, the gate counters and both phases persist in state.
 */
#include "faust/winds/zurna.h"

#include <cmath>

namespace fg_zurna
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
// No noise library is listed, in keeping with render, which uses no noise source.
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Zurna -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "zurna.dsp" },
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
    { "name", "zurna" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Zurna::metadataEntries() { return metadataTable; }

// The saw bank supplies the tone and the sine table the vibrato; render reads both.
void Zurna::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

// Only plain rate factors are kept, because the filters and the envelope take their settings from
// controls and are designed in render.
void Zurna::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
}

// Clears the saturator's memory along with the filters, phases and gate counters, so nothing of an
// earlier note leaks into the next run.
void Zurna::clearState() { state = {}; }

// Controls are fixed for the length of the block. Shorter blocks therefore follow control changes
// more closely, at the price of designing the two filters more often.
void Zurna::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float vibrato = zones[C::vibrato];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    // The inverted saw: -buzz times the falling normalised wave.
    const float drive = -zones[C::buzz] * blocks::sawNormal;
    // The centre comes from its own control and not from freq, so the resonance stays put as the
    // melody moves, as a formant does.
    const auto nasal = blocks::resonBandpass (winds::tangent (zones[C::nasal], piOverRate), winds::damping (2.2), 0.7f);
    const auto lowpass = winds::butterworthLowpass (winds::tangent (blocks::belowNyquist (zones[C::bright], fs), piOverRate));
    // Attack and release are controls; the decay of 0.1 and sustain level of 0.9 are fixed.
    const auto amp = blocks::adsrShape (zones[C::attack], 0.1f, 0.9f, zones[C::release], fs);
    const float outputScale = 0.45f * zones[C::gain];

    State s = state;
    // Carries the started flag into the loop as a factor: 0 for the first sample after a reset,
    // otherwise 1.
    float running = s.started != 0 ? 1.0f : 0.0f;
    blocks::MovingBankLevels levels;
    for (int i = 0; i < count; ++i)
    {
        // Stepped even while the gate is off, since the release is timed from these counters.
        s.gate.step (gate, gateIsOff);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        // vibrato is a fraction of the pitch: a depth of 0.01 at 440 Hz swings between 435.6 and
        // 444.4 Hz.
        const float pitch = freq * (1.0f + vibrato * blocks::sineRead (sine, s.vibratoPhase));
        s.phase = blocks::advancePhase (s.phase, pitch * invRate, running);
        // Placed after both phase steps, so vibrato and saw start under the same condition.
        running = 1.0f;
        // The level follows the vibrato pitch, not the written one, because the harmonics that fit
        // below nyquist depend on the pitch being played.
        const float x = drive * blocks::bankRead (saw, levels.choose (pitch, nyquist), s.phase);
        // buzz scales the signal ahead of this stage and gain scales it after, so buzz changes how
        // hard the saturator is driven while gain changes loudness alone.
        const float y = s.buzz.saturate (x);
        // The direct path at 0.4 keeps the fundamental and upper harmonics that the bandpass alone
        // would weaken.
        const float formant = s.nasal.bandpass (y, nasal.k, nasal.out) + 0.4f * y;
        // Since the envelope comes after the lowpass, silence between notes depends on it alone:
        // when it reaches 0 the output is 0, whatever the filters still hold.
        const float out = outputScale * winds::adsr (s.gate, amp) * s.lowpass.lowpass (formant, lowpass.k, lowpass.out);
        left[i] = out;
        right[i] = out;
    }
    s.started = 1;
    // Without this store the next block would repeat the old phases and click at the border.
    state = s;
}
} // namespace fg_zurna
