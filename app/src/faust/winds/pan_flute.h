#pragma once
// pan_flute: a breathy, hollow pipe. Three sine partials, with a control that
// trades the odd third against the even second, plus noise band-passed at
// the pitch that sounds as a steady breath and as a short chiff at each
// attack. Vibrato with its own rate, no glide.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_pan_flute
{
class PanFlute final : public mivodaw::faust::DesignFrame<PanFlute>
{
public:
    static constexpr const char* designName = "pan_flute";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.04f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.3f, 0.0f, 0.6f, 0.01f },
        mivodaw::faust::ControlSpec { "chiff", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 523.0f, 80.0f, 3000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "odd", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.15f, 0.02f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.0f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.008f, 0.0f, 0.03f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<PanFlute>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, breath, chiff, freq, gain, gate, odd, release, vibrate, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, piOverRate = 0.0f;
    mivodaw::faust::winds::ArShape chiffEnv;
    mivodaw::faust::blocks::Resonator noiseLowpass;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phases[3] {};
        mivodaw::faust::blocks::Section2 band, lowpass;
    } state;
};
} // namespace fg_pan_flute
