#pragma once
// hammond_organ: six drawbar sine partials (16' to 2'), a noise key click,
// and a rotary-speaker stage: a Doppler delay and an amplitude modulation
// driven by one rotor at 6.6 Hz, then a tanh saturator run at twice the rate.
#include "faust/blocks/Delays.h"
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_hammond_organ
{
class HammondOrgan final : public mivodaw::faust::DesignFrame<HammondOrgan>
{
public:
    static constexpr const char* designName = "hammond_organ";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bright", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "click", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "leslie", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sub16", 1.0f, 0.0f, 2.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The Doppler line's delay in samples at a rotor value rs (-1..1): 14 at
    // "leslie" 0, swinging up to 14 + 9 "leslie".
    static float rotorDelay (float leslie, float rs) noexcept { return 14.0f + 4.5f * leslie * (1.0f + rs); }
    static constexpr int maxRotorTap = 1024;

private:
    friend class mivodaw::faust::DesignFrame<HammondOrgan>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bright, click, freq, gain, gate, leslie, sub16 }; };
    std::array<float, controls.size()> zones {};

    static constexpr int numPartials = 6;
    float rotorIncrement = 0.0f;
    float partialIncrements[numPartials] {}; // 0.5, 1, 1.5, 2, 3, 4 over fs
    mivodaw::faust::blocks::OnePoleCoefficients clickK; // 900 Hz high-pass
    float clickLength = 1.0f, clickStep = 1.0f;          // n(0.0004)
    float clickReleaseStep = 1.0f;                       // 1/n(0.007)
    float attackStep = 1.0f, releaseStep = 1.0f;         // 1/n(0.004), 1/n(0.03)

    struct State
    {
        int started = 0;
        float rotorPhase = 0.0f;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::OnePole click;
        float phases[numPartials] {};
        mivodaw::faust::blocks::AllpassSaturator saturator;
    } state;
    mivodaw::faust::blocks::DelayRing<2048> rotary;
};
} // namespace fg_hammond_organ
