#pragma once
// strings_disco: an ensemble pad of five detuned band-limited saws (three
// around the note, two around the octave below) under an ADSR, thickened by
// a two-tap sine-swept chorus and low-passed at 6.5 kHz.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Delays.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Oscillators.h"

#include <array>

namespace fg_strings_disco
{
class StringsDisco final : public mivodaw::faust::DesignFrame<StringsDisco>
{
public:
    static constexpr const char* designName = "strings_disco";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.09f, 0.01f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "lush", 0.0035f, 0.0f, 0.01f, 0.0001f },
        mivodaw::faust::ControlSpec { "release", 0.5f, 0.05f, 2.5f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The ensemble: ratios to the note and gains.
    static constexpr std::array<float, 5> ratios { 0.5015f, 0.4985f, 1.004f, 1.0f, 0.996f };
    static constexpr std::array<float, 5> gains { 0.5f, 0.5f, 1.0f, 1.0f, 1.0f };

    // The two tap delays (samples) of the last sample, before the read
    // clamps them to the line.
    std::array<float, 2> lastTapDelays() const noexcept { return tapDelays; }

private:
    friend class mivodaw::faust::DesignFrame<StringsDisco>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, freq, gain, gate, lush, release }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::blocks::SectionCoefficients outputLowpass;
    float nyquist = 0.5f, invRate = 1.0f;
    float chorusIncrement1 = 0.0f, chorusIncrement2 = 0.0f;

    mivodaw::faust::blocks::GateCounters gate;
    std::array<float, 8> phases {}; // five voices and three idle lanes
    float chorusPhase1 = 0.0f, chorusPhase2 = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::DelayRing<8192> line;
    mivodaw::faust::blocks::Section2 outputFilter;
    std::array<float, 2> tapDelays {};
};
} // namespace fg_strings_disco
