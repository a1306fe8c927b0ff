#pragma once
// sax_reed: the solo saxophone. A saw at the pitch, a square an octave below,
// a sine and (for growl) a saw an octave above, mixed by how hard the note is
// blown, driven into the allpass saturator, darkened by a lowpass that opens
// with the blowing level and coloured by five body resonances; breath, an
// attack click and a growl rasp around it. Scooped, delayed-vibrato pitch with
// a per-note random drift and a legato glide. Declared legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_sax_reed
{
class SaxReed final : public mivodaw::faust::DesignFrame<SaxReed>
{
public:
    static constexpr const char* designName = "sax_reed";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.03f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.08f, 0.0f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 0.3f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 35.0f, 5.0f, 200.0f, 1.0f },
        mivodaw::faust::ControlSpec { "growl", 0.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "press", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.14f, 0.02f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrato", 0.02f, 0.0f, 0.06f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // How hard the note is blown: the smoothed level G against the pressure
    // envelope P, 0 at G 0.6 with P 1.
    static float blowing (float level, float pressure) noexcept { return level * (0.55f + 0.45f * pressure) - 0.6f; }
    // The tone lowpass cutoff in Hz and the excitation gain for a blowing level.
    static float toneCutoff (float bright, float press, float beta) noexcept;
    static float excitationGain (float press, float beta) noexcept;
    // Growl's drive into the saturator and its output factor.
    static float driveFactor (float growl) noexcept { return 1.0f + 4.0f * growl; }
    static float outputFactor (float growl) noexcept { return 0.3f * (1.0f - 0.33f * growl); }

private:
    friend class mivodaw::faust::DesignFrame<SaxReed>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, breath, bright, drift, freq, gain, gate, glide, growl, legato, press, release, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    float flutterIncrement = 0.0f, vibratoIncrement = 0.0f;
    mivodaw::faust::blocks::AsrShape vibratoEnv, scoopEnv;
    mivodaw::faust::winds::ArShape puffEnv, clickEnv;
    mivodaw::faust::blocks::OnePoleCoefficients dcCoefficients;
    mivodaw::faust::blocks::Resonator clickLowpass;
    mivodaw::faust::blocks::Resonator rasp;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float level = 0.0f, logPitch = 0.0f;
        mivodaw::faust::blocks::SampleHold drift;
        float flutterPhase = 0.0f, vibratoPhase = 0.0f, upperPhase = 0.0f, subPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::OnePole dc;
        mivodaw::faust::blocks::Section2 tone, body[5], rasp, breath, click;
    } state;
};
} // namespace fg_sax_reed
