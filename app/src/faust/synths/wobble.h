/*
 * Keeps three kinds of data apart: control values in zones, numbers derived from the sample rate
 * by computeConstants, and the running State that render carries between blocks and clearState
 * resets. The friend declaration lets the DesignFrame base reach the private methods and members.
 */
#pragma once
// wobble: two band-limited saws 1 % apart through a resonant low-pass whose
// cutoff a free-running sine LFO sweeps between "base" and base + depth.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_wobble
{
class Wobble final : public mivodaw::faust::DesignFrame<Wobble>
{
public:
    static constexpr const char* designName = "wobble";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "base", 200.0f, 50.0f, 2000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "depth", 4000.0f, 200.0f, 8000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "rate", 4.0f, 0.1f, 16.0f, 0.01f },
        mivodaw::faust::ControlSpec { "res", 6.0f, 1.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Wobble>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indexes into zones, so the order must match controls entry for entry. A new control needs a
    // place in both, at its alphabetical position to satisfy the assertion above.
    struct C { enum { base, depth, freq, gain, gate, rate, res }; };
    // Starts at zero, not at the control defaults. render divides by res, so real values must be
    // loaded before the first block.
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, piOverRate = 0.0f;
    float releaseStep = 1.0f;                     // 1/n(0.2)
    float decaySlope = 0.0f;                      // 0.1/n(0.2)
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.01)
    float nyquist = 0.5f, sharpPerHz = 1.01f;     // 1.01/fs

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float sharpPhase = 0.0f, phase = 0.0f, lfoPhase = 0.0f;
        mivodaw::faust::blocks::Section2 filter;
    } state;
};
} // namespace fg_wobble
