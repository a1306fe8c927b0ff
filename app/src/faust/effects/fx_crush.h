#pragma once
// fx_crush: sample-and-hold rate reduction by the integer factor
// int(fs / "srate"), rounding to "bits" (fractional values allowed) and a
// dry/wet mix; the wet signal is scaled by 0.95.
#include "faust/blocks/DesignFrame.h"

#include <array>
#include <cstdint>

namespace fg_fx_crush
{
class FxCrush final : public mivodaw::faust::DesignFrame<FxCrush, 2, 2>
{
public:
    static constexpr const char* designName = "fx_crush";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bits", 10.0f, 2.0f, 16.0f, 0.1f },
        mivodaw::faust::ControlSpec { "mix", 1.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "srate", 12000.0f, 500.0f, 44100.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxCrush, 2, 2>;
    void computeConstants() {}
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bits, mix, srate }; };
    std::array<float, controls.size()> zones {};

    struct State
    {
        std::uint32_t counter = 0;
        float heldL = 0.0f, heldR = 0.0f;
    } state;
};
} // namespace fg_fx_crush
