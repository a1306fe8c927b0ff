/*
 * Plays a plucked string whose loop output is coloured by a note-following resonant lowpass, with
 * a band-passed copy of the burst added as the pick click. The burst excites the string at full
 * strength, and the pick control scales just the click path. The sum then passes a fixed top cut
 * and a DC blocker, both prepared in computeConstants.
 */
#include "faust/strings/oud.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_oud
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> Oud::metadataEntries() { return strings::oudMetadata(); }

void Oud::computeConstants()
{
    burstShape = strings::ArShape::of (0.0005f, 0.006f, fs);
    dcCut = blocks::DcBlockerAt::of (20.0f, fs);
    const float piOverRate = blocks::pi / fs;
    click = blocks::resonBandpass (std::tan (piOverRate * 1800.0f), 0.6666667f, 1.0f); // Q 1.5
    // The cotangent turns negative above the Nyquist frequency, so the cutoff is bounded for low
    // sample rates.
    topCut = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * blocks::belowNyquist (5200.0f, fs)),
                                          blocks::sqrt2);
}

void Oud::clearState()
{
    gate = {};
    noise = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    toneFilter = {};
    clickFilter = {};
    topFilter = {};
    dcFilter = {};
}

Oud::Tuning Oud::tuning() const noexcept
{
    // The note as written: no lower bound but the line's capacity.
    const float f = zones[C::freq];
    // The values follow the field order of Tuning. At 48 kHz and 220 Hz the string delay is 218.18
    // - 1 = 217.18 samples, the one being the feedback through previous, and the tone filter sits
    // at 484 Hz.
    return { fs / f - 1.0f, blocks::belowNyquist (2.2f * f, fs), blocks::belowNyquist (zones[C::warmth], fs) };
}

void Oud::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    const float pickLevel = zones[C::pick];
    // This is the loop gain; its control stops at 0.999, below 1, so the string decays.
    const float ring = zones[C::ring];
    const float scale = 0.7f * zones[C::gain];
    const float piOverRate = blocks::pi / fs;
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * t.loopCutoff));
    const auto tone = blocks::resonLowpass (std::tan (piOverRate * t.toneFrequency), 0.8333333f, 1.0f); // Q 1.2
    const auto weights = blocks::lagrange5Weights (t.stringDelay);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        const float burst = noise.next() * burstShape (gate);
        // The write comes before the read and the advance after it, because the read is taken
        // relative to the ring's current position; moving the advance would change the delay and
        // so the pitch.
        line.write (burst + ring * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;
        const float sum = toneFilter.process (y, tone) + clickFilter.process (pickLevel * burst, click);
        const float out = dcFilter.process (topFilter.lowpass (scale * sum, topCut, topCut.invA0), dcCut);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_oud
