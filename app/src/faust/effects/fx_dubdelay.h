#pragma once
// fx_dubdelay: a dub echo. Each channel recirculates through its line: the
// read one sample before the write (at "time" + 1 sample, five-tap Lagrange,
// the time jumping at block boundaries) passes a second-order low-pass at
// "damp" and returns scaled by "feedback". The wet signal is the
// recirculating sum itself, input included, so every echo is filtered, the
// first one too. The mix is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Delays.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_dubdelay
{
class FxDubdelay final : public mivodaw::faust::DesignFrame<FxDubdelay, 2, 2>
{
public:
    static constexpr const char* designName = "fx_dubdelay";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "damp", 2200.0f, 400.0f, 8000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "feedback", 0.55f, 0.0f, 0.85f, 0.01f },
        mivodaw::faust::ControlSpec { "mix", 1.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "time", 375.0f, 20.0f, 1500.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxDubdelay, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { damp, feedback, mix, time }; };
    std::array<float, controls.size()> zones {};

    static constexpr int longestTap = 262144;
    float piOverFs = 0.0f;
    float samplesPerMs = 0.0f;
    float smoothGain = 0.0f;

    struct Channel
    {
        mivodaw::faust::blocks::DelayRing<524288> line;
        mivodaw::faust::blocks::Section2 filter;
    };

    struct State
    {
        float mix = 0.0f;
        Channel left, right;
    } state;
};
} // namespace fg_fx_dubdelay
