#pragma once
// gamelan_gong: a large gong. The fundamental sounds with a partner "ombak"
// Hz above it, so the pair beats slowly; partials at 2.38 and 4.13 times the
// note die faster; the whole pitch starts "glide" higher and settles within
// 0.5 s; "tail" sets every partial's length; a noise "boom" resonates at six
// times the note; the sum through a 2500 Hz low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_gamelan_gong
{
class GamelanGong final : public mivodaw::faust::DesignFrame<GamelanGong>
{
public:
    static constexpr const char* designName = "gamelan_gong";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "boom", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 65.4f, 25.0f, 400.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 0.045f, 0.0f, 0.15f, 0.001f },
        mivodaw::faust::ControlSpec { "ombak", 0.9f, 0.0f, 4.0f, 0.05f },
        mivodaw::faust::ControlSpec { "tail", 6.0f, 1.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<GamelanGong>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { boom, freq, gain, gate, glide, ombak, tail }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, fifthRate = 0.2f, twoFifthsRate = 0.4f;
    mivodaw::faust::keys::StrikeShape boomShape, glideShape;
    float attack1 = 1.0f, attack2 = 1.0f, attack3 = 1.0f;                // n(0.002), n(0.003), n(0.004)
    float releaseStep1 = 1.0f, releaseStep2 = 1.0f, releaseStep3 = 1.0f; // 1/n(0.2), 1/n(0.4), 1/n(1)
    mivodaw::faust::keys::Butterworth2 output; // 2500 Hz

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::ResonLowpassFilter boom;
        float phaseA = 0.0f, phaseB = 0.0f, fundamentalPhase = 0.0f, partnerPhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
    } state;
};
} // namespace fg_gamelan_gong
