#pragma once
// erhu: a bowed fiddle as a band-limited saw with band-passed bow noise,
// through a tone lowpass and one body resonance under an ADSR; the vibrato
// fades in after each attack.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/strings/BandPass4.h"

#include <array>

namespace fg_erhu
{
class Erhu final : public mivodaw::faust::DesignFrame<Erhu>
{
public:
    static constexpr const char* designName = "erhu";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.06f, 0.005f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "bow", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "bright", 3500.0f, 1000.0f, 7000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "formant", 1400.0f, 600.0f, 3000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 293.0f, 80.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.2f, 0.02f, 1.5f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.5f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.012f, 0.0f, 0.04f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The bow band's edges and the tone and body frequencies (Hz) the
    // controls set for the next block.
    struct Tuning
    {
        float bowLow, bowHigh, bright, formant;
    };
    Tuning tuning() const noexcept;

    // The vibrato depth envelope of the last sample computed.
    float lastVibratoDepth() const noexcept { return vibratoDepth; }

private:
    friend class mivodaw::faust::DesignFrame<Erhu>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bow, bright, formant, freq, gain, gate, release, vibrate, vibrato }; };
    std::array<float, controls.size()> zones {};


    mivodaw::faust::blocks::AsrShape vibratoShape;
    float nyquist = 0.5f, invRate = 1.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    float sawPhase = 0.0f, vibratoPhase = 0.0f, vibratoDepth = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::MovingBankLevels sawLevels;
    mivodaw::faust::strings::BandPass4 bowFilter;
    mivodaw::faust::blocks::Section2 toneFilter;
    mivodaw::faust::blocks::ResonBandpassFilter bodyFilter;
};
} // namespace fg_erhu
