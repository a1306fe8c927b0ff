#pragma once
// tuba: a band-limited saw blended with a sine at the fundamental, the saw
// share growing with the envelope (soft is mellow, loud is brassy), a low
// puff at each tonguing, a resonant lowpass opened by a filter envelope and a
// low-mid lift at 315 Hz. Each note scoops up from a little flat.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_tuba
{
class Tuba final : public mivodaw::faust::DesignFrame<Tuba>
{
public:
    static constexpr const char* designName = "tuba";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.015f, 0.004f, 0.15f, 0.001f },
        mivodaw::faust::ControlSpec { "bark", 0.45f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "breath", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 82.0f, 25.0f, 400.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Tuba>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bark, breath, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::AdsrShape filterEnv;
    mivodaw::faust::blocks::AsrShape scoopEnv;
    mivodaw::faust::winds::ArShape puffEnv;
    mivodaw::faust::blocks::Resonator puffLowpass;
    mivodaw::faust::blocks::PeakCoefficients presence;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 puff, tone;
        mivodaw::faust::blocks::PeakEq presence;
    } state;
};
} // namespace fg_tuba
