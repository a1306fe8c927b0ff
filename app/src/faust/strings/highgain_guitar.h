/*
 * Declares the guitar's controls, its coefficients and its running state for a frame that is given
 * the class as its template argument. Control values sit in zones and are read through the indices
 * in C, so the control table, the enum and the array must stay in step. The coefficients come from
 * computeConstants, while the members from gate onwards are signal memory that render advances and
 * clearState resets.
 */
#pragma once
// highgain_guitar: a plucked string with a pick click through three biased
// allpass saturators, a mid-range peak, a presence resonance, a palm-mute
// top cut and a speaker band limit. Releasing the gate darkens the loop.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_highgain_guitar
{
class HighgainGuitar final : public mivodaw::faust::DesignFrame<HighgainGuitar>
{
public:
    static constexpr const char* designName = "highgain_guitar";
    // Labels must stay in ascending order, as the assertion below checks at compile time. A new
    // control also needs its name at the same position in C, which the assertion does not check.
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drive", 0.85f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 82.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "mids", 0.0f, -1.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "mute", 0.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sustain", 0.995f, 0.98f, 0.9985f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // Settings derived from the controls for one block. tuning fills them by position, so
    // reordering these fields would silently swap values of the same type.
    struct Tuning
    {
        float loopCutoff, loopGain, topCut, stringDelay, stageGain;
    };
    Tuning tuning() const noexcept;

private:
    // The frame needs this to reach the private hooks and zones.
    friend class mivodaw::faust::DesignFrame<HighgainGuitar>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { drive, freq, gain, gate, mids, mute, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape, clickShape;
    mivodaw::faust::blocks::SectionCoefficients clickHighpass;
    float clickScale = 1.0f;
    mivodaw::faust::blocks::OnePoleCoefficients stageLowCut;
    float midsCot = 1.0f, midsBandwidth = 0.0f;
    mivodaw::faust::blocks::Resonator presence;
    mivodaw::faust::blocks::Butterworth3Coefficients speaker, lowCut;

    // Each stage keeps its own saturator and highpass memory, while the three share one set of
    // highpass coefficients, stageLowCut.
    struct Stage
    {
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::OnePole lowCut;
    };

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    // The string's last output, fed back through the loop lowpass on the next sample; this adds
    // one sample to the loop's delay.
    float previous = 0.0f;
    mivodaw::faust::blocks::Section2 clickFilter;
    std::array<Stage, 3> stages {};
    mivodaw::faust::blocks::PeakEq midsFilter;
    mivodaw::faust::blocks::ResonBandpassFilter presenceFilter;
    mivodaw::faust::blocks::Section2 muteFilter;
    mivodaw::faust::blocks::Butterworth3 speakerFilter, lowFilter;
};
} // namespace fg_highgain_guitar
