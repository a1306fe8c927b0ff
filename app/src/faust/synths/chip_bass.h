#pragma once
// chip_bass: a band-limited triangle quantised to a few amplitude steps,
// driven through the allpass saturator, shaped by an envelope and smoothed by
// a two-pole low-pass. Its aliasing is part of the sound (metadata
// "alias" = "by_design").
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_chip_bass
{
class ChipBass final : public mivodaw::faust::DesignFrame<ChipBass>
{
public:
    static constexpr const char* designName = "chip_bass";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.7f, 0.1f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drive", 1.15f, 0.5f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 20.0f, 1000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.85f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "steps", 16.0f, 4.0f, 64.0f, 1.0f },
        mivodaw::faust::ControlSpec { "tone", 3800.0f, 400.0f, 9000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<ChipBass>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, drive, freq, gain, gate, steps, tone }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float releaseStep = 1.0f;                     // 1/n(0.08)
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.002)
    float nyquist = 0.5f, invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::Section2 lowpass;
    } state;
};
} // namespace fg_chip_bass
