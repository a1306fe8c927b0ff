#pragma once
// fx_comp: a stereo-linked feed-forward compressor. The output is always the
// input delayed by D = int(0.005 fs) samples (declared as 0.005 s); the
// detector reads the same lines L = D - lookahead samples back, so it can
// run up to D samples ahead of what it controls. Soft knee, a peak/RMS
// blend, an optional 2nd-order side-chain high-pass and a smoothed makeup.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"
#include "faust/blocks/Filters.h"

#include <array>
#include <cstdint>

namespace fg_fx_comp
{
class FxComp final : public mivodaw::faust::DesignFrame<FxComp, 2, 2>
{
public:
    static constexpr const char* designName = "fx_comp";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 10.0f, 0.1f, 120.0f, 0.1f },
        mivodaw::faust::ControlSpec { "knee", 0.0f, 0.0f, 24.0f, 0.5f },
        mivodaw::faust::ControlSpec { "lookahead", 0.0f, 0.0f, 5.0f, 0.1f },
        mivodaw::faust::ControlSpec { "makeup", 0.0f, -12.0f, 24.0f, 0.1f },
        mivodaw::faust::ControlSpec { "ratio", 3.0f, 1.0f, 20.0f, 0.1f },
        mivodaw::faust::ControlSpec { "release", 150.0f, 20.0f, 800.0f, 1.0f },
        mivodaw::faust::ControlSpec { "rms", 0.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "schpf", 0.0f, 0.0f, 500.0f, 1.0f },
        mivodaw::faust::ControlSpec { "thresh", -24.0f, -60.0f, 0.0f, 0.5f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxComp, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, knee, lookahead, makeup, ratio, release, rms, schpf, thresh }; };
    std::array<float, controls.size()> zones {};

    static constexpr int lineLength = 1024;
    int outputDelay = 0;          // D
    float samplesPerMs = 0.0f;    // 0.001 fs
    float rmsPole = 0.0f;         // 30 ms mean-square average
    float piOverFs = 0.0f;
    float smoothPole = 0.0f, smoothGain = 0.0f;

    struct State
    {
        std::uint32_t counter = 0;
        float lineL[lineLength] = {}, lineR[lineLength] = {};
        mivodaw::faust::blocks::Section2 highpassL, highpassR;
        float meanSquare = 0.0f;
        mivodaw::faust::blocks::PeakHoldFollower follower;
        mivodaw::faust::blocks::ParamSmoother makeup;
    } state;
};
} // namespace fg_fx_comp
