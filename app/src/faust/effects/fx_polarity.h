#pragma once
// fx_polarity: inverts both channels while the "flip" check button is set;
// the change takes effect at the next block, without a ramp.
#include "faust/blocks/DesignFrame.h"

#include <array>

namespace fg_fx_polarity
{
class FxPolarity final : public mivodaw::faust::DesignFrame<FxPolarity, 2, 2>
{
public:
    static constexpr const char* designName = "fx_polarity";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "flip", 0.0f, 0.0f, 1.0f, 1.0f, false, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxPolarity, 2, 2>;
    void computeConstants() {}
    void clearState() {}
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { flip }; };
    std::array<float, controls.size()> zones {};
};
} // namespace fg_fx_polarity
