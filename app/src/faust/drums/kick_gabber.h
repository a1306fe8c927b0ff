#pragma once
// kick_gabber: a sine with a 35 ms pitch drop, shaped by its envelope and
// then driven hard into a tanh, blended with a hard-clipped copy ("crunch");
// three resonant band-passes at 5200, 2600 and 1200 Hz ring on the distorted
// body under a shorter envelope ("screech"); a 10 ms click of noise
// high-passed at 1800 Hz; all summed into a tanh at half level. Declared
// one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_kick_gabber
{
class KickGabber final : public mivodaw::faust::DesignFrame<KickGabber>
{
public:
    static constexpr const char* designName = "kick_gabber";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "crunch", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.34f, 0.05f, 1.2f, 0.01f },
        mivodaw::faust::ControlSpec{ "drive", 7.0f, 1.0f, 14.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drop", 3.6f, 0.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "freq", 55.0f, 25.0f, 200.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "punch", 0.8f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "screech", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<KickGabber>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            crunch,
            decay,
            drive,
            drop,
            freq,
            gain,
            gate,
            punch,
            screech
        };
    };
    std::array<float, controls.size()> zones{};

    float screechRelease = 1.0f;            // 1/N(0.05)
    float attack = 1.0f, attackStep = 1.0f; // N(0.001)
    float screechRate = 1.0f;               // 0.8 fs
    float bodyRelease = 1.0f;               // 1/N(0.07)
    float pitchRelease = 1.0f;              // 1/N(0.035)
    float invRate = 1.0f;
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0004)
    float clickRelease = 1.0f;                        // 1/N(0.01)
    mivodaw::faust::blocks::Resonator ring1, ring2, ring3, clickFilter;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 ring1, ring2, ring3, click;
    } state;
};
} // namespace fg_kick_gabber
