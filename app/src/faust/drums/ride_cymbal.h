#pragma once
// ride_cymbal: three layers from the gate's rise. The wash (noise through a
// fourth-order high-pass at 6500 Hz and a band-pass at 9200 Hz, over
// "decay" seconds), the ping (two sines at 5 and 7.35 times freq, over
// 0.16 s) and the metal (nine band-limited square partials from 411 to
// 1897 Hz through a third-order high-pass at 2600 Hz, over 0.55 decay).
// Declared one-shot; the host does not choke it, so hits ring on.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/drums/DrumSections.h"
#include "faust/drums/SquarePartials.h"

#include <array>

namespace fg_ride_cymbal
{
class RideCymbal final : public mivodaw::faust::DesignFrame<RideCymbal>
{
public:
    static constexpr const char* designName = "ride_cymbal";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 2.2f, 0.5f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 440.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "ping", 0.6f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "wash", 0.7f, 0.0f, 1.5f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<RideCymbal>;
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
            ping,
            wash
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator wash1, wash2;         // 6500 Hz fourth-order high-pass
    mivodaw::faust::blocks::Resonator washBand;             // 9200 Hz, Q 1.4, factor 0.75
    mivodaw::faust::blocks::OnePoleCoefficients metalFirst; // 2600 Hz third-order high-pass:
    mivodaw::faust::blocks::Resonator metalSecond;          // first-order, then damping 1
    mivodaw::faust::drums::SquarePartials<9> metal; // levels fixed for the rate
    float washAttack = 1.0f, washAttackStep = 1.0f;   // N(0.003)
    float pingAttack = 1.0f, pingAttackStep = 1.0f;   // N(0.0008)
    float pingRelease = 1.0f;                         // 1/N(0.16)
    float metalAttack = 1.0f, metalAttackStep = 1.0f; // N(0.0007)
    float metalRate = 0.0f;                           // 0.55 fs

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 wash1, wash2, band;
        float pingHigh = 0.0f, pingLow = 0.0f;
        std::array<float, 9> metalPhases{};
        mivodaw::faust::blocks::OnePole metalFirst;
        mivodaw::faust::blocks::Section2 metalSecond;
    } state;
};
} // namespace fg_ride_cymbal
