/*
 * Keeps one voice's controls, tuning rule and running state for a base class that takes the
 * derived type as its parameter and reaches the private hooks as a friend. Values that follow the
 * sample rate (burstShape, bodyHigh, bodyLow) are separate from the filter and delay state, so
 * clearState() silences the voice without touching them.
 */
#pragma once
// pm_string: a plucked-string model whose loop length is corrected for its
// loop lowpass, excited by a comb-shaped, lowpassed noise burst, beside two
// fixed body resonances. The gate only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_pm_string
{
class PmString final : public mivodaw::faust::DesignFrame<PmString>
{
public:
    static constexpr const char* designName = "pm_string";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "body", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "damp", 0.45f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 27.0f, 4000.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pluck", 0.24f, 0.05f, 0.5f, 0.01f },
        mivodaw::faust::ControlSpec { "sustain", 0.6f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // What render() needs from the controls: cutoff in Hz, the two delays in samples, and the gain
    // of one pass round the loop.
    struct Tuning
    {
        float cutoff, stringDelay, loopGain;
        int pickDelay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<PmString>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indexes zones, so the names must keep the order of controls; a new control goes into both at
    // the same place.
    struct C { enum { body, damp, freq, gain, gate, pluck, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape burstShape;
    mivodaw::faust::blocks::Resonator bodyHigh, bodyLow;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    // tuning() caps the pick delay at 4095 to fit this size.
    mivodaw::faust::strings::PickComb<4096> pick;
    mivodaw::faust::blocks::Section2 excitationFilter;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    // The last string output, fed back through loopFilter on the next sample.
    float previous = 0.0f;
    mivodaw::faust::blocks::ResonBandpassFilter resonHigh, resonLow;
};
} // namespace fg_pm_string
