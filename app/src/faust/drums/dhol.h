#pragma once
// dhol: a sine body whose pitch peaks at freq (1 + bend) 1 ms after the hit
// and falls back over 60 ms, under a 1 ms attack and a straight-line decay
// of "decay" seconds (released over 0.15 s once the gate falls), plus a slap
// of noise band-passed at 9 freq; the sum through a 3000 Hz low-pass.
// Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_dhol
{
class Dhol final : public mivodaw::faust::DesignFrame<Dhol>
{
public:
    static constexpr const char* designName = "dhol";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "bend", 0.35f, 0.0f, 0.8f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.45f, 0.1f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 70.0f, 30.0f, 400.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "slap", 0.5f, 0.0f, 1.2f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Dhol>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            bend,
            decay,
            freq,
            gain,
            gate,
            slap
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator output;       // 3000 Hz low-pass
    float slapAttack = 1.0f, slapAttackStep = 1.0f; // N(0.0005)
    float slapRelease = 1.0f;                       // 1/N(0.012)
    float attack = 1.0f, attackStep = 1.0f;         // N(0.001)
    float bendRelease = 1.0f;                       // 1/N(0.06)
    float bodyRelease = 1.0f;                       // 1/N(0.15)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 slap;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        mivodaw::faust::blocks::RetriggerRamp bodyRamp; // a hit on a sounding drum ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity;   // and from its velocity
    } state;
};
} // namespace fg_dhol
