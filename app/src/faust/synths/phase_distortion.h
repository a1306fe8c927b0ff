#pragma once
// phase_distortion: a cosine read through a phase bent at a knee. The knee
// jumps towards a bright setting within 2 ms of each note start and returns
// to "dcw" over "brighttime"; high notes pull it back towards a pure cosine.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_phase_distortion
{
class PhaseDistortion final : public mivodaw::faust::DesignFrame<PhaseDistortion>
{
public:
    static constexpr const char* designName = "phase_distortion";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.005f, 0.001f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "brighttime", 0.14f, 0.005f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec { "dcw", 0.32f, 0.05f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.25f, 0.02f, 2.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<PhaseDistortion>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, brighttime, dcw, freq, gain, gate, release }; };
    std::array<float, controls.size()> zones {};

    float decaySlope = 0.0f;                          // 0.4/n(0.3)
    float brightAttack = 1.0f, brightAttackStep = 1.0f; // n(0.002)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
    } state;
};
} // namespace fg_phase_distortion
