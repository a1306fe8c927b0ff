/*
 * Renders a vowel-like voice: a saw with vibrato plus noise is shaped by the envelope, sent
 * through three parallel band-passes, summed, saturated and low-passed. formants maps the vowel
 * control to three frequencies, from which render rebuilds the band-pass coefficients once per
 * block, while the output filter is set in computeConstants. classInit and computeConstants have
 * to run before render. Phases, noise, gate counters and filter memories are kept in state, so
 * they continue over block borders even when the vowel changes.
 */
#include "faust/synths/formant_vox.h"

#include "faust/blocks/Oscillators.h"

namespace fg_formant_vox
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FormantVox -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "formant_vox.dsp" },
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
    { "name", "formant_vox" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

constexpr float formantDamping[3] = { 0.09090909f, 0.071428575f, 0.05882353f }; // Q 11, 14, 17
// Levels of the first, second and third formant; the higher ones are progressively quieter. The
// order matches formantDamping and the result of formants.
constexpr float formantWeight[3] = { 1.0f, 0.55f, 0.32f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> FormantVox::metadataEntries() { return metadataTable; }

void FormantVox::classInit()
{
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

std::array<float, 3> FormantVox::formants (float vowel)
{
    // Each half of the range is stretched to u from 0 to 1, and each factor is the ratio of the
    // two end frequencies. At vowel 0.25, u is 0.5 and the first formant is 730 * sqrt(0.369863),
    // about 444 Hz, the geometric mean of 730 and 270. Vowel 0.5 takes the second branch with u =
    // 0, which gives 270 Hz, so the halves meet without a jump.
    if (vowel < 0.5f)
    {
        const float u = 2.0f * vowel;
        return { 730.0f * std::pow (0.369863f, u), 1090.0f * std::pow (2.1009173f, u), 2440.0f * std::pow (1.2336066f, u) };
    }
    const float u = 2.0f * (vowel - 0.5f);
    return { 270.0f * std::pow (1.1111112f, u), 2290.0f * std::pow (0.37991267f, u), 3010.0f * std::pow (0.74418604f, u) };
}

void FormantVox::computeConstants()
{
    // Every filter frequency is kept below 0.45 fs: a bilinear section tuned
    // above the Nyquist frequency would be unstable. This only acts below
    // 20 kHz sample rates (the 9 kHz output filter) and 13.4 kHz (formants).
    const float c9 = 1.0f / std::tan (blocks::pi * blocks::belowNyquist (9000.0f, fs) / fs);
    outputLowpass = blocks::sectionCoefficients (c9, blocks::sqrt2);
    piOverRate = blocks::pi / fs;
    // From 1 to the 0.85 sustain used in render is 0.15, covered in 0.2 s: at 48 kHz 0.15 / 9600
    // per sample.
    decaySlope = 0.15f / blocks::samplesOf (0.2f, fs);
    invRate = 1.0f / fs;
    nyquist = 0.5f * fs;
}

void FormantVox::clearState() { state = {}; }

void FormantVox::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float breath = zones[C::breath];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float vibrato = zones[C::vibrato];

    // Read once per block, so a moving vowel changes the filters in block-sized steps while their
    // memories carry on.
    const auto hz = formants (zones[C::vowel]);
    std::array<blocks::SectionCoefficients, 3> bank;
    std::array<float, 3> bankScale {};
    for (size_t f = 0; f < 3; ++f)
    {
        const float c = 1.0f / std::tan (piOverRate * blocks::belowNyquist (hz[f], fs));
        bank[f] = blocks::sectionCoefficients (c, formantDamping[f]);
        // A band-pass has s in its numerator, which the bilinear transform turns into c times a
        // difference; hence the factor c, which the low-pass scale further down lacks. invA0
        // normalises the section.
        bankScale[f] = formantWeight[f] * c * bank[f].invA0;
    }
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    // The release has a floor of one sample, so its step never exceeds 1; 0.25 s at 48 kHz gives 1
    // / 12000.
    const blocks::AdsrShape amp { attackLength, 1.0f / attackLength, decaySlope, 0.85f,
                                  1.0f / std::max (1.0f, fs * zones[C::release]) };
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    // gain acts ahead of the saturator, so it changes the amount of distortion as well as the
    // loudness. Gain 0.8 gives a drive of 0.24.
    const float drive = 0.3f * zones[C::gain];
    // Breath noise at half the generator's scale: s * 2^-32, in [-0.5, 0.5).
    const float breathScale = breath * 2.3283064e-10f;

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // Lives for one block only and starts afresh in the next, unlike the contents of state.
    blocks::MovingBankLevels levels;
    for (int i = 0; i < count; ++i)
    {
        // The vibrato must advance first because its value sets the pitch that drives the main
        // phase. running goes to 1 only after both, so both see the first sample after a clear.
        s.vibratoPhase = blocks::advancePhase (s.vibratoPhase, vibratoIncrement, running);
        const float f = freq * (1.0f + vibrato * blocks::sineRead (sine, s.vibratoPhase));
        s.phase = blocks::advancePhase (s.phase, f * invRate, running);
        running = 1.0f;
        // The factor is -2 / pi, which scales the table read to a rising saw between about -1 and
        // 1. The table level follows the modulated pitch.
        const float r = -0.63661975f * blocks::bankRead (saw, levels.choose (f, nyquist), s.phase);
        // Drawn on every sample, even when breath is 0 and the result is multiplied away.
        const float noise = static_cast<float> (s.noise.advance());
        s.gate.step (gate, gateIsOff);
        // The envelope comes before the resonators, so they ring on briefly after it closes
        // instead of being cut off. The first formant at 730 Hz with Q 11 decays with a time
        // constant of 11 / (pi * 730), about 5 ms.
        const float e = (r + breathScale * noise) * blocks::adsr (s.gate, amp);
        const float m = s.formant[0].bandpass (e, bank[0], bankScale[0]) + s.formant[1].bandpass (e, bank[1], bankScale[1])
                        + s.formant[2].bandpass (e, bank[2], bankScale[2]);
        const float z = 0.5f * s.saturator.process (drive * m);
        // Placed after the saturator, so it also softens the harmonics that the distortion adds.
        const float y = s.lowpass.lowpass (z, outputLowpass, outputLowpass.invA0);
        left[i] = y;
        right[i] = y;
    }
    // Tells the next block that the oscillators are already running, so its first sample advances
    // them normally.
    s.started = 1;
    state = s;
}
} // namespace fg_formant_vox
