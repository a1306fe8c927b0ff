#pragma once
// fx_truepeak: a two-stage, stereo-linked true-peak limiter. Each stage
// estimates the peak between samples by seven interpolation filters (8-phase
// oversampling), holds the needed reduction for 128 samples and ramps the
// gain over the next 128 by a moving average, and delays the signal by 144
// samples so the ramp completes before the peak leaves; it then clips at its
// ceiling. Stage 1 limits to 1 dB below "ceiling", stage 2 to 0.1 dB below.
// In all the signal is delayed by 288 samples at every rate (declared).
#include "faust/blocks/DesignFrame.h"

#include <array>
#include <cstdint>

namespace fg_fx_truepeak
{
class FxTruepeak final : public mivodaw::faust::DesignFrame<FxTruepeak, 2, 2>
{
public:
    static constexpr const char* designName = "fx_truepeak";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "ceiling", -1.0f, -12.0f, 0.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // One limiting stage; public for its own tests.
    struct Stage
    {
        static constexpr int historyLength = 256; // the input, indexed by counter mod 256
        static constexpr int window = 128;        // hold and ramp length
        static constexpr int delay = 144;

        // Each history is stored twice (at i and i + 256) so that the newest
        // 32 samples always lie side by side.
        alignas (32) float historyL[2 * historyLength] = {};
        alignas (32) float historyR[2 * historyLength] = {};
        float release = 0.0f;
        // Sliding maximum and sliding sum over 128 values by doubling: level j
        // holds the max (sum) of the last 2^j values, kept for 128 samples.
        float maxLevels[7][window] = {};
        float sumLevels[7][window] = {};

        void process (std::uint32_t n, float inL, float inR, float ceiling, float releasePole, float& outL, float& outR) noexcept;
    };

private:
    friend class mivodaw::faust::DesignFrame<FxTruepeak, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { ceiling }; };
    std::array<float, controls.size()> zones {};

    float releasePole = 0.0f; // 80 ms

    struct State
    {
        std::uint32_t counter = 0;
        Stage first, second;
    } state;
};
} // namespace fg_fx_truepeak
