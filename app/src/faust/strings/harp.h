#pragma once
// harp: three slightly inharmonic sine partials under one percussive
// envelope, a noise burst rung through a resonance well above the note for
// the pluck, and a two-pole lowpass. Releasing the gate fades the partials.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_harp
{
class Harp final : public mivodaw::faust::DesignFrame<Harp>
{
public:
    static constexpr const char* designName = "harp";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.9f, 0.2f, 2.5f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pluck", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "tone", 6500.0f, 1500.0f, 10000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    static constexpr std::array<float, 3> partialRatios { 1.0f, 2.002f, 2.997f };

    // The pluck resonance (Hz) the controls set for the next block.
    float pluckResonance() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Harp>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, freq, gain, gate, pluck, tone }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape burstShape;
    float invRate = 1.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::ResonBandpassFilter pluckFilter;
    std::array<float, 3> phases {};
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::Section2 toneFilter;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding string ramps from its velocity
    mivodaw::faust::blocks::RetriggerRamp partialRamp; // and from the level of its partials
};
} // namespace fg_harp
