#pragma once
// ep_bright: a bright electric piano. An FM tine (a sine at the note,
// modulated by a sine at "bell" times the note under a 1 ms / 90 ms
// envelope) over two slightly inharmonic body partials at 2.001 and 3.003
// times the note, all under one ADSR (sustain 0.25, release 0.25 s).
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_ep_bright
{
class EpBright final : public mivodaw::faust::DesignFrame<EpBright>
{
public:
    static constexpr const char* designName = "ep_bright";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bell", 7.0f, 2.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "body", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 1.4f, 0.2f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "tine", 0.7f, 0.0f, 1.5f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<EpBright>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bell, body, decay, freq, gain, gate, tine }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, secondInvRate = 1.0f, thirdInvRate = 1.0f; // 1/fs, 2.001/fs, 3.003/fs
    float ampAttack = 1.0f, ampAttackStep = 1.0f;   // n(0.002)
    float ampReleaseStep = 1.0f;                    // 1/n(0.25)
    float tineAttack = 1.0f, tineAttackStep = 1.0f; // n(0.001)
    float tineReleaseStep = 1.0f;                   // 1/n(0.09)

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float thirdPhase = 0.0f, secondPhase = 0.0f, modulatorPhase = 0.0f, tinePhase = 0.0f;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_ep_bright
