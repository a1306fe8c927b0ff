#pragma once
// cowbell: two square waves at the fixed pitches 587 and 845 Hz through a
// band-pass at "tone" (Q 3), under a 1 ms attack and a release of "decay"
// seconds. Declared one-shot; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_cowbell
{
class Cowbell final : public mivodaw::faust::DesignFrame<Cowbell>
{
public:
    static constexpr const char* designName = "cowbell";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.11f, 0.03f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec{ "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "tone", 1200.0f, 500.0f, 3000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Cowbell>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            decay,
            gain,
            gate,
            tone
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f;
    float lowStep = 0.0f, highStep = 0.0f;  // 587/fs, 845/fs
    float attack = 1.0f, attackStep = 1.0f; // N(0.001)
    float rampStep = 1.0f;                  // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float low = 0.0f, high = 0.0f;
        mivodaw::faust::blocks::Section2 band;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a hit on a sounding bell ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_cowbell
