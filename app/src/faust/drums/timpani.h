#pragma once
// timpani: a kettle drum. A sine at freq bent up by "bend" at the hit and
// settling within 90 ms, under a 2 ms attack and a straight-line decay of
// "decay" seconds (released over 0.25 s once the gate falls), plus a short
// noise thump through a resonant low-pass at 3.5 freq; the sum through a
// 1700 Hz low-pass. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_timpani
{
class Timpani final : public mivodaw::faust::DesignFrame<Timpani>
{
public:
    static constexpr const char* designName = "timpani";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "bend", 0.06f, 0.0f, 0.2f, 0.001f },
        mivodaw::faust::ControlSpec{ "decay", 1.1f, 0.3f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 82.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "mallet", 0.5f, 0.0f, 1.2f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Timpani>;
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
            mallet
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator output; // 1700 Hz low-pass, factor 0.835/a0
    float piOverRate = 1.0f;
    float attack = 1.0f, attackStep = 1.0f;         // N(0.001)
    float thumpRelease = 1.0f;                      // 1/N(0.018)
    float bendRelease = 1.0f;                       // 1/N(0.09)
    float toneRelease = 1.0f;                       // 1/N(0.25)
    float toneAttack = 1.0f, toneAttackStep = 1.0f; // N(0.002)
    float invRate = 1.0f;
    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 thump;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        mivodaw::faust::blocks::RetriggerRamp retrigger; // a hit on a sounding drum ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity;   // and from its velocity
    } state;
};
} // namespace fg_timpani
