#pragma once
// hat: six band-limited square partials between 205.3 and 800 Hz ("metal")
// mixed with noise, through a fourth-order high-pass at 8 kHz and a resonant
// band-pass around "tone" of quality "sizzle", plus a stick click of noise
// high-passed at 3.5 kHz. A noise value held at each hit detunes the
// partials and moves the band-pass, the release and the level ("drift").
// Every envelope runs its course from the gate's rise. Declared one-shot; no
// pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"
#include "faust/drums/SquarePartials.h"

#include <array>

namespace fg_hat
{
class Hat final : public mivodaw::faust::DesignFrame<Hat>
{
public:
    static constexpr const char* designName = "hat";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.05f, 0.01f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec{ "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "metal", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "sizzle", 2.0f, 0.5f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "stick", 0.3f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 10000.0f, 4000.0f, 16000.0f, 10.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Hat>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            drift,
            gain,
            gate,
            metal,
            sizzle,
            stick,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator stickFilter;  // 3500 Hz high-pass, factor 2.2/(K^2 a0)
    mivodaw::faust::blocks::Resonator body1, body2; // 8 kHz fourth-order high-pass
    float piOverRate = 1.0f;
    mivodaw::faust::drums::SquarePartials<6> partials;
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0004)
    float clickRelease = 1.0f;                        // 1/N(0.0045)
    float bodyAttack = 1.0f, bodyAttackStep = 1.0f;   // N(0.001)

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
} // namespace fg_hat
