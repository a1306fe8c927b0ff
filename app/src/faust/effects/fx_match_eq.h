#pragma once
// fx_match_eq: a fixed eight-band octave graphic equaliser: peaking bands at
// 85 Hz to 11272 Hz (bandwidth close to f / sqrt 2), only their gains are
// parameters, read once per block. The top band is held below 0.45 fs at low
// sample rates. Nothing is analysed: a match is made by setting the gains.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_match_eq
{
class FxMatchEq final : public mivodaw::faust::DesignFrame<FxMatchEq, 2, 2>
{
public:
    static constexpr const char* designName = "fx_match_eq";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "g11272", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g1389", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g171", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g2790", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g344", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g5609", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g691", 0.0f, -9.0f, 9.0f, 0.1f },
        mivodaw::faust::ControlSpec { "g85", 0.0f, -9.0f, 9.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxMatchEq, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { g11272, g1389, g171, g2790, g344, g5609, g691, g85 }; };
    std::array<float, controls.size()> zones {};

    static constexpr int bands = 8;
    float cotangent[bands] = {}, bandwidth[bands] = {};

    struct State
    {
        mivodaw::faust::blocks::PeakEq left[bands], right[bands];
    } state;
};
} // namespace fg_fx_match_eq
