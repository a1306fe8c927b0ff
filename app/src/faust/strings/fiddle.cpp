/*
 * Renders a violin-like tone by shaping a saw and a little noise with an envelope, then feeding
 * the result to three parallel body resonances. Part of that excitation is mixed back beside the
 * body, and a lowpass finishes the sum. The resonances and the lowpass depend only on the sample
 * rate, so computeConstants must run before render; the control values are read once per block.
 * The sine and saw tables from classInit are needed too.
 */
#include "faust/strings/fiddle.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_fiddle
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;


std::span<const mivodaw::faust::MetaEntry> Fiddle::metadataEntries() { return strings::fiddleMetadata(); }

void Fiddle::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureSawBank();
}

void Fiddle::computeConstants()
{
    vibratoShape = blocks::asrShape (0.35f, 0.1f, fs);
    const float piOverRate = blocks::pi / fs;
    // These stay at fixed frequencies whatever the note, as a body does. The second argument is
    // 1/Q, so 0.25 stands for Q 4, and the third is the gain.
    resonances = { blocks::resonBandpass (std::tan (piOverRate * 285.0f), 0.25f, 0.8f), // Q 4
                   blocks::resonBandpass (std::tan (piOverRate * 470.0f), 0.25f, 0.7f), // Q 4
                   blocks::resonBandpass (std::tan (piOverRate * 1100.0f), 0.33333334f, 0.5f) }; // Q 3
    // 7 kHz, held below the Nyquist frequency at rates under 15.6 kHz.
    outputLowpass = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * blocks::belowNyquist (7000.0f, fs)),
                                                 blocks::sqrt2);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void Fiddle::clearState()
{
    gate = {};
    noise = {};
    sawPhase = 0.0f;
    vibratoPhase = 0.0f;
    vibratoDepth = 0.0f;
    running = 0.0f;
    sawLevels = {};
    body = {};
    outputFilter = {};
}

void Fiddle::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* saw = blocks::sawBank();
    const float f = zones[C::freq];
    const float b = zones[C::bright];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float vibrato = zones[C::vibrato];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float scale = 0.28f * zones[C::gain];
    // At bright 0.55 the mix is 0.725 of the body and 0.55 of the direct excitation; at 0 the body
    // sounds alone.
    const float bodyWeight = 1.0f - 0.5f * b;
    // The bow control is the attack time in seconds.
    const auto amp = blocks::adsrShape (zones[C::bow], 0.08f, 0.85f, 0.15f, fs);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float envelope = blocks::adsr (gate, amp);
        vibratoDepth = blocks::asr (gate, vibratoShape);
        vibratoPhase = blocks::advancePhase (vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, vibratoPhase);
        const float hz = f * (1.0f + vibrato * vibratoDepth * wave);
        sawPhase = blocks::advancePhase (sawPhase, hz * invRate, running);
        running = 1.0f;
        const float s = blocks::sawOsc (saw, sawLevels.choose (hz, nyquist), sawPhase);

        // The envelope acts ahead of the resonances, so the body can ring on after the excitation
        // has closed.
        const float e = (0.04f * noise.next() - s) * envelope;
        const float bd = body[0].process (e, resonances[0]) + body[1].process (e, resonances[1])
                         + body[2].process (e, resonances[2]);
        const float out = outputFilter.lowpass (scale * (bodyWeight * bd + b * e), outputLowpass, outputLowpass.invA0);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_fiddle
