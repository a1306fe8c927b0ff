#pragma once
// nylon_guitar: a soft plucked string (a waveguide loop tuned for its own
// lowpass) excited by a comb-shaped, lowpassed noise burst, with three body
// resonances beside the dry string. The gate only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_nylon_guitar
{
class NylonGuitar final : public mivodaw::faust::DesignFrame<NylonGuitar>
{
public:
    static constexpr const char* designName = "nylon_guitar";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "body", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 196.0f, 70.0f, 1200.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "warmth", 0.55f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // What the controls set for the next block: the pluck and loop cutoffs
    // (Hz), the pick-comb delay and the string delay (samples).
    struct Tuning
    {
        float pluckCutoff, loopCutoff, stringDelay;
        int pickDelay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<NylonGuitar>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { body, freq, gain, gate, warmth }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::Resonator bodyLow, bodyMid, bodyHigh;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::strings::PickComb<1024> pick;
    mivodaw::faust::blocks::Section2 pluckFilter;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    mivodaw::faust::blocks::ResonBandpassFilter resonLow, resonMid, resonHigh;
    float rampStep = 1.0f; // the retrigger ramp
    mivodaw::faust::blocks::VelocityRamp velocity; // a hit on a sounding string ramps from its velocity
};
} // namespace fg_nylon_guitar
