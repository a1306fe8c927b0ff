#pragma once
// hat_metal: the hat construction with six lower square partials (263 to
// 845 Hz), a fourth-order high-pass whose corner is "sizzle" in Hz, a
// band-pass of fixed quality 2.5, a stick click of noise high-passed at
// 4 kHz, and "air" as the share of noise against the metal. A noise value
// held at each hit detunes the partials and moves the band-pass, the release
// and the level ("drift"). Declared one-shot; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"
#include "faust/drums/SquarePartials.h"

#include <array>

namespace fg_hat_metal
{
class HatMetal final : public mivodaw::faust::DesignFrame<HatMetal>
{
public:
    static constexpr const char* designName = "hat_metal";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "air", 0.1f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.045f, 0.01f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec{ "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "sizzle", 7500.0f, 5000.0f, 10000.0f, 1.0f },
        mivodaw::faust::ControlSpec{ "stick", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 10500.0f, 6000.0f, 14000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<HatMetal>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            air,
            decay,
            drift,
            gain,
            gate,
            sizzle,
            stick,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator stickFilter; // 4000 Hz high-pass, factor 0.28/(K^2 a0)
    float piOverRate = 1.0f;
    mivodaw::faust::drums::SquarePartials<6> partials;
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0004)
    float clickRelease = 1.0f;                        // 1/N(0.004)
    float bodyAttack = 1.0f, bodyAttackStep = 1.0f;   // N(0.0005)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::SampleHold held;
        std::array<float, 6> phases{};
        mivodaw::faust::blocks::Section2 stick, body1, body2, band;
    } state;
};
} // namespace fg_hat_metal
