#pragma once
// gamelan_saron: a metallophone bar. Every partial (1, 2.76, 5.4 and 8.93
// times the note) sounds with a twin at the same ratio of (note + "ombak"),
// so each pair beats at its ratio times "ombak" Hz; "ring" sets every
// partial's length, "shimmer" the level of the upper three pairs; a noise
// "strike" resonates at three times the note; the sum through a 9000 Hz
// low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/keys/KeysShapes.h"

#include <array>

namespace fg_gamelan_saron
{
class GamelanSaron final : public mivodaw::faust::DesignFrame<GamelanSaron>
{
public:
    static constexpr const char* designName = "gamelan_saron";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 293.66f, 40.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.45f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "ombak", 6.0f, 0.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "ring", 1.6f, 0.3f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "shimmer", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "strike", 0.3f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    static constexpr int numPairs = 4;

private:
    friend class mivodaw::faust::DesignFrame<GamelanSaron>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, gain, gate, ombak, ring, shimmer, strike }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f;
    float ringRates[numPairs] {}; // the pair's fall time per second of "ring", times fs
    float attack = 1.0f, attackStep = 1.0f; // n(0.001)
    float releaseSteps[numPairs] {};
    mivodaw::faust::keys::StrikeShape strikeShape;
    mivodaw::faust::keys::Butterworth2 output; // 9000 Hz

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::ResonBandpassFilter strike;
        float phases[numPairs] {}, twinPhases[numPairs] {};
        mivodaw::faust::blocks::Section2 output;
        // A hit on a sounding bar ramps from the level of each pair and from
        // its velocity.
        std::array<mivodaw::faust::blocks::RetriggerRamp, numPairs> pairRamps {};
        mivodaw::faust::blocks::VelocityRamp velocity;
    } state;
};
} // namespace fg_gamelan_saron
