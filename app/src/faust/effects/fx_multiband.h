#pragma once
// fx_multiband: a three-band compressor. Fourth-order Linkwitz-Riley
// crossovers at "xlow" and "xhigh" split each channel into low, mid and high
// bands (not phase-compensated against each other); each band has its own
// stereo-linked peak detector, threshold and ratio (hard knee), with shared
// attack and release times, and a smoothed makeup gain. No delay.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_multiband
{
class FxMultiband final : public mivodaw::faust::DesignFrame<FxMultiband, 2, 2>
{
public:
    static constexpr const char* designName = "fx_multiband";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 20.0f, 1.0f, 120.0f, 1.0f },
        mivodaw::faust::ControlSpec { "high_ratio", 2.0f, 1.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "high_thresh", -18.0f, -48.0f, 0.0f, 0.5f },
        mivodaw::faust::ControlSpec { "low_ratio", 2.0f, 1.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "low_thresh", -18.0f, -48.0f, 0.0f, 0.5f },
        mivodaw::faust::ControlSpec { "makeup", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "mid_ratio", 2.0f, 1.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "mid_thresh", -18.0f, -48.0f, 0.0f, 0.5f },
        mivodaw::faust::ControlSpec { "release", 150.0f, 20.0f, 800.0f, 1.0f },
        mivodaw::faust::ControlSpec { "xhigh", 2500.0f, 800.0f, 9000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "xlow", 150.0f, 40.0f, 500.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxMultiband, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum { attack, high_ratio, high_thresh, low_ratio, low_thresh, makeup, mid_ratio, mid_thresh, release, xhigh, xlow };
    };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothPole = 0.0f, smoothGain = 0.0f;

    // The seven sections of one channel.
    struct Bands
    {
        mivodaw::faust::blocks::Section2 high1, high2; // high-pass at xhigh
        mivodaw::faust::blocks::Section2 split;        // at xlow: low-pass and high-pass halves
        mivodaw::faust::blocks::Section2 low2, mid1;   // low-pass, high-pass at xlow
        mivodaw::faust::blocks::Section2 mid2, mid3;   // low-pass at xhigh
    };

    struct State
    {
        Bands left, right;
        mivodaw::faust::blocks::PeakHoldFollower followers[3]; // low, mid, high
        mivodaw::faust::blocks::ParamSmoother makeup;
    } state;
};
} // namespace fg_fx_multiband
