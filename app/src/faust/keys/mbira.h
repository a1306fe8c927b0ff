#pragma once
// mbira: a plucked tine with a rattle. A sine fundamental and an overtone at
// 2.04 times the note, a high-passed noise click, and a buzz: noise shaped
// by the square of the tone's envelope, switched by two free-running saw
// clocks at 87 and 113 Hz, band-passed at 3300 Hz and high-passed at
// 1800 Hz; the sum through an 8000 Hz low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_mbira
{
class Mbira final : public mivodaw::faust::DesignFrame<Mbira>
{
public:
    static constexpr const char* designName = "mbira";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "buzz", 0.55f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 0.5f, 0.1f, 1.6f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 60.0f, 3000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Mbira>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { buzz, decay, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, overtoneInvRate = 2.04f;
    float slowClockIncrement = 87.0f, fastClockIncrement = 113.0f;
    mivodaw::faust::keys::StrikeShape clickShape;
    mivodaw::faust::blocks::OnePoleCoefficients clickFilter; // 1400 Hz high-pass
    mivodaw::faust::blocks::Resonator rattleBand;            // 3300 Hz, Q 1.3
    mivodaw::faust::keys::Butterworth2 rattleHigh;           // 1800 Hz
    mivodaw::faust::blocks::AdsrShape overtoneShape;
    float toneAttack = 1.0f, toneAttackStep = 1.0f, toneReleaseStep = 1.0f;
    mivodaw::faust::keys::Butterworth2 output; // 8000 Hz

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        float slowClock = 0.0f, fastClock = 0.0f;
        mivodaw::faust::blocks::ResonBandpassFilter rattleBand;
        mivodaw::faust::blocks::Section2 rattleHigh;
        mivodaw::faust::blocks::OnePole click;
        float fundamentalPhase = 0.0f, overtonePhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
    } state;
};
} // namespace fg_mbira
