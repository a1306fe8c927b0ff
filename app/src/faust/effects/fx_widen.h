#pragma once
// fx_widen: a mid/side widener. The side signal is high-passed at
// "mono_below" (second order, so the low end turns mono), scaled by the
// smoothed "width" and breathed +-6 % by a slow table oscillator; a copy of
// the mid decorrelated by three allpass combs (5.9, 3.1 and 1.7 ms) and
// high-passed the same way is added to the sides by "decor".
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Diffusion.h"
#include "faust/blocks/Filters.h"

#include <array>
#include <cstdint>

namespace fg_fx_widen
{
class FxWiden final : public mivodaw::faust::DesignFrame<FxWiden, 2, 2>
{
public:
    static constexpr const char* designName = "fx_widen";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decor", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "mono_below", 150.0f, 20.0f, 500.0f, 1.0f },
        mivodaw::faust::ControlSpec { "rate", 0.4f, 0.05f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "width", 1.4f, 0.0f, 2.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The comb delays at the current rate, for tests.
    int combDelay (int comb) const noexcept { return combDelays[comb]; }

private:
    friend class mivodaw::faust::DesignFrame<FxWiden, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decor, mono_below, rate, width }; };
    std::array<float, controls.size()> zones {};

    int combDelays[3] = { 1, 1, 1 };
    float piOverFs = 0.0f, invFs = 1.0f;
    float smoothGain = 0.0f;

    struct State
    {
        std::uint32_t counter = 0;
        mivodaw::faust::blocks::AllpassComb<2048> comb1;
        mivodaw::faust::blocks::AllpassComb<1024> comb2;
        mivodaw::faust::blocks::AllpassComb<512> comb3;
        mivodaw::faust::blocks::Section2 decorrelatedHigh, sideHigh;
        float phase = 0.0f;
        float running = 0.0f; // 0 on the first sample after a clear
        float width = 0.0f;   // smoothed
    } state;
};
} // namespace fg_fx_widen
