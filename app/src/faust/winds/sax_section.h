#pragma once
// sax_section: the lean ensemble saxophone. A saw at the pitch and a quieter
// square an octave below through a fixed lowpass and two body resonances,
// a breath puff at each onset, a small scoop, a delayed vibrato and a legato
// glide. Declared legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_sax_section
{
class SaxSection final : public mivodaw::faust::DesignFrame<SaxSection>
{
public:
    static constexpr const char* designName = "sax_section";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.03f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.05f, 0.0f, 0.2f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 35.0f, 5.0f, 200.0f, 1.0f },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "vibrato", 0.018f, 0.0f, 0.05f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<SaxSection>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, breath, freq, gain, gate, glide, legato, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f;
    float vibratoIncrement = 0.0f;
    mivodaw::faust::blocks::AsrShape vibratoEnv, scoopEnv;
    mivodaw::faust::winds::ArShape puffEnv;
    mivodaw::faust::blocks::Resonator toneLowpass;
    mivodaw::faust::blocks::Resonator lowBody, highBody, breathBand;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float logPitch = 0.0f;
        float vibratoPhase = 0.0f, subPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::Section2 tone, lowBody, highBody, breath;
    } state;
};
} // namespace fg_sax_section
