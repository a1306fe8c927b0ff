#pragma once
// supersaw_fat: seven saws spread in pitch by "spread" and across the stereo
// field, a sub-octave sine, a resonant low-pass (Q 1.1, smoothed cutoff) that
// carries the envelope, and one allpass saturator per channel. Left and
// right differ.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_supersaw_fat
{
class SupersawFat final : public mivodaw::faust::DesignFrame<SupersawFat>
{
public:
    static constexpr const char* designName = "supersaw_fat";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 9000.0f, 200.0f, 16000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 30.0f, 2500.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "spread", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sub", 0.35f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<SupersawFat>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, freq, gain, gate, spread, sub }; };
    std::array<float, controls.size()> zones {};

    float smoothGain = 0.0f, smoothPole = 1.0f;   // 44.1/fs, 1 - 44.1/fs
    float piOverRate = 0.0f;
    float releaseStep = 1.0f;                     // 1/n(0.22)
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.012)
    float decaySlope = 0.0f;                      // 0.2/n(0.25)
    float nyquist = 0.5f, invRate = 1.0f, halfOverRate = 0.5f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float cutoff = 0.0f;
        float subPhase = 0.0f;
        std::array<float, 8> phases {}; // seven voices and one idle lane
        mivodaw::faust::blocks::Section2 filterL, filterR;
        mivodaw::faust::blocks::AllpassSaturator saturatorL, saturatorR;
    } state;
};
} // namespace fg_supersaw_fat
