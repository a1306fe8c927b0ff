#pragma once
// log_drum: a wooden slit drum. A sine at freq under a 4 ms attack and a
// straight-line decay of "decay" seconds (released over 70 ms once the gate
// falls), plus a knock: a sine that sweeps from 3.8 freq down to 2 freq in
// 28 ms, through a resonant low-pass at 1300 Hz; the sum through a 2400 Hz
// low-pass. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_log_drum
{
class LogDrum final : public mivodaw::faust::DesignFrame<LogDrum>
{
public:
    static constexpr const char* designName = "log_drum";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.32f, 0.08f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "freq", 98.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "knock", 0.65f, 0.0f, 1.2f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<LogDrum>;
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
            knock
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator output;                 // 2400 Hz low-pass, factor 0.444/a0
    mivodaw::faust::blocks::SectionCoefficients knockSection; // 1300 Hz resonant low-pass, Q 2.2
    float attack = 1.0f, attackStep = 1.0f;                   // N(0.001)
    float sweepRelease = 1.0f;                                // 1/N(0.028)
    float knockRelease = 1.0f;                                // 1/N(0.09)
    float toneRelease = 1.0f;                                 // 1/N(0.07)
    float toneAttack = 1.0f, toneAttackStep = 1.0f;           // N(0.004)
    float twoOverRate = 2.0f, invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float knockPhase = 0.0f;
        mivodaw::faust::blocks::Section2 knock;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        mivodaw::faust::blocks::RetriggerRamp toneRamp; // a hit on a sounding drum ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity;  // and from its velocity
    } state;
};
} // namespace fg_log_drum
