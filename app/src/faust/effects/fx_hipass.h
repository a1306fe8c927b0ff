#pragma once
// fx_hipass: a resonant state-variable high-pass; corner and resonance are
// smoothed (the filter starts open after a clear and sweeps to its corner);
// the corner is held below 0.45 fs at low sample rates.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_hipass
{
class FxHipass final : public mivodaw::faust::DesignFrame<FxHipass, 2, 2>
{
public:
    static constexpr const char* designName = "fx_hipass";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 20.0f, 20.0f, 8000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "res", 0.9f, 0.5f, 8.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxHipass, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, res }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothGain = 0.0f;

    struct State
    {
        float cutoff = 0.0f, res = 0.0f; // smoothed
        mivodaw::faust::blocks::SvfLowpass left, right;
    } state;
};
} // namespace fg_fx_hipass
