#pragma once
// kalimba: a plucked metal tine. A sine fundamental with its own decay, an
// overtone at 2.08 times the note with a short envelope, and a short
// high-passed noise click; the sum through a 7000 Hz low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_kalimba
{
class Kalimba final : public mivodaw::faust::DesignFrame<Kalimba>
{
public:
    static constexpr const char* designName = "kalimba";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "click", 0.3f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 0.4f, 0.1f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sparkle", 0.35f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Kalimba>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { click, decay, freq, gain, gate, sparkle }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, overtoneInvRate = 2.08f;
    mivodaw::faust::keys::StrikeShape clickShape;
    mivodaw::faust::blocks::OnePoleCoefficients clickFilter; // 1200 Hz high-pass
    mivodaw::faust::blocks::AdsrShape overtoneShape;
    float fundamentalAttack = 1.0f, fundamentalAttackStep = 1.0f, fundamentalReleaseStep = 1.0f;
    mivodaw::faust::keys::Butterworth2 output; // 7000 Hz

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::OnePole click;
        float fundamentalPhase = 0.0f, overtonePhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        // A hit on a sounding bar ramps from the levels of its partials and
        // from its velocity.
        mivodaw::faust::blocks::RetriggerRamp overtoneRamp, fundamentalRamp;
        mivodaw::faust::blocks::VelocityRamp velocity;
    } state;
};
} // namespace fg_kalimba
