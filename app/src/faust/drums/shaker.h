#pragma once
// shaker: a burst of noise band-passed around "tone" and high-passed at
// 2500 Hz under an 8 ms attack and a release of "decay" seconds. Declared
// one-shot; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_shaker
{
class Shaker final : public mivodaw::faust::DesignFrame<Shaker>
{
public:
    static constexpr const char* designName = "shaker";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.055f, 0.01f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "tone", 6500.0f, 2000.0f, 12000.0f, 10.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Shaker>;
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
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator highpass; // 2500 Hz, output factor 0.38/(t^2 d)
    float attack = 1.0f, attackStep = 1.0f;     // N(0.008)

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 band, highpass;
    } state;
};
} // namespace fg_shaker
