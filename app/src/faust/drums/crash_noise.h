#pragma once
// crash_noise: a crash cymbal. Noise through a third-order high-pass at
// 12 freq (at least 2500 Hz) and a low-pass at 6000 + 10000 tone, plus a
// resonant "shimmer" band at 1.6 times that corner, under an exponential
// envelope: a 2 ms attack while the gate is on, then a fall of 60 dB in
// "decay" seconds. The output follows the envelope squared, through a tanh.
// Declared one-shot; the host does not choke it.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_crash_noise
{
class CrashNoise final : public mivodaw::faust::DesignFrame<CrashNoise>
{
public:
    static constexpr const char* designName = "crash_noise";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 1.8f, 0.3f, 5.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 300.0f, 50.0f, 2000.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "shimmer", 1.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 0.8f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<CrashNoise>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            freq,
            gain,
            gate,
            shimmer,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    int attackSamples = 0; // trunc(0.002 fs)
    float attackPole = 0.0f;
    float piOverRate = 1.0f;

    struct State
    {
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 band;
        mivodaw::faust::blocks::Butterworth3 highpass;
        mivodaw::faust::blocks::Section2 lowpass;
        int gateOnSamples = 0; // samples since the gate went on; 0 while it is off
        float previousGateOn = 0.0f;
        mivodaw::faust::blocks::ExpEnvelope envelope;
    } state;
};
} // namespace fg_crash_noise
