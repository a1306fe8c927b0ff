#pragma once
// clarinet: one band-limited square (odd harmonics) under an amplitude
// envelope, breath noise that follows it and a short attack chiff, through a
// lowpass set by dark, pitch and level, and a fixed presence lift. Each note
// settles from a few cents flat.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_clarinet
{
class Clarinet final : public mivodaw::faust::DesignFrame<Clarinet>
{
public:
    static constexpr const char* designName = "clarinet";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "breath", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "dark", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 294.0f, 130.0f, 1600.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The tone lowpass cutoff in Hz for the given controls.
    static float toneCutoff (float freq, float dark, float gain) noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Clarinet>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { breath, dark, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::AdsrShape amp;
    mivodaw::faust::blocks::AsrShape pitchEnv;
    mivodaw::faust::winds::ArShape chiffEnv;
    mivodaw::faust::blocks::Resonator breathBand, chiffBand;
    mivodaw::faust::blocks::PeakCoefficients presence;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 breath, chiff, tone;
        mivodaw::faust::blocks::PeakEq presence;
    } state;
};
} // namespace fg_clarinet
