/*
 * Declares the harmonica voice and the storage behind it, with a self-templated base that is
 * befriended to reach the private hooks. Control values, rate factors and running signal memory
 * are kept apart, so the memory can be cleared without touching the settings.
 */
#pragma once
// harmonica: two band-limited saw reeds, the second a little sharp so that
// they beat, coloured by a hand-cup band-pass, driven into the allpass
// saturator and darkened by a lowpass; pitch bend and vibrato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_harmonica
{
class Harmonica final : public mivodaw::faust::DesignFrame<Harmonica>
{
public:
    static constexpr const char* designName = "harmonica";
    // The order here defines the slots of zones as well. Ascending labels put vibrate, a speed in
    // Hz, just before vibrato, a depth given as a fraction of the pitch; the two are easily
    // swapped.
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.02f, 0.001f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec { "beat", 0.006f, 0.0f, 0.02f, 0.0001f },
        mivodaw::faust::ControlSpec { "bend", 0.0f, -0.12f, 0.02f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 3000.0f, 1000.0f, 6000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "cup", 1200.0f, 600.0f, 3000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 330.0f, 40.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "grit", 1.4f, 1.0f, 5.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.12f, 0.02f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.0f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.004f, 0.0f, 0.02f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Harmonica>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Must list the same names in the same order as controls, for example cup as fifth entry and
    // index 4. The label check does not cover this enum.
    struct C { enum { attack, beat, bend, bright, cup, freq, gain, gate, grit, release, vibrate, vibrato }; };
    // Starts as zeros rather than as the defaults in controls.
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;

    // The reeds need separate phases because they run at different frequencies; sharing one would
    // remove the beating.
    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, sharpPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::Section2 cup, lowpass;
        mivodaw::faust::blocks::AllpassSaturator saturator;
    } state;
};
} // namespace fg_harmonica
