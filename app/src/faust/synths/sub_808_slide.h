#pragma once
// sub_808_slide: a driven sine sub bass with an optional glide in
// log-frequency between legato notes, a pitch punch at each note start and a
// decaying amplitude (no sustain). Declared mono and legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_sub_808_slide
{
class Sub808Slide final : public mivodaw::faust::DesignFrame<Sub808Slide>
{
public:
    static constexpr const char* designName = "sub_808_slide";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "boom", 0.0f, 0.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "decay", 1.1f, 0.2f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drive", 1.5f, 0.5f, 5.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 400.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "slide", 80.0f, 5.0f, 400.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Sub808Slide>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { boom, decay, drive, freq, gain, gate, legato, slide }; };
    std::array<float, controls.size()> zones {};

    float releaseStep = 1.0f;                       // 1/n(0.18)
    float attackLength = 1.0f, attackStep = 1.0f;   // n(0.002)
    float punchAttack = 1.0f, punchAttackStep = 1.0f; // n(0.001)
    float punchRelease = 1.0f;                      // 1/n(0.05)
    float invRate = 1.0f;

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float logGlide = 0.0f;
        float phase = 0.0f;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_sub_808_slide
