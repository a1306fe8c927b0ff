#pragma once
// clave: a wooden click. One resonator (a band-pass at freq of quality
// "tone", gain 20) struck by a one-sample impulse at the gate's rise, then
// a 600 Hz high-pass, under a release of "decay" seconds. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_clave
{
class Clave final : public mivodaw::faust::DesignFrame<Clave>
{
public:
    static constexpr const char* designName = "clave";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.09f, 0.02f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec{ "freq", 2500.0f, 800.0f, 4000.0f, 1.0f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "tone", 60.0f, 20.0f, 200.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Clave>;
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
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    static constexpr float strike = 0.6f; // the resonator's gain times t
    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator highpass; // 600 Hz, output factor 0.8/(t^2 d)
    float attack = 1.0f, attackStep = 1.0f;     // N(0.0005)

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::Section2 resonator, highpass;
    } state;
};
} // namespace fg_clave
