#pragma once
// kick_psy: a sine whose pitch falls from (1 + punch) times freq along a
// squared curve over 45 ms, under an attack-release amplitude of "decay"
// seconds, plus a 7 ms click of noise high-passed at 2800 Hz, through a tanh.
// Only the gate's rise counts. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_kick_psy
{
class KickPsy final : public mivodaw::faust::DesignFrame<KickPsy>
{
public:
    static constexpr const char* designName = "kick_psy";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.26f, 0.08f, 0.8f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 50.0f, 25.0f, 120.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "punch", 12.0f, 2.0f, 24.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<KickPsy>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            freq,
            gain,
            gate,
            punch
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator clickFilter;    // 2800 Hz high-pass, output scaled by 0.55
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0004)
    float clickRelease = 1.0f;                        // 1/N(0.007)
    float attack = 1.0f, attackStep = 1.0f;           // N(0.0008)
    float pitchRelease = 1.0f;                        // 1/N(0.045)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 click;
    } state;
};
} // namespace fg_kick_psy
