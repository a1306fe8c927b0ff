#pragma once
// sub_clean: a sine sub bass with a second harmonic, a small random detune
// drawn at each note, and a saturated, DC-blocked, 180 Hz high-passed copy
// mixed back for audible harmonics; a final tanh bounds the output. Declared
// mono.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_sub_clean
{
class SubClean final : public mivodaw::faust::DesignFrame<SubClean>
{
public:
    static constexpr const char* designName = "sub_clean";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.15f, 0.02f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec { "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 300.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.85f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "harmonic", 0.15f, 0.0f, 0.6f, 0.01f },
        mivodaw::faust::ControlSpec { "harmonics", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.12f, 0.02f, 0.5f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<SubClean>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, drift, freq, gain, gate, harmonic, harmonics, release }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::blocks::SectionCoefficients highpass; // 180 Hz Butterworth
    float highpassScale = 0.0f;                          // 1.6 c^2 / a0
    float twoOverRate = 2.0f, invRate = 1.0f;
    float attackLength = 1.0f, attackStep = 1.0f;        // n(0.004)

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        float held = 0.0f;
        float harmonicPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::DcBlocker dc;
        mivodaw::faust::blocks::Section2 hp;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_sub_clean
