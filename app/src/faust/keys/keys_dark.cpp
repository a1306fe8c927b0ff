/*
 * Builds one subtractive synth voice: two triangles and a sine an octave below pass through a
 * low-pass whose corner is moved by an envelope, and a second envelope shapes the loudness.
 * classInit must have prepared the sine table and triangle bank, and computeConstants the
 * rate-dependent steps, before render runs. Within a sample the gate steps first, then the corner,
 * the oscillators, the filter and the amplitude follow. Two ramps smooth the envelopes on a new
 * hit and a third value, the velocity, follows the gain.
 */
#include "faust/keys/keys_dark.h"

#include "faust/blocks/Rate.h"
#include "faust/keys/KeysShapes.h"

#include <cmath>

namespace fg_keys_dark
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn KeysDark -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/asr:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "keys_dark.dsp" },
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
    { "name", "keys_dark" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
// The build fails here if an entry breaks the ascending key order.
static_assert (mivodaw::faust::keysAscending (metadataTable));
} // namespace

std::span<const mivodaw::faust::MetaEntry> KeysDark::metadataEntries() { return metadataTable; }

// The bank is requested with the same triangleFill that Triangle::step reads with; the two have to
// agree.
void KeysDark::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureTriangleBank (triangleFill);
}

// Picks the table level from the current frequency against half the rate, then advances and reads.
// The choice is made on each call, so it follows the vibrato. Every Triangle has its own phase and
// levels, which lets the two oscillators drift apart.
float KeysDark::Triangle::step (float frequency, float invRate, float nyquist, float running) noexcept
{
    const auto& l = levels.choose (frequency, nyquist);
    phase = blocks::advancePhase (phase, frequency * invRate, running);
    return blocks::centredTriangleRead (blocks::triangleBank (triangleFill), blocks::triangleGain(), l, phase);
}

void KeysDark::computeConstants()
{
    invRate = 1.0f / fs;
    // Half the usual step puts the sub an octave down: 110 Hz for a 220 Hz note.
    halfInvRate = 0.5f / fs;
    // 5 Hz, or 9600 samples a cycle at 48000.
    vibratoIncrement = 5.0f / fs;
    piOverRate = blocks::pi / fs;
    nyquist = 0.5f * fs;
    // Both envelopes hold a sustain while the gate is on, 0.3 for the filter and 0.55 for the
    // amplitude. The amplitude's release of 0.35 s is shorter than the filter's 0.4 s, so the
    // sound ends before the corner has finished falling.
    filterShape = mivodaw::faust::blocks::adsrShape (0.01f, 0.7f, 0.3f, 0.4f, fs);
    ampShape = mivodaw::faust::blocks::adsrShape (0.006f, 0.5f, 0.55f, 0.35f, fs);
    vibratoShape = blocks::asrShape (0.6f, 0.3f, fs);
    rampStep = blocks::retriggerRampStep (fs);
}

void KeysDark::clearState() { state = {}; }

void KeysDark::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float cutoff = zones[C::cutoff];
    const float sweep = zones[C::sweep];
    // The detune is a fraction of the note and moves the first triangle alone. At 0.005 a 220 Hz
    // note gets 221.1 Hz against 220 Hz, a beat of 1.1 Hz.
    const float detuned = freq * (1.0f + zones[C::detune]);
    const float vibrato = zones[C::vibrato];
    const float sub = zones[C::sub];
    const float subIncrement = freq * halfInvRate;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    s.velocity.aim (zones[C::gain]);
    for (int i = 0; i < count; ++i)
    {
        // The counters have to move before the three envelopes read them, and rising must reach
        // both ramps on the same sample.
        const bool rising = s.gate.step (gate, gateIsOff);

        // The cutoff's rise under its envelope; the filter stays below half
        // the rate (only reachable at rates under 18 kHz).
        const float fc = blocks::belowNyquist (cutoff + sweep * s.filterRamp.apply (rising, blocks::adsr (s.gate, filterShape), rampStep), fs);
        // tan grows without bound as fc nears half the rate, which is why fc is limited first.
        // With "cutoff" 1000 and "sweep" 2000 the corner is 3000 Hz at the envelope's peak and
        // 1600 Hz at its sustain of 0.3.
        const float v = std::tan (piOverRate * fc);

        // The sub's step is fixed for the block and takes neither the detune nor the vibrato, so
        // the low end stays steady in pitch.
        s.subPhase = blocks::advancePhase (s.subPhase, subIncrement, running);
        const float ss = blocks::sineRead (sine, s.subPhase);
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        // The vibrato is a fraction of the frequency: 0.01 swings a 440 Hz note between 435.6 and
        // 444.4 Hz. Its phase runs on between notes, while its depth follows the gate through its
        // own envelope.
        const float vib = 1.0f + vibrato * blocks::asr (s.gate, vibratoShape) * blocks::sineRead (sine, s.vibratoPhase);

        // Both triangles get the same vib factor, so the ratio between them stays at 1 + detune.
        const float t1 = s.first.step (detuned * vib, invRate, nyquist, running);
        const float t2 = s.second.step (freq * vib, invRate, nyquist, running);
        // Comes after the sub, the vibrato and both triangles have advanced, since they must all
        // see the first sample's 0.
        running = 1.0f;
        // 8/pi^2 scales each triangle to a peak of about 1.
        const float x = 0.4f * (blocks::triangleNormal * (t1 + t2) + sub * ss);

        // The corner can differ on each sample, so the coefficients are rebuilt inside the loop;
        // worked out once per block, the sweep would move in steps.
        const auto k = blocks::tanSectionCoefficients (v, blocks::sqrt2, blocks::SumOrder::oneFirst);
        const float y = s.lowpass.lowpass<blocks::Norm::byDivision> (x, k, blocks::OutputGain::over (k.a0));

        // The amplitude is applied after the filter, so whatever still rings in the filter is
        // faded along with the note.
        const float out = y * s.ramp.apply (rising, blocks::adsr (s.gate, ampShape), rampStep) * (0.922f * s.velocity.next (rampStep));
        // The velocity ramp is given the final output, after next has been used for this sample.
        s.velocity.hear (out);
        left[i] = out;
        right[i] = out;
    }
    // From here on the phases count as started, until clearState resets them.
    s.started = 1;
    state = s;
}
} // namespace fg_keys_dark
