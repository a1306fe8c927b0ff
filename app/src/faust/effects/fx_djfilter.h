#pragma once
// fx_djfilter: a one-knob DJ filter. Below the centre the knob closes a
// state-variable low-pass (18 kHz down to 60 Hz), above it it opens a
// high-pass (20 Hz up to 2 kHz), both corners moving exponentially and both
// filters always in series. Knob and resonance are smoothed; the low-pass
// corner is held below 0.45 fs at low sample rates.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_djfilter
{
class FxDjfilter final : public mivodaw::faust::DesignFrame<FxDjfilter, 2, 2>
{
public:
    static constexpr const char* designName = "fx_djfilter";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "knob", 0.0f, -1.0f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "res", 1.1f, 0.5f, 4.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxDjfilter, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { knob, res }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f, twentyPiOverFs = 0.0f;
    float smoothGain = 0.0f;

    struct Channel
    {
        mivodaw::faust::blocks::SvfLowpass low, high;
    };

    struct State
    {
        float knob = 0.0f, res = 0.0f; // smoothed
        Channel left, right;
    } state;
};
} // namespace fg_fx_djfilter
