#pragma once
// fx_tremolo: amplitude modulation by a table oscillator, blended from a
// raised sine to a square by "shape", the right channel "spread" x 3.14 rad
// ahead; each channel's gain is smoothed over 1 ms.
#include "faust/blocks/DesignFrame.h"

#include <array>

namespace fg_fx_tremolo
{
class FxTremolo final : public mivodaw::faust::DesignFrame<FxTremolo, 2, 2>
{
public:
    static constexpr const char* designName = "fx_tremolo";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "rate", 4.6f, 0.1f, 12.0f, 0.001f },
        mivodaw::faust::ControlSpec { "shape", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "spread", 0.0f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<FxTremolo, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, rate, shape, spread }; };
    std::array<float, controls.size()> zones {};

    float smoothPole = 0.0f; // 1 ms
    float invFs = 1.0f;

    struct State
    {
        float phase = 0.0f;
        float running = 0.0f; // 0 on the first sample after a clear
        float gainL = 0.0f, gainR = 0.0f;
    } state;
};
} // namespace fg_fx_tremolo
