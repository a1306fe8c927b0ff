#pragma once
// sitar: a plucked string tuned for its loop lowpass, driven into the
// allpass saturator for the buzzing bridge, which rings five narrow
// sympathetic resonators at fixed ratios of the note. The gate only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_sitar
{
class Sitar final : public mivodaw::faust::DesignFrame<Sitar>
{
public:
    static constexpr const char* designName = "sitar";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 261.0f, 80.0f, 1500.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "jawari", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sympathy", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The sympathetic strings' ratios to the note.
    static constexpr std::array<float, 5> sympatheticRatios { 1.125f, 1.5f, 2.0f, 2.25f, 3.0f };

    struct Tuning
    {
        float cutoff, stringDelay;
        int pickDelay;
        std::array<float, 5> sympathetic; // Hz, in the order of the ratios
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Sitar>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, gain, gate, jawari, sympathy }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::strings::PickComb<512> pick;
    mivodaw::faust::blocks::Section2 pluckFilter;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    mivodaw::faust::blocks::AllpassSaturator bridge;
    std::array<mivodaw::faust::blocks::ResonBandpassFilter, 5> sympathetic {};
};
} // namespace fg_sitar
