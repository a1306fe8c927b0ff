#pragma once
// blast_kick: a very short body, a sine whose pitch peaks at 8 times freq
// 0.5 ms after the hit and falls back in 18 ms under an attack-release
// amplitude of "decay" seconds, plus a metallic 5 ms click of two free-running
// sines at 4700 and 3300 Hz and noise high-passed at 1600 Hz, all in a tanh
// drive. Only the gate's rise counts. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_blast_kick
{
class BlastKick final : public mivodaw::faust::DesignFrame<BlastKick>
{
public:
    static constexpr const char* designName = "blast_kick";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "click", 1.0f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.09f, 0.04f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec{ "drive", 3.0f, 1.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "freq", 50.0f, 20.0f, 300.0f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.95f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<BlastKick>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            click,
            decay,
            drive,
            freq,
            gain,
            gate
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator clickFilter;    // 1600 Hz high-pass
    float highToneStep = 0.0f, lowToneStep = 0.0f;    // 4700/fs, 3300/fs
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0002)
    float clickRelease = 1.0f;                        // 1/N(0.005)
    float bodyAttack = 1.0f, bodyAttackStep = 1.0f;   // N(0.001)
    float pitchAttack = 1.0f, pitchAttackStep = 1.0f; // N(0.0005)
    float pitchRelease = 1.0f;                        // 1/N(0.018)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f, highTone = 0.0f, lowTone = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 click;
    } state;
};
} // namespace fg_blast_kick
