#pragma once
// sine_siren: a table sine that glides between notes, starts each note
// (1 + drop) times higher and falls back over droptime, carries a vibrato and
// blends towards a square of the same phase ("bite"), under a short ADSR.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_sine_siren
{
class SineSiren final : public mivodaw::faust::DesignFrame<SineSiren>
{
public:
    static constexpr const char* designName = "sine_siren";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bite", 0.12f, 0.0f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec { "drop", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "droptime", 0.05f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 0.045f, 0.0f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.5f, 0.0f, 9.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.0f, 0.0f, 0.03f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<SineSiren>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bite, drop, droptime, freq, gain, gate, glide, vibrate, vibrato }; };
    std::array<float, controls.size()> zones {};

    float releaseStep = 1.0f;                   // 1/n(0.06)
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.002)
    float decaySlope = 0.0f;                    // 0.15/n(0.05)
    float invRate = 1.0f;
    float dropAttack = 1.0f, dropAttackStep = 1.0f; // n(0.001)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f;
        float glided = 0.0f;
        float phase = 0.0f;
    } state;
};
} // namespace fg_sine_siren
