#pragma once
// upright_bass: a plucked double bass on a string loop, with three low body
// resonances, a sine at the note, and a filtered finger click, all under one
// percussive envelope into a third-order lowpass. Releasing the gate fades
// the note within 60 ms.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_upright_bass
{
class UprightBass final : public mivodaw::faust::DesignFrame<UprightBass>
{
public:
    static constexpr const char* designName = "upright_bass";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "body", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "click", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 1.0f, 0.2f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.85f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The string delay (samples) the controls set for the next block.
    float stringDelay() const noexcept { return fs / zones[C::freq] - 1.0f; }

private:
    friend class mivodaw::faust::DesignFrame<UprightBass>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { body, click, decay, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape clickShape, burstShape;
    mivodaw::faust::blocks::OnePoleCoefficients clickHighpass, loopLowpass;
    mivodaw::faust::blocks::SectionCoefficients clickLowpass;
    std::array<mivodaw::faust::blocks::Resonator, 3> resonances;
    mivodaw::faust::blocks::Butterworth3Coefficients outputLowpass;
    float invRate = 1.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole clickHigh;
    mivodaw::faust::blocks::Section2 clickLow;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<16384> line;
    float previous = 0.0f;
    std::array<mivodaw::faust::blocks::ResonBandpassFilter, 3> body {};
    float sinePhase = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::Butterworth3 outputFilter;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding string ramps from its velocity
    mivodaw::faust::blocks::RetriggerRamp envelopeRamp; // and from its level
};
} // namespace fg_upright_bass
