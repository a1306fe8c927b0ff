/*
 * Renders a bowed tone sample by sample: a saw with vibrato on its frequency is subtracted from
 * band-passed noise, and the difference passes a lowpass and a body resonance before an envelope
 * sets its level. Rate-dependent constants come from computeConstants, while coefficients that
 * follow the controls are worked out at the top of render and held for the block. Phases, filters
 * and gate counters carry over between blocks until clearState resets them. classInit must have
 * built the sine and saw tables before render reads them.
 */
#include "faust/strings/erhu.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_erhu
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;


std::span<const mivodaw::faust::MetaEntry> Erhu::metadataEntries() { return strings::erhuMetadata(); }

void Erhu::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureSawBank();
}

void Erhu::computeConstants()
{
    vibratoShape = blocks::asrShape (0.3f, 0.1f, fs);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void Erhu::clearState()
{
    gate = {};
    noise = {};
    sawPhase = 0.0f;
    vibratoPhase = 0.0f;
    vibratoDepth = 0.0f;
    running = 0.0f;
    sawLevels = {};
    bowFilter = {};
    toneFilter = {};
    bodyFilter = {};
}

Erhu::Tuning Erhu::tuning() const noexcept
{
    const float f = zones[C::freq];
    // The bow band keeps its edges inside 60..8000 Hz for any note, and its
    // upper edge at least 2 % above the lower one: below about 15 Hz four
    // times the note falls under the 60 Hz floor, and a band whose edges
    // cross grows without bound. Every frequency stays below the Nyquist
    // frequency at low rates.
    const float low = std::max (60.0f, 0.5f * f);
    // A 440 Hz note gives a band of 220 to 1760 Hz. At 10 Hz the lower edge is 60, four times the
    // note is only 40, and the upper edge becomes 61.2.
    const float high = std::max (std::min (8000.0f, 4.0f * f), 1.02f * low);
    return { blocks::belowNyquist (low, fs), blocks::belowNyquist (high, fs), blocks::belowNyquist (zones[C::bright], fs),
             blocks::belowNyquist (zones[C::formant], fs) };
}

void Erhu::render (int count, float* const*, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* saw = blocks::sawBank();
    const Tuning t = tuning();
    const float f = zones[C::freq];
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float bowLevel = 0.3f * zones[C::bow];
    const float vibrato = zones[C::vibrato];
    const float vibratoIncrement = zones[C::vibrate] * invRate;
    const float level = 0.45f * zones[C::gain];
    const float piOverRate = blocks::pi / fs;
    const auto band = strings::bandPass4 (t.bowLow, t.bowHigh, fs);
    const auto tone = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * t.bright), blocks::sqrt2);
    const auto body = blocks::resonBandpass (std::tan (piOverRate * t.formant), 0.5555556f, 0.5f); // Q 1.8
    const auto amp = blocks::adsrShape (zones[C::attack], 0.15f, 0.9f, zones[C::release], fs);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float envelope = blocks::adsr (gate, amp);
        // Kept in a member rather than a local so that lastVibratoDepth can report it after the
        // block.
        vibratoDepth = blocks::asr (gate, vibratoShape);
        vibratoPhase = blocks::advancePhase (vibratoPhase, vibratoIncrement, running);
        const float wave = blocks::sineRead (sine, vibratoPhase);
        // With vibrato 0.012 at full depth, a 293 Hz note swings about 3.5 Hz either way.
        const float hz = f * (1.0f + vibrato * vibratoDepth * wave);
        sawPhase = blocks::advancePhase (sawPhase, hz * invRate, running);
        // Set only after both phases have advanced, so both see the same start flag on the first
        // sample.
        running = 1.0f;
        const float s = blocks::sawOsc (saw, sawLevels.choose (hz, nyquist), sawPhase);

        const float x = noise.next() * bowLevel;
        const float bowed = bowFilter.process (x, band);

        const float l = toneFilter.lowpass (bowed - s, tone, tone.invA0);
        const float r = bodyFilter.process (l, body);
        // The envelope acts after the filters, so it also fades whatever they are still ringing
        // with.
        const float out = level * envelope * (0.6f * l + r);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_erhu
