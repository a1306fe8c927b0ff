#pragma once
// fx_chorus: up to three modulated delay voices per channel around 18 ms
// (+- 7 ms x depth), read with a five-tap Lagrange interpolation; the voices
// sit 2.1 rad of oscillator phase apart and the right channel's 3.14 rad
// from the left's. Equal-power dry/wet balance; nothing is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Delays.h"

#include <array>

namespace fg_fx_chorus
{
class FxChorus final : public mivodaw::faust::DesignFrame<FxChorus, 2, 2>
{
public:
    static constexpr const char* designName = "fx_chorus";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "mix", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "rate", 0.8f, 0.05f, 4.0f, 0.001f },
        mivodaw::faust::ControlSpec { "voices", 3.0f, 1.0f, 3.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<FxChorus, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, mix, rate, voices }; };
    std::array<float, controls.size()> zones {};

    static constexpr int longestTap = 4096;
    float invFs = 1.0f;
    // cos and sin of each voice's phase offset: left 0, 2.1, 4.2 rad, right
    // 3.14, 5.24, 7.34 rad.
    float rotationCos[6] = {}, rotationSin[6] = {};

    struct State
    {
        float phase = 0.0f;
        float running = 0.0f; // 0 on the first sample after a clear
        mivodaw::faust::blocks::DelayRing<8192> left, right;
    } state;
};
} // namespace fg_fx_chorus
