#pragma once
// vibraphone: a struck metal bar with a motor. A sine fundamental that
// settles at 0.25 while the key is held, with a fixed 4.2 Hz motor tremolo;
// an overtone at 3.98 times the note; mallet noise through a resonant
// low-pass at three times the note; the sum through a 6000 Hz low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_vibraphone
{
class Vibraphone final : public mivodaw::faust::DesignFrame<Vibraphone>
{
public:
    static constexpr const char* designName = "vibraphone";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 1.4f, 0.3f, 3.5f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "motor", 0.22f, 0.0f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "shine", 0.4f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Vibraphone>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, freq, gain, gate, motor, shine }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, overtoneInvRate = 3.98f, motorIncrement = 4.2f;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::keys::StrikeShape malletShape;
    mivodaw::faust::blocks::AdsrShape overtoneShape;
    float fundamentalAttack = 1.0f, fundamentalAttackStep = 1.0f, fundamentalReleaseStep = 1.0f;
    mivodaw::faust::keys::Butterworth2 output; // 6000 Hz

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::ResonLowpassFilter mallet;
        float overtonePhase = 0.0f, motorPhase = 0.0f, fundamentalPhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        // A re-strike of a sounding bar ramps from its levels.
        mivodaw::faust::blocks::RetriggerRamp overtoneRetrigger, fundamentalRetrigger;
        mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding bar ramps from its velocity
    } state;
};
} // namespace fg_vibraphone
