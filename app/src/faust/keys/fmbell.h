#pragma once
// fmbell: a two-operator bell. A modulator at "ratio" times the note
// frequency-modulates a carrier at the note; tone and depth are one-shot
// attack-release envelopes started by the rising gate (2 ms up, then a
// linear fall over "decay" and "bright" seconds), so holding the key does
// not sustain the note and releasing it does not shorten it. The depth is
// reduced above 1760 Hz.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_fmbell
{
class Fmbell final : public mivodaw::faust::DesignFrame<Fmbell>
{
public:
    static constexpr const char* designName = "fmbell";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bright", 1.2f, 0.1f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 2.5f, 0.3f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 6000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "ratio", 3.5f, 0.5f, 8.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Fmbell>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bright, decay, freq, gain, gate, ratio }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f;
    float attack = 1.0f, attackStep = 1.0f; // n(0.002)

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
} // namespace fg_fmbell
