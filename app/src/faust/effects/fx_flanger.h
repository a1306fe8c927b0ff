#pragma once
// fx_flanger: one short modulated delay per channel (1 to 1 + 9 "depth" ms)
// with the input entering inverted and the delayed signal fed back; the
// right channel sweeps a quarter period ahead of the left. With "mix" 1 the
// output is half the sum of the input and its inverted, delayed copy.
#include "faust/blocks/DesignFrame.h"

#include <array>
#include <cstdint>

namespace fg_fx_flanger
{
class FxFlanger final : public mivodaw::faust::DesignFrame<FxFlanger, 2, 2>
{
public:
    static constexpr const char* designName = "fx_flanger";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 0.75f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "feedback", 0.45f, 0.0f, 0.9f, 0.01f },
        mivodaw::faust::ControlSpec { "mix", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "rate", 0.22f, 0.02f, 3.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<FxFlanger, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, feedback, mix, rate }; };
    std::array<float, controls.size()> zones {};

    float samplesPerMs = 0.0f;
    float invFs = 1.0f;

    struct State
    {
        std::uint32_t counter = 0;
        float phase = 0.0f;
        float running = 0.0f; // 0 on the first sample after a clear
        float lineL[4096] = {}, lineR[2048] = {};
        float previousL = 0.0f, previousR = 0.0f;
    } state;
};
} // namespace fg_fx_flanger
