#pragma once
// trumpet_lead: the solo trumpet. One band-limited saw, played as one legato
// voice, with a little band-passed breath, through a resonant lowpass that a
// fast envelope throws open and a presence lift around 1250 Hz. Scooped
// attack, delayed vibrato and legato glide. Declared mono and legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_trumpet_lead
{
class TrumpetLead final : public mivodaw::faust::DesignFrame<TrumpetLead>
{
public:
    static constexpr const char* designName = "trumpet_lead";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.02f, 0.004f, 0.2f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 80.0f, 2500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 35.0f, 5.0f, 200.0f, 1.0f },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "vibrato", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<TrumpetLead>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bright, freq, gain, gate, glide, legato, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    float vibratoIncrement = 0.0f;
    mivodaw::faust::blocks::AdsrShape toneEnv;
    mivodaw::faust::blocks::AsrShape vibratoEnv, scoopEnv;
    mivodaw::faust::blocks::Resonator breathBand;
    mivodaw::faust::blocks::PeakCoefficients presence;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float logPitch = 0.0f;
        float vibratoPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::Section2 breath, tone;
        mivodaw::faust::blocks::PeakEq presence;
    } state;
};
} // namespace fg_trumpet_lead
