#pragma once
// darbuka: a high stroke (two drum modes above 300 Hz and a slap of noise
// high-passed at 2500 Hz) and a low stroke (two modes at the note, held to
// 70..160 Hz), each under its own attack-release envelope; the played pitch
// sets the balance between them. Modes are resonant band-passes struck by a
// one-sample impulse at the gate's rise. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_darbuka
{
class Darbuka final : public mivodaw::faust::DesignFrame<Darbuka>
{
public:
    static constexpr const char* designName = "darbuka";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "freq", 110.0f, 50.0f, 1200.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "ring", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "snap", 0.6f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Darbuka>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            freq,
            gain,
            gate,
            ring,
            snap
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator slapFilter;   // 2500 Hz high-pass
    float slapAttack = 1.0f, slapAttackStep = 1.0f; // N(0.0005)
    float slapRelease = 1.0f;                       // 1/N(0.02)
    float highAttack = 1.0f, highAttackStep = 1.0f; // N(0.0008)
    float lowAttack = 1.0f, lowAttackStep = 1.0f;   // N(0.001)

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 slap, modeA, modeB, modeC, modeD;
    } state;
};
} // namespace fg_darbuka
