#pragma once
// clap_909: a drum-machine hand clap. One hit makes four noise bursts, at
// the hit and 10, 19 and 28 ms later (times "spread"); they go through a
// resonant band-pass at "tone", a 500 Hz high-pass and a tanh. The last burst
// rings out over "decay" seconds. The delayed bursts come from a ring of past
// gate values, so a falling gate never cuts the clap short. Declared
// one-shot; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_clap_909
{
class Clap909 final : public mivodaw::faust::DesignFrame<Clap909>
{
public:
    static constexpr const char* designName = "clap_909";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.24f, 0.08f, 0.8f, 0.01f },
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "spread", 1.0f, 0.3f, 2.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 1400.0f, 600.0f, 4000.0f, 10.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // Long enough for the longest burst delay, 0.028 * 192000 * 2.5 samples.
    static constexpr int ringSize = 16384;

private:
    friend class mivodaw::faust::DesignFrame<Clap909>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            gain,
            gate,
            spread,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float attack = 1.0f, attackStep = 1.0f;            // N(0.001)
    float burstRelease = 1.0f;                         // 1/N(0.03)
    float delay1 = 0.0f, delay2 = 0.0f, delay3 = 0.0f; // 0.01 fs, 0.019 fs, 0.028 fs
    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator highpass; // 500 Hz, output factor 1.6/(K^2 a0)

    struct State
    {
        std::array<float, ringSize> gates{};
        int writeIndex = 0; // ring position; wraps with the ring
        mivodaw::faust::blocks::GateCounters bursts[4];
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 band, highpass;
    } state;
};
} // namespace fg_clap_909
