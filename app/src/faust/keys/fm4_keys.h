#pragma once
// fm4_keys: a four-operator FM electric-keys voice. "algo" crossfades between
// two arrangements of the same operators: two parallel pairs (4 into 3, 2
// into 1) and a serial stack (4 into 3 into 2 into 1). The level follows an
// ADSR (decay 0.25 s to 0.7); the modulation depth follows a one-pole
// envelope that rises within 1 ms while the gate is open and falls by 60 dB
// in "index_decay" seconds after it closes. The depth is reduced above
// 900 Hz, and an operator at or above 0.45 of the rate loses its own pitch
// term.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_fm4_keys
{
class Fm4Keys final : public mivodaw::faust::DesignFrame<Fm4Keys>
{
public:
    static constexpr const char* designName = "fm4_keys";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "algo", 0.35f, 0.0f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "attack", 0.003f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "index", 1.4f, 0.0f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "index_decay", 0.35f, 0.02f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "ratio2", 2.0f, 0.25f, 8.0f, 0.001f },
        mivodaw::faust::ControlSpec { "ratio3", 3.0f, 0.25f, 8.0f, 0.001f },
        mivodaw::faust::ControlSpec { "ratio4", 7.0f, 0.25f, 12.0f, 0.001f },
        mivodaw::faust::ControlSpec { "release", 0.5f, 0.02f, 3.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Fm4Keys>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { algo, attack, freq, gain, gate, index, indexDecay, ratio2, ratio3, ratio4, release }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f;
    float pitchLimit = 0.45f;  // 0.45 fs
    float decaySlope = 1.0f;   // 0.3 / n(0.25)
    float attackPole = 0.0f;   // the depth envelope's 1 ms rise

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::ExpEnvelope depth;
        float phase4 = 0.0f;
        float phase3a = 0.0f, phase2a = 0.0f, phase1a = 0.0f; // the paired arrangement
        float phase3b = 0.0f, phase2b = 0.0f, phase1b = 0.0f; // the serial stack
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_fm4_keys
