#pragma once
// snare: a tuned snare drum. The head is two band-limited triangle partials
// at 330 and 180 Hz times "tone"; the wires are noise through a 1500 Hz
// high-pass and a low-pass that opens with "gain". Hard hits (gain above 0.8)
// bend the head up to 15 % sharp for the first 30 ms and make the wires
// brighter and longer; a noise value held at each hit varies pitch, decay
// and level ("drift"); the wires are ducked in time with the head
// ("rattle"). Every envelope runs its course from the gate's rise. Declared
// one-shot; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_snare
{
class Snare final : public mivodaw::faust::DesignFrame<Snare>
{
public:
    static constexpr const char* designName = "snare";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "body", 0.5f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 1.0f, 0.3f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "rattle", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "snap", 0.8f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 1.0f, 0.5f, 2.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Snare>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            body,
            decay,
            drift,
            gain,
            gate,
            rattle,
            snap,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float bendAttack = 1.0f, bendAttackStep = 1.0f; // N(0.0005)
    float bendRelease = 1.0f;                       // 1/N(0.03)
    float nyquist = 0.5f;
    float upperStep = 0.0f, lowerStep = 0.0f; // 330/fs, 180/fs
    float attack = 1.0f, attackStep = 1.0f;   // N(0.001)
    float headRate = 0.0f, wireRate = 0.0f;   // 0.12 fs, 0.16 fs
    float piOverRate = 1.0f;
    mivodaw::faust::blocks::Resonator wireHighpass; // 1500 Hz

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::SampleHold held;
        float upperPhase = 0.0f, lowerPhase = 0.0f;
        mivodaw::faust::blocks::Section2 highpass, lowpass;
    } state;

    // The pitch moves during the bend: each partial's level choice follows
    // its frequency, redone only when that changes.
    mivodaw::faust::blocks::MovingBankLevels upperLevels, lowerLevels;
};
} // namespace fg_snare
