/*
 * Excites a string loop with a soft noise burst, then adds a buzz made by saturating two resonant
 * bands that drift slowly around multiples of the note. The bands and both saturators sit after
 * the loop, so they colour the sound without altering its pitch or decay. classInit() must come
 * before render(), which reads the sine table. The string's weights are fixed for a call, whereas
 * the band coefficients are rebuilt every sample to follow the sweep.
 */
#include "faust/strings/tanpura_drone.h"

#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_tanpura_drone
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> TanpuraDrone::metadataEntries() { return strings::tanpura_droneMetadata(); }

void TanpuraDrone::classInit() { blocks::ensureSineTable(); }

void TanpuraDrone::computeConstants()
{
    burstShape = strings::ArShape::of (0.004f, 0.03f, fs);
    const float piOverRate = blocks::pi / fs;
    burstHighpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 45.0f));
    loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * blocks::belowNyquist (7600.0f, fs)));
    // A 0.6 Hz sweep, one cycle in about 1.67 s. clearState() puts it back to phase zero, so the
    // drift starts alike after each clear.
    sweepIncrement = 0.6f / fs;
}

void TanpuraDrone::clearState()
{
    gate = {};
    noise = {};
    burstFilter = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    sweepPhase = 0.0f;
    sweep = 0.0f;
    running = 0.0f;
    upperBand = {};
    lowerBand = {};
    buzzSaturator = {};
    outputSaturator = {};
}

// The sample taken off is the feedback through previous: at 48 kHz a 100 Hz note has a period of
// 480 samples and a delay of 479.
TanpuraDrone::Tuning TanpuraDrone::tuning() const noexcept { return { fs / zones[C::freq] - 1.0f }; }

void TanpuraDrone::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const Tuning t = tuning();
    const float z = zones[C::buzz];
    const float f = zones[C::freq];
    const float sustain = zones[C::sustain];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float depth = 0.35f * z;
    // Buzz raises the drive, the sweep depth and the buzz level together. At 0 the level is 0,
    // which leaves the string alone, scaled by 0.78.
    const float drive = 3.0f + 10.0f * z;
    const float buzzLevel = 0.31f * z; // 0.62 z times the saturator's half sum
    // Applied ahead of the output saturator, so gain sets how hard it is driven as well as how
    // loud the note is.
    const float outputDrive = 0.42f * zones[C::gain];
    const float piOverRate = blocks::pi / fs;
    const auto weights = blocks::lagrange5Weights (t.stringDelay);

    for (int i = 0; i < count; ++i)
    {
        sweepPhase = blocks::advancePhase (sweepPhase, sweepIncrement, running);
        running = 1.0f;
        sweep = blocks::sineRead (sine, sweepPhase);

        gate.step (gateValue, gateIsOff);
        const float burst = burstFilter.highpass (noise.next() * burstShape (gate), burstHighpass);
        // sustain is the gain of one pass, so the same setting dies away sooner on a higher note.
        line.write (burst + sustain * loopFilter.lowpass (previous, loopLowpass));
        const float u = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = u;

        // The buzz band moves every sample; both resonances stay below the
        // Nyquist frequency whatever the note and the sweep.
        const float m = 1.0f + depth * sweep;
        const auto upper = blocks::resonBandpass (std::tan (piOverRate * blocks::belowNyquist (15.0f * f * m, fs)), 0.09090909f, 1.0f); // Q 11
        const auto lower = blocks::resonBandpass (std::tan (piOverRate * blocks::belowNyquist (6.0f * f * m, fs)), 0.125f, 1.0f); // Q 8
        const float x = drive * (0.9f * upperBand.process (u, upper) + lowerBand.process (u, lower));
        const float r = buzzLevel * buzzSaturator.process (x) + 0.78f * u;
        const float out = outputSaturator.saturate (outputDrive * r);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_tanpura_drone
