#pragma once
// hat_tight: a short closed hat. Six sine partials between 4 and 12.28 kHz
// mixed with noise ("metal" is the sines' share), through a fourth-order
// high-pass at 7 kHz and a resonant band-pass around "tone" of quality
// "sizzle". No stick click and no per-hit variation. Declared one-shot; no
// pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_hat_tight
{
class HatTight final : public mivodaw::faust::DesignFrame<HatTight>
{
public:
    static constexpr const char* designName = "hat_tight";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.025f, 0.008f, 0.25f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "metal", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "sizzle", 3.0f, 0.5f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 9500.0f, 4000.0f, 16000.0f, 10.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<HatTight>;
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
            metal,
            sizzle,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator body1, body2; // 7 kHz fourth-order high-pass
    float piOverRate = 1.0f;
    std::array<float, 6> steps{};           // F / fs
    float attack = 1.0f, attackStep = 1.0f; // N(0.0005)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        std::array<float, 6> phases{};
        mivodaw::faust::blocks::Section2 body1, body2, band;
    } state;
};
} // namespace fg_hat_tight
