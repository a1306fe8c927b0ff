#pragma once
// kick_808: one sine whose pitch jumps to (1 + glide) times freq within 1 ms
// and falls back over 70 ms, through a tanh drive; a 1 ms attack and a
// straight-line decay of "decay" seconds with the gate held (no sustain), a
// 150 ms fade once the gate falls. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_kick_808
{
class Kick808 final : public mivodaw::faust::DesignFrame<Kick808>
{
public:
    static constexpr const char* designName = "kick_808";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.9f, 0.2f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drive", 1.4f, 0.5f, 5.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 55.0f, 20.0f, 400.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "glide", 3.0f, 0.0f, 8.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Kick808>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            drive,
            freq,
            gain,
            gate,
            glide
        };
    };
    std::array<float, controls.size()> zones{};

    float attack = 1.0f, attackStep = 1.0f; // N(0.001)
    float pitchRelease = 1.0f;              // 1/N(0.07)
    float ampRelease = 1.0f;                // 1/N(0.15)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::RetriggerRamp retrigger; // a hit on a sounding kick ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity;   // and from its velocity
    } state;
};
} // namespace fg_kick_808
