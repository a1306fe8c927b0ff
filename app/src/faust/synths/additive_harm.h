#pragma once
// additive_harm: eight sine partials at 1..8 times the note, levels falling
// as 1/k^(2 - 1.3 bright), odd and even partials balanced by "odd", under a
// linear ADSR. The partials are not band-limited.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_additive_harm
{
class AdditiveHarm final : public mivodaw::faust::DesignFrame<AdditiveHarm>
{
public:
    static constexpr const char* designName = "additive_harm";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.01f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 3000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.75f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "odd", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.4f, 0.02f, 3.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<AdditiveHarm>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bright, freq, gain, gate, odd, release }; };
    std::array<float, controls.size()> zones {};

    float decaySlope = 0.0f;                    // 0.2/n(0.3)
    std::array<float, 8> partialPerHz {};       // k/fs for k = 1..8

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        std::array<float, 8> phases {};
    } state;
};
} // namespace fg_additive_harm
