#pragma once
// conga: three drum modes (resonant band-passes at freq, 1.52 freq and
// 2.1 freq struck by a one-sample impulse at the gate's rise) and a slap of
// noise high-passed at 1200 Hz, under one attack-release envelope of
// "decay" seconds. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_conga
{
class Conga final : public mivodaw::faust::DesignFrame<Conga>
{
public:
    static constexpr const char* designName = "conga";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.22f, 0.05f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "freq", 190.0f, 60.0f, 600.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "tone", 0.35f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Conga>;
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
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator slapFilter;   // 1200 Hz high-pass
    float slapAttack = 1.0f, slapAttackStep = 1.0f; // N(0.001)
    float slapRelease = 1.0f;                       // 1/N(0.03)
    float bodyAttack = 1.0f, bodyAttackStep = 1.0f; // N(0.0015)

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 slap, modeA, modeB, modeC;
    } state;
};
} // namespace fg_conga
