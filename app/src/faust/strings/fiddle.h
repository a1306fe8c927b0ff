#pragma once
// fiddle: a violin as a band-limited saw with a little noise under an ADSR,
// rung through three fixed body resonances with some of the direct
// excitation mixed back; the vibrato fades in after each attack.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"

#include <array>

namespace fg_fiddle
{
class Fiddle final : public mivodaw::faust::DesignFrame<Fiddle>
{
public:
    static constexpr const char* designName = "fiddle";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bow", 0.05f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 100.0f, 2500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "vibrate", 5.5f, 3.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "vibrato", 0.007f, 0.0f, 0.02f, 0.0005f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The vibrato depth envelope of the last sample computed.
    float lastVibratoDepth() const noexcept { return vibratoDepth; }

private:
    friend class mivodaw::faust::DesignFrame<Fiddle>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bow, bright, freq, gain, gate, vibrate, vibrato }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::blocks::AsrShape vibratoShape;
    std::array<mivodaw::faust::blocks::Resonator, 3> resonances;
    mivodaw::faust::blocks::SectionCoefficients outputLowpass;
    float nyquist = 0.5f, invRate = 1.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    float sawPhase = 0.0f, vibratoPhase = 0.0f, vibratoDepth = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::MovingBankLevels sawLevels;
    std::array<mivodaw::faust::blocks::ResonBandpassFilter, 3> body {};
    mivodaw::faust::blocks::Section2 outputFilter;
};
} // namespace fg_fiddle
