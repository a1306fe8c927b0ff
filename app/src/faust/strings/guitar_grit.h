#pragma once
// guitar_grit: a plucked string driven through the allpass saturator, with a
// mid push, a speaker top cut and a low cut. Releasing the gate darkens the
// string loop (a muted release).
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_guitar_grit
{
class GuitarGrit final : public mivodaw::faust::DesignFrame<GuitarGrit>
{
public:
    static constexpr const char* designName = "guitar_grit";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "damp", 7000.0f, 1500.0f, 10000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "drive", 0.75f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sustain", 0.996f, 0.98f, 0.999f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The loop cutoff (Hz), string delay (samples) and saturator pre-gain the
    // controls set for the next block.
    struct Tuning
    {
        float loopCutoff, stringDelay, preGain;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<GuitarGrit>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { damp, drive, freq, gain, gate, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::Resonator midPush;
    mivodaw::faust::blocks::SectionCoefficients topCut;
    mivodaw::faust::blocks::OnePoleCoefficients lowCut;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    mivodaw::faust::blocks::AllpassSaturator saturator;
    mivodaw::faust::blocks::ResonBandpassFilter mid;
    mivodaw::faust::blocks::Section2 topFilter;
    mivodaw::faust::blocks::OnePole lowFilter;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding string ramps from its velocity
};
} // namespace fg_guitar_grit
