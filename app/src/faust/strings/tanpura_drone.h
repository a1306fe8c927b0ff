#pragma once
// tanpura_drone: a long-ringing plucked drone string whose buzz band (two
// resonances at 15 and 6 times the note, swept by a slow sine) drives an
// allpass saturator; a second saturator shapes the output. The gate only
// plucks, and the voice never plucks itself again while it is held.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_tanpura_drone
{
class TanpuraDrone final : public mivodaw::faust::DesignFrame<TanpuraDrone>
{
public:
    static constexpr const char* designName = "tanpura_drone";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "buzz", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sustain", 0.999f, 0.99f, 0.9999f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    struct Tuning
    {
        float stringDelay;
    };
    Tuning tuning() const noexcept;

    // The sweep value of the last sample computed (0 before any).
    float lastSweep() const noexcept { return sweep; }

private:
    friend class mivodaw::faust::DesignFrame<TanpuraDrone>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { buzz, freq, gain, gate, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape burstShape;
    mivodaw::faust::blocks::OnePoleCoefficients burstHighpass, loopLowpass;
    float sweepIncrement = 0.0f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole burstFilter, loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    float sweepPhase = 0.0f, sweep = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::ResonBandpassFilter upperBand, lowerBand;
    mivodaw::faust::blocks::AllpassSaturator buzzSaturator, outputSaturator;
};
} // namespace fg_tanpura_drone
