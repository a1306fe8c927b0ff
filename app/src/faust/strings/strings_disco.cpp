/*
 * Mixes five detuned saws under one envelope, writes the result to a delay line and adds two
 * slowly swept taps of it before a fixed lowpass. classInit() has to come before render(), which
 * fetches the sine table and saw bank it ensures, and computeConstants() has to follow the sample
 * rate. Because the envelope is applied ahead of the line, the taps go on sounding for their own
 * delay after the dry signal has ended.
 */
#include "faust/strings/strings_disco.h"

#include "faust/blocks/BankQuad.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_strings_disco
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;


std::span<const mivodaw::faust::MetaEntry> StringsDisco::metadataEntries() { return strings::strings_discoMetadata(); }

void StringsDisco::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureSawBank();
}

void StringsDisco::computeConstants()
{
    // 6.5 kHz, held below the Nyquist frequency at rates under 14.5 kHz.
    outputLowpass = blocks::sectionCoefficients (1.0f / std::tan (blocks::pi / fs * blocks::belowNyquist (6500.0f, fs)),
                                                 blocks::sqrt2);
    // Phase steps in cycles per sample, for sweeps of 0.53 and 0.37 Hz. The unequal rates keep the
    // two taps from moving in step.
    chorusIncrement1 = 0.53f / fs;
    chorusIncrement2 = 0.37f / fs;
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void StringsDisco::clearState()
{
    gate = {};
    phases = {};
    chorusPhase1 = 0.0f;
    chorusPhase2 = 0.0f;
    running = 0.0f;
    line.clear();
    outputFilter = {};
    tapDelays = {};
}

void StringsDisco::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* saw = blocks::sawBank();
    const float f = zones[C::freq];
    const float lush = zones[C::lush];
    const float gain = zones[C::gain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const auto amp = blocks::adsrShape (zones[C::attack], 0.3f, 0.85f, zones[C::release], fs);

    blocks::BankQuad low, high; // voices 0-3 and voice 4
    // Eight entries match the two groups of four lanes; the last three stay at zero and are not
    // summed.
    std::array<float, 8> increments {};
    for (size_t v = 0; v < 5; ++v)
    {
        // Saw levels are chosen for each voice's own frequency, since the octave-down voices have
        // room for more harmonics. At 220 Hz the first voice runs at 110.33 Hz, a step of about
        // 0.0023 at 48 kHz.
        const float hz = ratios[v] * f;
        (v < 4 ? low : high).setLevels ((int) (v % 4), blocks::chooseBankLevels (hz, nyquist));
        increments[v] = hz * invRate;
    }

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float envelope = blocks::adsr (gate, amp);
        for (size_t v = 0; v < 5; ++v)
            phases[v] = blocks::advancePhase (phases[v], increments[v], running);
        std::array<float, 8> read;
        low.read (saw, phases.data(), read.data());
        high.read (saw, phases.data() + 4, read.data() + 4);
        float sum = 0.0f;
        for (size_t v = 0; v < 5; ++v)
            sum += gains[v] * (read[v] * blocks::sawNormal);
        const float dry = sum * envelope;
        line.write (dry);

        chorusPhase1 = blocks::advancePhase (chorusPhase1, chorusIncrement1, running);
        chorusPhase2 = blocks::advancePhase (chorusPhase2, chorusIncrement2, running);
        // Set after all seven phases have used it, so voices and sweeps treat the first sample
        // after a clear alike.
        running = 1.0f;
        // With lush 0.0035 at 48 kHz this tap sweeps from 936 to 1272 samples and the next from
        // 600 to 936. Even at the slider's top of 0.01 the shortest delay is 6 ms, so it stays
        // positive.
        tapDelays[0] = (0.023f + lush * blocks::sineRead (sine, chorusPhase1)) * fs;
        tapDelays[1] = (0.016f + lush * blocks::sineRead (sine, chorusPhase2)) * fs;
        const float taps = blocks::lagrange5<4096> (line, tapDelays[0]) + blocks::lagrange5<4096> (line, tapDelays[1]);
        line.advance();

        // The mix is inverted as a whole, so dry and taps keep their polarity towards each other.
        const float p = -(0.15f * dry + 0.125f * taps);
        const float out = outputFilter.lowpass (gain * p, outputLowpass, outputLowpass.invA0);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_strings_disco
