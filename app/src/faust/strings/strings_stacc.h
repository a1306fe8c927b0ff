#pragma once
// strings_stacc: short bitten section notes: four band-limited saws (three
// around the note, one an octave up at a quarter level) and a band-passed
// noise bite, under an envelope that decays to silence even while the gate
// is held, through a low cut and a top cut.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_strings_stacc
{
class StringsStacc final : public mivodaw::faust::DesignFrame<StringsStacc>
{
public:
    static constexpr const char* designName = "strings_stacc";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bite", 0.18f, 0.0f, 0.5f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 0.16f, 0.05f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    static constexpr std::array<float, 4> ratios { 2.0f, 1.003f, 1.0f, 0.997f };
    static constexpr std::array<float, 4> gains { 0.25f, 1.0f, 1.0f, 1.0f };

private:
    friend class mivodaw::faust::DesignFrame<StringsStacc>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bite, decay, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape biteShape;
    mivodaw::faust::blocks::Resonator biteBand;
    mivodaw::faust::blocks::OnePoleCoefficients lowCut;
    mivodaw::faust::blocks::SectionCoefficients topCut;
    float topScale = 1.0f;
    float nyquist = 0.5f, invRate = 1.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    std::array<float, 4> phases {};
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::ResonBandpassFilter biteFilter;
    mivodaw::faust::blocks::OnePole lowFilter;
    mivodaw::faust::blocks::Section2 topFilter;
};
} // namespace fg_strings_stacc
