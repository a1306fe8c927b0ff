#pragma once
// fx_delay: a clean stereo echo. Each channel's line (2 MB) is read with a
// five-tap Lagrange fractional delay whose time glides towards the setting
// with a 20 ms time constant (from zero after a clear, so the first echoes
// sweep up); the previous read, low-passed at 4500 Hz, is fed back. The wet
// signal is the line's output; the mix is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Delays.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_fx_delay
{
class FxDelay final : public mivodaw::faust::DesignFrame<FxDelay, 2, 2>
{
public:
    static constexpr const char* designName = "fx_delay";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "feedback", 0.35f, 0.0f, 0.85f, 0.01f },
        mivodaw::faust::ControlSpec { "mix", 0.22f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "time", 375.0f, 20.0f, 1500.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxDelay, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { feedback, mix, time }; };
    std::array<float, controls.size()> zones {};

    static constexpr int longestTap = 262144;
    mivodaw::faust::blocks::SectionCoefficients lowpass; // 4500 Hz
    float timePole = 0.0f;                               // 20 ms
    float samplesPerMs = 0.0f;
    float smoothGain = 0.0f;

    struct Channel
    {
        mivodaw::faust::blocks::DelayRing<524288> line;
        mivodaw::faust::blocks::Section2 filter;
        float previous = 0.0f; // the previous read
    };

    struct State
    {
        float mix = 0.0f, time = 0.0f;
        Channel left, right;
    } state;
};
} // namespace fg_fx_delay
