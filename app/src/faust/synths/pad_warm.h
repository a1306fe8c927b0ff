#pragma once
// pad_warm: three detuned band-limited saws and a sine an octave down,
// through a state-variable low-pass (Q 0.8) whose smoothed cutoff follows
// "warmth", the note level and the envelope.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_pad_warm
{
class PadWarm final : public mivodaw::faust::DesignFrame<PadWarm>
{
public:
    static constexpr const char* designName = "pad_warm";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.35f, 0.01f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 1.2f, 0.05f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec { "spread", 9.0f, 0.0f, 25.0f, 0.1f },
        mivodaw::faust::ControlSpec { "warmth", 0.6f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<PadWarm>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, freq, gain, gate, release, spread, warmth }; };
    std::array<float, controls.size()> zones {};

    float smoothGain = 0.0f, smoothPole = 1.0f; // 44.1/fs, 1 - 44.1/fs
    float decaySlope = 0.0f;                    // 0.25/n(0.8)
    float piOverRate = 0.0f, nyquist = 0.5f, invRate = 1.0f, halfOverRate = 0.5f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float cutoff = 0.0f;
        std::array<float, 4> phases {}; // three voices and one idle lane
        float subPhase = 0.0f;
        mivodaw::faust::blocks::SvfLowpass filter;
    } state;
};
} // namespace fg_pad_warm
