#pragma once
// fuzz_guitar: a plucked string through four cascaded allpass saturators
// (each with its own low cut), a clean sine an octave below, a scooped mid
// range and a speaker top cut. Releasing the gate darkens the string loop.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_fuzz_guitar
{
class FuzzGuitar final : public mivodaw::faust::DesignFrame<FuzzGuitar>
{
public:
    static constexpr const char* designName = "fuzz_guitar";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drive", 0.85f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 82.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.62f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "scoop", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sub", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sustain", 0.9975f, 0.99f, 0.9995f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    struct Tuning
    {
        float loopCutoff, stringDelay, stageGain;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<FuzzGuitar>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { drive, freq, gain, gate, scoop, sub, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape, subShape;
    mivodaw::faust::blocks::OnePoleCoefficients stageLowCut;
    mivodaw::faust::blocks::Butterworth3Coefficients topCut;
    mivodaw::faust::blocks::SectionCoefficients lowCut;
    float lowCutScale = 1.0f;
    float scoopTan = 1.0f;

    struct Stage
    {
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::OnePole lowCut;
    };

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    std::array<Stage, 4> stages {};
    float subPhase = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::ResonBandpassFilter scoopFilter;
    mivodaw::faust::blocks::Butterworth3 topFilter;
    mivodaw::faust::blocks::Section2 lowFilter;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding string ramps from its velocity
    mivodaw::faust::blocks::RetriggerRamp subRamp; // and from the level of its sub
};
} // namespace fg_fuzz_guitar
