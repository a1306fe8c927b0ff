#pragma once
// steel_pan: a steel-drum note. A fundamental with its own decay, an octave
// and a 2.41 partial under a shorter envelope, a noise "ping" resonating at
// four times the note, and a low-pass whose corner is "tone".
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_steel_pan
{
class SteelPan final : public mivodaw::faust::DesignFrame<SteelPan>
{
public:
    static constexpr const char* designName = "steel_pan";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.6f, 0.15f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "ping", 0.2f, 0.0f, 0.6f, 0.01f },
        mivodaw::faust::ControlSpec { "tone", 7500.0f, 2000.0f, 11000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<SteelPan>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, freq, gain, gate, ping, tone }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, octaveInvRate = 2.0f, partialInvRate = 2.41f;
    mivodaw::faust::keys::StrikeShape pingShape;
    mivodaw::faust::blocks::AdsrShape partialShape;
    float fundamentalAttack = 1.0f, fundamentalAttackStep = 1.0f, fundamentalReleaseStep = 1.0f;

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::ResonBandpassFilter ping;
        float octavePhase = 0.0f, partialPhase = 0.0f, fundamentalPhase = 0.0f;
        mivodaw::faust::blocks::Section2 output;
        // A hit on a sounding pan ramps from the levels of its partials and
        // from its velocity.
        mivodaw::faust::blocks::RetriggerRamp partialRamp, fundamentalRamp;
        mivodaw::faust::blocks::VelocityRamp velocity;
    } state;
};
} // namespace fg_steel_pan
