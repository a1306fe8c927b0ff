#pragma once
// brush_snare: a soft, pitched brush stroke. Two band-limited triangle
// partials at freq and 1.48 freq under a 5 ms attack, and a swish of noise
// band-limited to 2-5 kHz with a slow 9 ms attack; both release over times
// scaled by "decay". Every envelope runs its course from the gate's rise.
// Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_brush_snare
{
class BrushSnare final : public mivodaw::faust::DesignFrame<BrushSnare>
{
public:
    static constexpr const char* designName = "brush_snare";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "body", 0.3f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 1.0f, 0.3f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 200.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "swish", 0.9f, 0.0f, 1.5f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<BrushSnare>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            body,
            decay,
            freq,
            gain,
            gate,
            swish
        };
    };
    std::array<float, controls.size()> zones{};

    float headAttack = 1.0f, headAttackStep = 1.0f; // N(0.005)
    float headRate = 0.0f;                          // 0.1 fs
    float nyquist = 0.5f;
    float upperStep = 0.0f, invRate = 1.0f;           // 1.48/fs, 1/fs
    float swishAttack = 1.0f, swishAttackStep = 1.0f; // N(0.009)
    float swishRate = 0.0f;                           // 0.24 fs
    mivodaw::faust::blocks::Resonator swishLowpass;   // 5000 Hz
    mivodaw::faust::blocks::Resonator swishHighpass;  // 2000 Hz

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        float upperPhase = 0.0f, lowerPhase = 0.0f;
        mivodaw::faust::blocks::Section2 highpass, lowpass;
    } state;
};
} // namespace fg_brush_snare
