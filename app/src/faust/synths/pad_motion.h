/*
 * Declares a stereo pad voice whose DesignFrame base is a friend, so that it can call the private
 * hooks. Control values in zones are looked up through C, rate-dependent constants are filled by
 * computeConstants, and State carries the sound from block to block. The constants have to be
 * computed before render runs.
 */
#pragma once
// pad_motion: four saws (one an octave up) spread across the stereo field,
// a third-order low-pass swept by a "motion" LFO and an auto-pan driven by a
// "drift" LFO. Left and right differ.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_pad_motion
{
class PadMotion final : public mivodaw::faust::DesignFrame<PadMotion>
{
public:
    static constexpr const char* designName = "pad_motion";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "depth", 1800.0f, 0.0f, 4000.0f, 10.0f },
        mivodaw::faust::ControlSpec { "detune", 0.007f, 0.0f, 0.03f, 0.0005f },
        mivodaw::faust::ControlSpec { "drift", 0.07f, 0.0f, 0.5f, 0.005f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 30.0f, 1500.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "motion", 0.11f, 0.02f, 1.0f, 0.005f },
        mivodaw::faust::ControlSpec { "width", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    // Checked at compile time, so a control added out of label order stops the build. C needs the
    // same insertion by hand.
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<PadMotion>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { depth, detune, drift, freq, gain, gate, motion, width }; };
    std::array<float, controls.size()> zones {};

    // A piOverRate of 0 would make the tangent in render 0 and its reciprocal infinite, so these
    // starting values are not usable for sound.
    float invRate = 1.0f, piOverRate = 0.0f;
    float releaseStep = 1.0f;  // 1/n(1.2)
    float attackBase = 0.6f;   // 0.6 fs
    float decaySlope = 0.2f;   // 0.2/max(1, fs)
    float nyquist = 0.5f, twoOverRate = 2.0f;

    // Memory of one side's low-pass, a first-order section feeding a second-order one. The
    // coefficients are not kept here, as render recomputes them for each sample.
    struct Channel
    {
        mivodaw::faust::blocks::OnePole first;
        mivodaw::faust::blocks::Section2 second;
    };

    struct State
    {
        int started = 0;
        float motionPhase = 0.0f, driftPhase = 0.0f;
        mivodaw::faust::blocks::GateCounters gate;
        // Same order as the hz, increment and pan arrays in render: octave, flat, sharp, centre.
        std::array<float, 4> phases {};
        Channel left, right;
    } state;
};
} // namespace fg_pad_motion
