/*
 * Renders one mono accordion voice from a shared bank of saw waves and writes it to both channels.
 * The bank has to be set up by classInit and the rate-dependent values by computeConstants before
 * render runs. In each block render fixes the reed frequencies, bank rows, tone filter and
 * envelope shape, then for each sample forms four pulses, mixes them, applies the envelope and
 * filters the result. Oscillator phases, gate counters and filter memory persist in state between
 * blocks.
 */
#include "faust/winds/accordion.h"

#include "faust/blocks/BankQuad.h"

#include <cmath>

namespace fg_accordion
{
namespace blocks = mivodaw::faust::blocks;
namespace winds = mivodaw::faust::winds;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Accordion -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "accordion.dsp" },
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
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "accordion" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Accordion::metadataEntries() { return metadataTable; }

// render reads the bank without checking for it, so this has to come first.
void Accordion::classInit() { blocks::ensureSawBank(); }

void Accordion::computeConstants()
{
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
    piOverRate = blocks::pi / fs;
    // The 110 Hz corner is not a control, so its coefficients change only with the sample rate and
    // are worked out here instead of in every block.
    highpass = blocks::onePoleTanCoefficients (winds::tangent (110.0f, piOverRate));
}

// This also clears started, which makes the next render begin with running at 0.
void Accordion::clearState() { state = {}; }

void Accordion::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    // Coefficients are rebuilt in each block while the filter memory stays in state, so a tone
    // change takes effect at a block boundary without restarting the filter.
    const auto tone = winds::butterworthLowpass (winds::tangent (zones[C::tone], piOverRate));
    // The bellows control sets the attack time; the decay of 0.1 s, sustain of 0.85 and release of
    // 0.12 s are fixed.
    const auto amp = blocks::adsrShape (zones[C::bellows], 0.1f, 0.85f, 0.12f, fs);
    // The constant is 1 / 2.1, so the default gain 0.6 gives about 0.286.
    const float k = zones[C::gain] * 0.47619048f;

    // Each reed reads the bank twice per sample (at its phase and 0.55 ahead)
    // through the rows its frequency chooses for the block.
    blocks::BankQuad atPhase, ahead;
    float increments[4];
    for (int r = 0; r < 4; ++r)
    {
        // With freq at 220 the reeds run at 220.77, 219.23, 110 and 440.88 Hz; the first two
        // differ by 1.54 Hz, which is heard as about one and a half beats per second.
        const float hz = reedRatios[r] * freq;
        increments[r] = hz * invRate;
        // Both reads of a reed share one choice of rows. With different rows their harmonics would
        // no longer match, and the subtraction below would not give a clean pulse.
        const auto levels = blocks::chooseBankLevels (hz, nyquist);
        atPhase.setLevels (r, levels);
        ahead.setLevels (r, levels);
    }

    State s = state;
    // running is 0 only for the first sample after a reset; it becomes 1 inside the loop, after
    // all four reeds have used it.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        float shifted[4];
        for (int r = 0; r < 4; ++r)
        {
            s.phases[r] = blocks::advancePhase (s.phases[r], increments[r], running);
            // The sum can pass 1 and has to wrap before it indexes the bank: phase 0.7 becomes
            // 1.25 and then 0.25.
            shifted[r] = blocks::frac (s.phases[r] + 0.55f);
        }
        running = 1.0f;
        float a[4], b[4], reed[4];
        ahead.read (saw, shifted, a);
        atPhase.read (saw, s.phases, b);
        // Subtracting two copies of one saw cancels the ramps and leaves a two-level pulse. It
        // switches when the shifted copy wraps, at phase 0.45, and again when the phase itself
        // wraps. The constant 0.45 only shifts the level, and the high-pass removes such a steady
        // offset later.
        for (int r = 0; r < 4; ++r)
            reed[r] = blocks::sawNormal * a[r] - blocks::sawNormal * b[r] - 0.45f;
        // The two detuned reeds enter at full level, the lower octave at 0.3 and the upper at 0.4.
        const float mix = reed[0] + reed[1] + 0.3f * reed[2] + 0.4f * reed[3];
        // The envelope comes before both filters, so their memory can still ring briefly after it
        // reaches zero.
        const float x = winds::adsr (s.gate, amp) * (mix * k);
        const float lowpassed = s.tone.lowpass (x, tone.k, tone.out);
        // The two names differ in role: s.highpass is the voice's filter memory, while the bare
        // highpass argument is the coefficient member set by computeConstants.
        const float out = 0.46f * s.highpass.highpass (lowpassed, highpass);
        left[i] = out;
        right[i] = out;
    }
    // Later blocks now start with running at 1, so their phases continue without a break.
    s.started = 1;
    state = s;
}
} // namespace fg_accordion
