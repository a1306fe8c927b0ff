#pragma once
// fx_filter: a resonant state-variable low-pass with an optional drive stage:
// tanh at twice the rate between two polyphase allpass half-band branches,
// engaged while "drive" exceeds 0.05 dB (it then adds about 3.3 samples of
// delay, which the design does not declare). Every parameter is smoothed;
// the corner is held below 0.45 fs at low sample rates.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_filter
{
class FxFilter final : public mivodaw::faust::DesignFrame<FxFilter, 2, 2>
{
public:
    static constexpr const char* designName = "fx_filter";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 18000.0f, 60.0f, 18000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "drive", 0.0f, 0.0f, 24.0f, 0.1f },
        mivodaw::faust::ControlSpec { "res", 0.9f, 0.5f, 8.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxFilter, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, drive, res }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothGain = 0.0f;

    struct Channel
    {
        mivodaw::faust::blocks::AllpassSaturator drive;
        mivodaw::faust::blocks::SvfLowpass filter;
    };

    struct State
    {
        float cutoff = 0.0f, res = 0.0f, drive = 0.0f; // smoothed
        Channel left, right;
    } state;
};
} // namespace fg_fx_filter
