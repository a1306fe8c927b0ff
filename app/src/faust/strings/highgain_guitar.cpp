/*
 * Renders a distorted plucked string one sample at a time: shaped noise feeds a delay loop, and
 * the loop's output plus a pick click passes through three gain stages and then the tone filters.
 * Coefficients that depend on the sample rate alone are set once in computeConstants, which must
 * run before render; tuning derives the rest from the controls for a block. Loop and filter
 * memories carry over between blocks until clearState resets them.
 */
#include "faust/strings/highgain_guitar.h"

#include "faust/strings/StringMetadata.h"

#include <cmath>

namespace fg_highgain_guitar
{
namespace blocks = mivodaw::faust::blocks;
namespace strings = mivodaw::faust::strings;

std::span<const mivodaw::faust::MetaEntry> HighgainGuitar::metadataEntries()
{
    return strings::highgain_guitarMetadata();
}

void HighgainGuitar::computeConstants()
{
    pluckShape = strings::ArShape::of (0.001f, 0.008f, fs);
    clickShape = strings::ArShape::of (0.0004f, 0.005f, fs);
    const float piOverRate = blocks::pi / fs;
    const float c = 1.0f / std::tan (piOverRate * 2600.0f);
    clickHighpass = blocks::sectionCoefficients (c, blocks::sqrt2);
    // A highpass on the same denominator as the lowpass needs c * c times the lowpass scale for
    // unity gain at the top of the band.
    clickScale = c * c * clickHighpass.invA0;
    stageLowCut = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * 70.0f));
    midsCot = 1.0f / std::tan (piOverRate * 1000.0f);
    midsBandwidth = blocks::peakBandwidth (1000.0f, 800.0f, fs);
    presence = blocks::resonBandpass (std::tan (piOverRate * 3000.0f), 0.7692308f, 2.0f); // Q 1.3
    speaker = blocks::butterworth3 (1.0f / std::tan (piOverRate * 6600.0f));
    lowCut = blocks::butterworth3 (1.0f / std::tan (piOverRate * 120.0f));
}

void HighgainGuitar::clearState()
{
    gate = {};
    noise = {};
    loopFilter = {};
    line.clear();
    previous = 0.0f;
    clickFilter = {};
    stages = {};
    midsFilter = {};
    presenceFilter = {};
    muteFilter = {};
    speakerFilter = {};
    lowFilter = {};
}

HighgainGuitar::Tuning HighgainGuitar::tuning() const noexcept
{
    const float m = zones[C::mute];
    // With mute at 0 the loop cutoff is 6200 Hz at gate 1 and 744 Hz at gate 0. The 0.12 floor
    // keeps it above zero, where render's cotangent would divide by zero. One of the two samples
    // taken off the period is the feedback through previous.
    return { (6200.0f - 3000.0f * m) * std::max (zones[C::gate], 0.12f), zones[C::sustain] - 0.06f * m,
             6900.0f - 3600.0f * m, fs / zones[C::freq] - 2.0f, 3.0f + 21.0f * zones[C::drive] };
}

void HighgainGuitar::render (int count, float* const*, float* left, float* right)
{
    const Tuning t = tuning();
    const float gateValue = zones[C::gate];
    const bool gateIsOff = gateValue == 0.0f;
    // Gain acts after the saturators, so it changes loudness and not the amount of distortion;
    // drive sets that.
    const float level = 0.12f * zones[C::gain];
    const float piOverRate = blocks::pi / fs;
    const auto loopLowpass = blocks::onePoleCoefficients (1.0f / std::tan (piOverRate * t.loopCutoff));
    const auto weights = blocks::lagrange5Weights (t.stringDelay);
    const auto mids = blocks::peakEq (midsCot, midsBandwidth, 10.0f * zones[C::mids]);
    const auto mute = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * t.topCut), blocks::sqrt2);

    for (int i = 0; i < count; ++i)
    {
        gate.step (gateValue, gateIsOff);
        // One noise value serves the burst and the click.
        const float n = noise.next();
        line.write (n * pluckShape (gate) + t.loopGain * loopFilter.lowpass (previous, loopLowpass));
        const float y = blocks::lagrange5Read<4096> (line, weights);
        line.advance();
        previous = y;
        const float click = clickFilter.highpass (n, clickHighpass, clickScale) * 0.6f * clickShape (gate);

        float u = y + click;
        // The 0.12 bias shifts the signal off centre in the saturator; the 70 Hz highpass then
        // removes the constant offset before the next stage amplifies it.
        for (auto& stage : stages)
            u = stage.lowCut.highpass (stage.saturator.saturate (t.stageGain * u + 0.12f), stageLowCut);

        const float peaked = midsFilter.process (u, mids);
        const float present = peaked + presenceFilter.process (peaked, presence);
        const float muted = muteFilter.lowpass (present, mute, mute.invA0);
        const float out = level * lowFilter.highpass (speakerFilter.lowpass (muted, speaker), lowCut);
        left[i] = out;
        right[i] = out;
    }
}
} // namespace fg_highgain_guitar
