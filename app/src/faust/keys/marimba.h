#pragma once
// marimba: a struck bar. A sine fundamental with its own decay, an overtone
// at 3.93 times the note with a short envelope, mallet noise through a
// resonant low-pass at twice the note, the sum through a 6000 Hz low-pass.
// The host plays it as a one-shot (its name holds "rim"), so a note ends by
// its decay alone.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_marimba
{
class Marimba final : public mivodaw::faust::DesignFrame<Marimba>
{
public:
    static constexpr const char* designName = "marimba";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.5f, 0.1f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "mallet", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "shine", 0.45f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Marimba>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, freq, gain, gate, mallet, shine }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, overtoneInvRate = 3.93f;
    mivodaw::faust::keys::StrikeShape malletShape;
    mivodaw::faust::blocks::AdsrShape overtoneShape;
    float fundamentalAttack = 1.0f, fundamentalAttackStep = 1.0f, fundamentalReleaseStep = 1.0f;
    mivodaw::faust::keys::Butterworth2 output; // 6000 Hz

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::ResonLowpassFilter mallet;
        float overtonePhase = 0.0f, fundamentalPhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        // A hit on a sounding bar ramps from the levels of its partials and
        // from its velocity.
        mivodaw::faust::blocks::RetriggerRamp overtoneRamp, fundamentalRamp;
        mivodaw::faust::blocks::VelocityRamp velocity;
    } state;
};
} // namespace fg_marimba
