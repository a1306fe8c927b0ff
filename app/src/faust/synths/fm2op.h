#pragma once
// fm2op: two-operator phase modulation. A sine modulator at ratio * freq,
// whose depth follows its own fast envelope, shifts the phase of a sine
// carrier at freq; an amplitude envelope with adjustable decay and sustain
// shapes the result.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_fm2op
{
class Fm2op final : public mivodaw::faust::DesignFrame<Fm2op>
{
public:
    static constexpr const char* designName = "fm2op";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "amp_decay", 0.9f, 0.05f, 4.0f, 0.001f },
        mivodaw::faust::ControlSpec { "amp_sustain", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "index", 3.0f, 0.0f, 12.0f, 0.01f },
        mivodaw::faust::ControlSpec { "index_decay", 0.25f, 0.01f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "ratio", 1.0f, 0.25f, 16.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Fm2op>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { ampDecay, ampSustain, freq, gain, gate, index, indexDecay, ratio }; };
    std::array<float, controls.size()> zones {};

    float releaseStep = 1.0f;                             // 1/n(0.3)
    float ampAttack = 1.0f, ampAttackStep = 1.0f;         // n(0.002)
    float modAttack = 1.0f, modAttackStep = 1.0f;         // n(0.001)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float modulatorPhase = 0.0f, carrierPhase = 0.0f;
    } state;
};
} // namespace fg_fm2op
