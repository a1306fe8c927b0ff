#pragma once
// fx_softclip: a unity-gain tanh soft clipper run at twice the sample rate.
// A symmetric 63-tap half-band-like low-pass interpolates (as 2 h) and
// decimates (as h), written in polyphase form; the curve tanh(d v)/d has
// slope 1 at zero and clips at 1/d for the smoothed drive d. The two filters
// add about 31 samples of delay, which the design does not declare.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"

#include <array>
#include <cstdint>

namespace fg_fx_softclip
{
class FxSoftclip final : public mivodaw::faust::DesignFrame<FxSoftclip, 2, 2>
{
public:
    static constexpr const char* designName = "fx_softclip";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drive", 3.0f, 0.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The first half of the prototype h[m], m = 0..31 (h[62 - m] = h[m]).
    static const float prototype[32];

private:
    friend class mivodaw::faust::DesignFrame<FxSoftclip, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { drive }; };
    std::array<float, controls.size()> zones {};

    float smoothPole = 0.0f, smoothGain = 0.0f;

    static constexpr int historyLength = 32;
    struct Channel
    {
        // Each history is stored twice (at i and i + 32) so that the newest
        // 32 values always lie side by side.
        alignas (32) float input[2 * historyLength] = {};
        alignas (32) float even[2 * historyLength] = {};
        alignas (32) float odd[2 * historyLength] = {};
        float oddSum = 0.0f; // the decimator's odd-phase sum of the previous sample

        float process (std::uint32_t n, float x, float drive) noexcept;
    };

    struct State
    {
        std::uint32_t counter = 0;
        mivodaw::faust::blocks::ParamSmoother drive;
        Channel left, right;
    } state;
};
} // namespace fg_fx_softclip
