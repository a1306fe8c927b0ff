#pragma once
// flute_lead: the soft solo flute. Three sine partials at 1, 2 and 3 times
// the pitch plus breath noise band-passed around five times the pitch, under
// one envelope; a vibrato that fades in after each attack and a legato glide.
// Declared legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_flute_lead
{
class FluteLead final : public mivodaw::faust::DesignFrame<FluteLead>
{
public:
    static constexpr const char* designName = "flute_lead";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "air", 0.09f, 0.0f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "attack", 0.045f, 0.005f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 35.0f, 5.0f, 200.0f, 1.0f },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "vibrato", 0.012f, 0.0f, 0.04f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<FluteLead>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { air, attack, freq, gain, gate, glide, legato, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, piOverRate = 0.0f;
    float vibratoIncrement = 0.0f;
    mivodaw::faust::blocks::AsrShape vibratoEnv;
    mivodaw::faust::blocks::OnePoleCoefficients breathLowpass;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float logPitch = 0.0f;
        float vibratoPhase = 0.0f, phases[3] {};
        mivodaw::faust::blocks::Section2 breath;
        mivodaw::faust::blocks::OnePole breathLowpass;
    } state;
};
} // namespace fg_flute_lead
