/*
 * Declares a pad voice built on the DesignFrame template, which is given the derived class and
 * reaches its private hooks through friendship. The controls table, the C indices and the zones
 * array share one order, and render depends on it to find its values. Rate-dependent constants sit
 * apart from State, so clearing the voice leaves them intact.
 */
#pragma once
// pad_evolve: two saws 7 cents either side of the note whose balance a very
// slow LFO crossfades, through a Butterworth low-pass whose cutoff wanders
// under two more very slow LFOs.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_pad_evolve
{
class PadEvolve final : public mivodaw::faust::DesignFrame<PadEvolve>
{
public:
    static constexpr const char* designName = "pad_evolve";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 1.2f, 0.05f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "evolve_depth", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 1.6f, 0.1f, 6.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<PadEvolve>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Must list the entries of controls in the same sequence: evolveDepth is 1 because
    // "evolve_depth" is the second entry.
    struct C { enum { attack, evolveDepth, freq, gain, gate, release }; };
    // Starts at all zeros, not at the defaults given in controls.
    std::array<float, controls.size()> zones {};

    float lfo1Increment = 0.0f, lfo2Increment = 0.0f, lfo3Increment = 0.0f; // 0.073, 0.017, 0.113 Hz
    float piOverRate = 0.0f;
    float decaySlope = 0.0f;                                                 // 0.2/n(0.6)
    float nyquist = 0.5f, sharpPerHz = 0.0f, flatPerHz = 0.0f;               // 2^(+-7/1200)/fs

    // Everything that must survive from one block to the next; clearState resets it by assigning a
    // fresh value.
    struct State
    {
        int started = 0;
        float lfo1 = 0.0f, lfo2 = 0.0f, lfo3 = 0.0f;
        mivodaw::faust::blocks::GateCounters gate;
        float sharpPhase = 0.0f, flatPhase = 0.0f;
        mivodaw::faust::blocks::Section2 lowpass;
    } state;
};
} // namespace fg_pad_evolve
