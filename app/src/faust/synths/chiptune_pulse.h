/*
 * Declares the pulse voice as a design plugged into DesignFrame: a table of controls, the hooks
 * the frame can call, constants that depend on the sample rate, and the running state. Control
 * values sit in zones and are looked up through the indices in C, while computeConstants fills the
 * rate-dependent members before render uses them.
 */
#pragma once
// chiptune_pulse: a band-limited pulse of variable width made from two saw
// reads, with pulse-width modulation, vibrato and a pitch drop at the start
// of each note, through a one-pole low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_chiptune_pulse
{
// The class passes itself to its base as a template argument, and the friend declaration below
// lets that base reach the private hooks and zones without virtual calls.
class ChiptunePulse final : public mivodaw::faust::DesignFrame<ChiptunePulse>
{
public:
    static constexpr const char* designName = "chiptune_pulse";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drop", 0.0f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "droptime", 0.04f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "duty", 0.5f, 0.125f, 0.875f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pwm", 0.12f, 0.0f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "pwmrate", 1.8f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "tone", 11000.0f, 800.0f, 16000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "vibrate", 5.0f, 0.0f, 9.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.004f, 0.0f, 0.03f, 0.0001f },
    };
    // Stops the build if a control is added out of label order. vibrate is the vibrato's rate and
    // vibrato its depth, so those two are easy to swap.
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<ChiptunePulse>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indices into zones; they must follow the order of the controls table exactly. A control
    // inserted there without its name here would shift every later lookup.
    struct C { enum { drop, droptime, duty, freq, gain, gate, pwm, pwmrate, tone, vibrate, vibrato }; };
    std::array<float, controls.size()> zones {};

    // Replaced by computeConstants. With the initial 0, render would divide by tan(0) when it sets
    // the low-pass.
    float piOverRate = 0.0f;
    float releaseStep = 1.0f;                     // 1/n(0.05)
    float attackLength = 1.0f, attackStep = 1.0f; // n(0.001), also the drop envelope's rise
    float decaySlope = 0.0f;                      // 0.25/n(0.08)
    float invRate = 1.0f, nyquist = 0.5f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        // None of these restarts on a new note; they run on across gate edges until clearState.
        float vibratoPhase = 0.0f, modulationPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::OnePole lowpass;
    } state;
};
} // namespace fg_chiptune_pulse
