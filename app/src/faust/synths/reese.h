/*
 * Declares a synth voice that hands itself to DesignFrame as a template argument and opens its
 * private hooks to that frame through friendship. The control table, the index enum and the zones
 * array describe one ordered list and have to change together. Members outside State follow from
 * the sample rate; State holds what one block passes to the next.
 */
#pragma once
// reese: four band-limited saws spread around the note, summed under an
// envelope, through a third-order Butterworth low-pass followed by a
// resonant two-pole low-pass at the same cutoff.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_reese
{
class Reese final : public mivodaw::faust::DesignFrame<Reese>
{
public:
    static constexpr const char* designName = "reese";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 1200.0f, 50.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "detune", 0.015f, 0.0f, 0.06f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.3f, 0.02f, 1.5f, 0.001f },
        mivodaw::faust::ControlSpec { "res", 4.0f, 1.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Reese>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indices into zones, in the order of the controls table: cutoff is 0 and res is 6. A control
    // added in the table alone would shift the later ones onto wrong values.
    struct C { enum { cutoff, detune, freq, gain, gate, release, res }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.01)
    float decaySlope = 0.0f;                      // 0.15/n(0.2)
    float nyquist = 0.5f, invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        // One phase per saw, in the order of the hz array in render.
        std::array<float, 4> phases {};
        mivodaw::faust::blocks::OnePole first;
        mivodaw::faust::blocks::Section2 butterworth, resonant;
    } state;
};
} // namespace fg_reese
