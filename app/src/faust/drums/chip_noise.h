#pragma once
// chip_noise: a noise hit. Noise through a band-pass at freq whose quality
// grows with "metal" (0.6 to 18.6), under a 1 ms attack and a release of
// "decay" seconds, then a low-pass at "tone". Not declared one-shot: the host
// plays it as a sustained voice, but the envelope ignores the gate's fall.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_chip_noise
{
class ChipNoise final : public mivodaw::faust::DesignFrame<ChipNoise>
{
public:
    static constexpr const char* designName = "chip_noise";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.12f, 0.01f, 1.5f, 0.001f },
        mivodaw::faust::ControlSpec{ "freq", 220.0f, 20.0f, 8000.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "metal", 0.3f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 9000.0f, 800.0f, 16000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<ChipNoise>;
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
            metal,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    float attack = 1.0f, attackStep = 1.0f; // N(0.001)

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 band, lowpass;
    } state;
};
} // namespace fg_chip_noise
