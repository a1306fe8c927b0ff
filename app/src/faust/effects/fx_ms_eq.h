#pragma once
// fx_ms_eq: a mid/side shelving equaliser. The mid and the side signal each
// pass a low shelf at "low_freq" and a high shelf at "high_freq", built from
// the two halves of a second-order Butterworth crossover (so a 0 dB shelf
// notches its own crossover frequency); the side is then scaled by the
// smoothed "width". The high crossover is held below 0.45 fs at low rates.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_ms_eq
{
class FxMsEq final : public mivodaw::faust::DesignFrame<FxMsEq, 2, 2>
{
public:
    static constexpr const char* designName = "fx_ms_eq";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "high_freq", 8000.0f, 2000.0f, 14000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "low_freq", 250.0f, 80.0f, 600.0f, 1.0f },
        mivodaw::faust::ControlSpec { "mid_high", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "mid_low", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "side_high", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "side_low", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "width", 0.0f, -12.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxMsEq, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { high_freq, low_freq, mid_high, mid_low, side_high, side_low, width }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothGain = 0.0f;

    struct Path
    {
        mivodaw::faust::blocks::Section2 lowShelf, highShelf;
    };

    struct State
    {
        float width = 0.0f; // the smoothed linear side level
        Path mid, side;
    } state;
};
} // namespace fg_fx_ms_eq
