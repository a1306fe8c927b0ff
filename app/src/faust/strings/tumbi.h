/*
 * Holds the controls, the rate constants and the running state of a single string voice. The
 * DesignFrame base gets at the private hooks through friendship: one sets the constants, one
 * clears the running state and one renders a block. Tuning carries what tuning() derives from the
 * current controls and the sample rate, and can be read without rendering.
 */
#pragma once
// tumbi: a high, snappy plucked string (pick comb, pluck and loop lowpass on
// one cutoff) over one body resonance; choke shortens the ring. The gate
// only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_tumbi
{
class Tumbi final : public mivodaw::faust::DesignFrame<Tumbi>
{
public:
    static constexpr const char* designName = "tumbi";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bite", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "choke", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 392.0f, 120.0f, 2500.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    // Empty because render() reads no shared sine table or oscillator bank.
    static void classInit() {}

    struct Tuning
    {
        float cutoff, stringDelay, loopGain;
        int pickDelay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Tumbi>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indexes into zones, so the names must keep the order of controls: freq is entry 2 in both.
    struct C { enum { bite, choke, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::Resonator body;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::strings::PickComb<256> pick;
    mivodaw::faust::blocks::Section2 pluckFilter;
    mivodaw::faust::blocks::OnePole loopFilter;
    // The 120 Hz floor in tuning() bounds the delay asked of this ring: at 192 kHz it is 1600 - 2
    // = 1598 samples.
    mivodaw::faust::blocks::DelayRing<4096> line;
    float previous = 0.0f;
    mivodaw::faust::blocks::ResonBandpassFilter bodyFilter;
};
} // namespace fg_tumbi
