#pragma once
// hardkick: one sine whose pitch falls from (1 + drop) times freq to freq in
// 30 ms, with a 6 ms burst of white noise added before a tanh drive; 1 ms
// attack, straight-line decay of "decay" seconds, 50 ms release once the gate
// falls. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_hardkick
{
class Hardkick final : public mivodaw::faust::DesignFrame<Hardkick>
{
public:
    static constexpr const char* designName = "hardkick";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "click", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.35f, 0.05f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "drive", 3.0f, 1.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "drop", 6.0f, 1.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "freq", 50.0f, 20.0f, 300.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.95f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Hardkick>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            click,
            decay,
            drive,
            drop,
            freq,
            gain,
            gate
        };
    };
    std::array<float, controls.size()> zones{};

    float ampRelease = 1.0f;                          // 1/N(0.05)
    float attack = 1.0f, attackStep = 1.0f;           // N(0.001)
    float burstAttack = 1.0f, burstAttackStep = 1.0f; // N(0.0005)
    float burstRelease = 1.0f;                        // 1/N(0.006)
    float pitchRelease = 1.0f;                        // 1/N(0.03)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
    } state;
};
} // namespace fg_hardkick
