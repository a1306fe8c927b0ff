/*
 * Declares the flute as a DesignFrame subclass: a public table of controls, private hooks for the
 * frame to call, and the data they share. Control values arrive in zones, rate-dependent values
 * are kept as members, and whatever must survive from one block to the next is grouped in State.
 */
#pragma once
// shakuhachi: the end-blown bamboo flute. Two sine partials, a dark and
// nearly pure tone, with strong breath noise band-passed above the written
// pitch, an explosive breath burst (muraiki) at each attack and a constant
// pitch bend.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_shakuhachi
{
class Shakuhachi final : public mivodaw::faust::DesignFrame<Shakuhachi>
{
public:
    static constexpr const char* designName = "shakuhachi";
    // Each entry gives label, default, minimum, maximum and step. The position of an entry is also
    // its index in zones.
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.05f, 0.005f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec { "bend", 0.0f, -0.06f, 0.06f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.45f, 0.0f, 0.8f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 80.0f, 2500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "muraiki", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.25f, 0.02f, 1.5f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 4.5f, 0.0f, 7.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.01f, 0.0f, 0.03f, 0.0001f },
    };
    // Stops the build if a control is added out of alphabetical order.
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    // The frame is the base class and needs this to reach the private hooks.
    friend class mivodaw::faust::DesignFrame<Shakuhachi>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Must list the same names in the same order as controls; freq is index 3 in both. A mismatch
    // would compile and read the wrong control.
    struct C { enum { attack, bend, breath, freq, gain, gate, muraiki, release, vibrate, vibrato }; };
    // Starts as zeros, not as the defaults in controls.
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, piOverRate = 0.0f;
    mivodaw::faust::winds::ArShape burstEnv;
    mivodaw::faust::blocks::Resonator noiseLowpass;

    // Default member values are the reset state, since clearState assigns an empty State.
    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phases[2] {};
        mivodaw::faust::blocks::Section2 band, lowpass;
    } state;
};
} // namespace fg_shakuhachi
