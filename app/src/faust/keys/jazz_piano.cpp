/*
 * Builds one piano voice from three layers that share a gate: decaying sine partials, a feedback
 * string loop and a low-passed noise thump. computeConstants prepares what depends on the sample
 * rate; render adds what depends on the controls once per block, then runs the sample loop.
 * stringDelay and stringRead tune the loop, and partialExponent sets how fast the partials' levels
 * fall. The loop's feedback passes through both state.previousString and the string line, so the
 * two have to be cleared together.
 */
#include "faust/keys/jazz_piano.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Rate.h"

#include <algorithm>
#include <cmath>

namespace fg_jazz_piano
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn JazzPiano -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/fdelay4:author", "Julius O. Smith III" },
    { "delays.lib/fdelayltv:author", "Julius O. Smith III" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/ar:author", "Yann Orlarey, Stéphane Letz" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "jazz_piano.dsp" },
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
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "jazz_piano" },
    { "noises.lib/name", "Faust Noise Generator Library" },
    { "noises.lib/version", "1.4.0" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
static_assert (mivodaw::faust::keysAscending (metadataTable));

// Partial n sits at n sqrt(1 + 0.0004 n^2) times the note and decays in
// decay / (0.4 + 0.6 n) seconds.
constexpr float ratios[JazzPiano::numPartials] { 1.0002f,   2.0015993f, 3.0053952f, 4.0127797f, 5.0249376f,
                                                 6.0430455f, 7.0682673f, 8.101753f,  9.144638f };
// Entry k belongs to partial k + 1. The second is 1 / (0.4 + 1.2) = 0.625, so at "decay" 2 that
// partial falls in 1.25 s against 2 s for the first.
constexpr float decayFactors[JazzPiano::numPartials] { 1.0f,        0.625f,     0.45454547f, 0.35714287f, 0.29411766f,
                                                       0.25f,       0.2173913f, 0.1923077f,  0.1724138f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> JazzPiano::metadataEntries() { return metadataTable; }

void JazzPiano::classInit() { blocks::ensureSineTable(); }

// One trip round the loop has to last one period, rate / freq. The low-pass takes up atan (freq /
// 2600) / (2 pi) of that period and previousString one sample, and the line supplies the rest. At
// 220 Hz and 48000 the period is 218.18 samples and the result about 214.25. freq must not be
// zero.
float JazzPiano::stringDelay (float freq, float rate) noexcept
{
    // 0.15915494 = 1/(2 pi); 0.00038461538 = 1/2600.
    return rate * (1.0f - 0.15915494f * std::atan (freq * 0.00038461538f)) / freq - 1.0f;
}

blocks::Lagrange5 JazzPiano::stringRead (float freq, float rate) noexcept
{
    const float d = stringDelay (freq, rate);
    return blocks::lagrange5Weights (d > 2.0f ? d : 2.0f);
}

// The result runs from -1.6 at brightness 0 to -0.45 with both inputs at 1, so it stays negative
// and higher partials are weaker. The second partial's level is then about 0.33 in the first case
// and 0.73 in the second. At brightness 0 the gain has no effect on the spectrum.
float JazzPiano::partialExponent (float brightness, float gain) noexcept
{
    return -(1.6f - 1.15f * brightness * (0.4f + 0.6f * gain));
}

void JazzPiano::computeConstants()
{
    // Kept for render, where the hammer's corner follows the note: 2350 Hz at 220 Hz, 11800 Hz at
    // 4000 Hz.
    piOverRate = blocks::pi / fs;
    for (int n = 0; n < numPartials; ++n)
    {
        partialIncrements[n] = ratios[n] / fs;
        // Multiplied by "decay" in seconds this gives a length in samples: at 48000 the second
        // partial has 30000, so "decay" 2 makes 60000.
        partialDecays[n] = decayFactors[n] * fs;
    }
    // 20420.352 is 6500 pi, the prewarped corner, and sqrt2 as the damping gives the flat
    // Butterworth response.
    tone = blocks::tanSectionCoefficients (std::tan (20420.352f / fs), blocks::sqrt2, blocks::SumOrder::oneFirst);
    // 8168.141 is 2600 pi. This corner and the 1/2600 in stringDelay must change together, or the
    // string drifts out of tune with the partials.
    loop = blocks::onePoleTanCoefficients (std::tan (8168.141f / fs));
    // The thump and the string burst share this 1 ms attack and differ in their release, 20 ms
    // against 6 ms.
    strikeLength = blocks::samplesOf (0.001f, fs);
    strikeStep = 1.0f / strikeLength;
    hammerReleaseStep = 1.0f / blocks::samplesOf (0.02f, fs);
    stringReleaseStep = 1.0f / blocks::samplesOf (0.006f, fs);
    attackLength = blocks::samplesOf (0.004f, fs);
    attackStep = 1.0f / attackLength;
    releaseStep = 1.0f / blocks::samplesOf (0.18f, fs);
}

// The string line is outside State and feeds back on itself, so anything left in it would go on
// ringing into the next note.
void JazzPiano::clearState()
{
    state = {};
    string.clear();
}

void JazzPiano::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float gain = zones[C::gain];
    const float felt = zones[C::felt];
    const float decay = zones[C::decay];

    // The felt's low-pass opens with the pitch.
    const auto hammerK = blocks::tanSectionCoefficients (std::tan ((2.5f * freq + 1800.0f) * piOverRate), blocks::sqrt2,
                                                         blocks::SumOrder::oneFirst);
    // The gain enters twice: here it brightens the spectrum, and in the mix it sets the loudness.
    const float q = partialExponent (zones[C::brightness], gain);
    float levels[numPartials];
    float increments[numPartials];
    blocks::AdsrShape shapes[numPartials];
    for (int n = 0; n < numPartials; ++n)
    {
        levels[n] = n == 0 ? 1.0f : std::pow (static_cast<float> (n + 1), q);
        increments[n] = freq * partialIncrements[n];
        // With a sustain of 0 a held note still dies away. The lower bound of one sample keeps the
        // division finite.
        shapes[n] = { attackLength, attackStep, 1.0f / std::max (1.0f, decay * partialDecays[n]), 0.0f, releaseStep };
    }
    // Read positions are worked out once per block, so the string's pitch is constant within a
    // call.
    const auto read = stringRead (freq, fs);

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        // One noise value serves both the thump and the string burst; a second draw would change
        // the sequence for both.
        const float v = s.noise.next();

        const float thump = felt * v * blocks::ar (s.gate, strikeLength, strikeStep, hammerReleaseStep);
        const float hammer = s.hammer.lowpass<blocks::Norm::byDivision> (thump, hammerK, blocks::OutputGain::over (hammerK.a0));

        float envelopes[numPartials];
        for (int n = 0; n < numPartials; ++n)
            envelopes[n] = blocks::adsr (s.gate, shapes[n]);

        // The string: a noise burst into a loop of the delay line and a
        // 2600 Hz low-pass (fed with the string's previous output).
        const float excitation = v * blocks::ar (s.gate, strikeLength, strikeStep, stringReleaseStep);
        // This must read previousString before it is replaced below. That one-sample lag is the 1
        // subtracted in stringDelay.
        const float lf = s.loopFilter.lowpass<blocks::Norm::byDivision> (s.previousString, loop);
        // The feedback of 0.988 is below 1, so the loop dies out. After 100 trips about 0.30 is
        // left even without the low-pass, which is 0.45 s at 220 Hz; higher notes make more trips
        // a second and fade sooner.
        string.write (excitation + 0.988f * lf);
        const float y = blocks::lagrange5Read<maxStringTap> (string, read);
        string.advance();
        s.previousString = y;

        float partials = 0.0f;
        for (int n = 0; n < numPartials; ++n)
        {
            // The phases are not reset by a new strike; they run on from where they were.
            s.phases[n] = blocks::advancePhase (s.phases[n], increments[n], running);
            partials += levels[n] * envelopes[n] * blocks::sineRead (sine, s.phases[n]);
        }
        running = 1.0f;

        // The loop has no damper of its own and rings on after the gate falls. Multiplying y by
        // the first partial's envelope makes the string fade with the note.
        const float m = gain * (0.28f * partials + 0.2f * envelopes[0] * y + 0.45f * hammer);
        // The low-pass comes before the saturator, so the overtones the saturator adds are not
        // filtered by it.
        const float l = s.tone.lowpass<blocks::Norm::byDivision> (m, tone, blocks::OutputGain::over (tone.a0));
        const float out = s.saturator.saturate (l);
        left[i] = out;
        right[i] = out;
    }
    // Marks the phases as under way for the next block; clearState sets it back to 0.
    s.started = 1;
    state = s;
}
} // namespace fg_jazz_piano
