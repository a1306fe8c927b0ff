#pragma once
// subdrop: a one-shot falling sine sub. From each rising gate the pitch jumps
// to freq within 1 ms and falls linearly to ratio * freq over "fall" seconds
// while the level dies away over 2.2 * fall; the gate's fall changes nothing.
// Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_subdrop
{
class Subdrop final : public mivodaw::faust::DesignFrame<Subdrop>
{
public:
    static constexpr const char* designName = "subdrop";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 1.3f, 0.5f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "fall", 0.8f, 0.1f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 200.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "ratio", 0.45f, 0.2f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Subdrop>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, fall, freq, gain, gate, ratio }; };
    std::array<float, controls.size()> zones {};

    float ampAttack = 1.0f, ampAttackStep = 1.0f;     // n(0.002)
    float ampReleaseRate = 2.2f;                      // 2.2 fs
    float pitchAttack = 1.0f, pitchAttackStep = 1.0f; // n(0.001)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a hit on a sounding drop ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_subdrop
