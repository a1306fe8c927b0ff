#pragma once
// kick_click: the attack transient of a kick alone. A plain-table sine blip
// swept from 2400 Hz down to 700 Hz in 6 ms plus a 4 ms burst of noise
// band-passed around "tone", through a tanh. Every rise of the gate starts a
// click; its fall does nothing. No pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_kick_click
{
class KickClick final : public mivodaw::faust::DesignFrame<KickClick>
{
public:
    static constexpr const char* designName = "kick_click";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "snap", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 3000.0f, 1500.0f, 6000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<KickClick>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            gain,
            gate,
            snap,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float burstAttack = 1.0f, burstAttackStep = 1.0f; // N(0.0002)
    float blipRelease = 1.0f;                         // 1/N(0.006)
    float sweepAttack = 1.0f, sweepAttackStep = 1.0f; // N(0.0001)
    float invRate = 1.0f;
    float noiseRelease = 1.0f; // 1/N(0.004)
    float piOverRate = 1.0f;

    struct State
    {
        int started = 0;
        float previousGate = 0.0f;
        // Counts from each rise of the one-sample pulse max(0, g - g').
        mivodaw::faust::blocks::GateCounters pulse;
        float phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 band;
    } state;
};
} // namespace fg_kick_click
