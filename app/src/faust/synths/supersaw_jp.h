#pragma once
// supersaw_jp: seven saws whose detune follows a polynomial curve of
// "detune" and whose centre and side levels follow curves of "mix", high-
// passed at the note frequency, under an ADSR.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_supersaw_jp
{
class SupersawJp final : public mivodaw::faust::DesignFrame<SupersawJp>
{
public:
    static constexpr const char* designName = "supersaw_jp";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.004f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "detune", 0.4f, 0.0f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "mix", 0.8f, 0.0f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "release", 0.15f, 0.02f, 2.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The detune curve of "detune" (0 -> 0.0030115596, 1 -> about 1.0056).
    static float detuneCurve (float x);

private:
    friend class mivodaw::faust::DesignFrame<SupersawJp>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, detune, freq, gain, gate, mix, release }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float nyquist = 0.5f, invRate = 1.0f;
    float decaySlope = 0.0f; // 0.15/n(0.12)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        std::array<float, 8> phases {}; // seven voices and one idle lane
        mivodaw::faust::blocks::Section2 highpass;
    } state;
};
} // namespace fg_supersaw_jp
