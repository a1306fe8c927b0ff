#pragma once
// rhodes: a two-operator FM electric piano. A sine carrier at the note is
// frequency-modulated by a sine at twice the note; the modulation depth
// ("bell") dies away under its own short attack-release envelope ("bark"),
// so the attack is bright and the tail a pure sine. The level follows an
// ADSR with a fixed 0.4 s release.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_rhodes
{
class Rhodes final : public mivodaw::faust::DesignFrame<Rhodes>
{
public:
    static constexpr const char* designName = "rhodes";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bark", 0.4f, 0.05f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "bell", 1.2f, 0.0f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 1.2f, 0.4f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sustain", 0.3f, 0.0f, 0.8f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Rhodes>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bark, bell, decay, freq, gain, gate, sustain }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, twiceInvRate = 2.0f;
    float ampAttack = 1.0f, ampAttackStep = 1.0f; // n(0.005)
    float ampReleaseStep = 1.0f;                  // 1/n(0.4)
    float barkAttack = 1.0f, barkAttackStep = 1.0f; // n(0.001)

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float modulatorPhase = 0.0f, carrierPhase = 0.0f;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_rhodes
