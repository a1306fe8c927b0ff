#pragma once
// vox_pad: three slightly detuned band-limited saws through a fixed formant
// bank (a low-pass at 800 Hz and band-passes at 1050 and 700 Hz in
// parallel), a 0.9 Hz amplitude shimmer and a final tone low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_vox_pad
{
class VoxPad final : public mivodaw::faust::DesignFrame<VoxPad>
{
public:
    static constexpr const char* designName = "vox_pad";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.25f, 0.02f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.6f, 0.05f, 3.0f, 0.001f },
        mivodaw::faust::ControlSpec { "shimmer", 0.04f, 0.0f, 0.15f, 0.001f },
        mivodaw::faust::ControlSpec { "tone", 3000.0f, 800.0f, 8000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<VoxPad>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, freq, gain, gate, release, shimmer, tone }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float shimmerIncrement = 0.0f; // 0.9/fs
    float decaySlope = 0.0f;       // 0.15/n(0.4)
    float nyquist = 0.5f;
    std::array<float, 3> voicePerHz {}; // 1.004/fs, 1/fs, 0.996/fs
    // The formant bank: F1 low-pass 800 Hz, F2 band-pass 1050 Hz (Q 5.5), F3 band-pass 700 Hz (Q 4.5).
    std::array<mivodaw::faust::blocks::SectionCoefficients, 3> formant;
    std::array<float, 3> formantScale {}; // 0.8/a0, 0.6/(t a0), 1.3/(t a0)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float shimmerPhase = 0.0f;
        std::array<float, 4> phases {}; // three voices and one idle lane
        std::array<mivodaw::faust::blocks::Section2, 3> formant;
        mivodaw::faust::blocks::Section2 tone;
    } state;
};
} // namespace fg_vox_pad
