#pragma once
// pluck: a synthesised pluck with no string loop. Three band-limited
// oscillators, each a blend of triangle and rising saw, about 7 cents apart,
// under a one-shot envelope into a two-pole lowpass that follows the note and
// sweeps down after each attack; band-passed noise adds the pick. A value
// drawn at each note start varies pitch, cutoff and level a little.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Oscillators.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_pluck
{
class Pluck final : public mivodaw::faust::DesignFrame<Pluck>
{
public:
    static constexpr const char* designName = "pluck";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "color", 4.0f, 1.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "decay", 0.5f, 0.05f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pick", 0.15f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "spread", 0.06f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sweep", 0.8f, 0.0f, 3.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The value drawn at the last note start and the output cutoff of the
    // last sample computed (Hz).
    float heldRandom() const noexcept { return held.value; }
    float lastCutoff() const noexcept { return cutoff; }

private:
    friend class mivodaw::faust::DesignFrame<Pluck>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { color, decay, drift, freq, gain, gate, pick, spread, sweep }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pickShape;
    mivodaw::faust::blocks::SectionCoefficients pickHighpass;
    float pickHighScale = 1.0f;
    mivodaw::faust::blocks::OnePoleCoefficients pickLowpass;
    float cutoffBound = 18000.0f, invRate = 1.0f, nyquist = 0.5f;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::SampleHold held;
    std::array<float, 3> phases {};
    std::array<mivodaw::faust::blocks::MovingBankLevels, 3> levels {};
    float running = 0.0f; // 0 on the first sample after a clear
    mivodaw::faust::blocks::Section2 pickHigh;
    mivodaw::faust::blocks::OnePole pickLow;
    mivodaw::faust::blocks::Section2 output;
    float cutoff = 0.0f;
};
} // namespace fg_pluck
