/*
 * Wraps the shared acid bass core as a design of its own. The class keeps just the control values
 * and the core: the sample rate and the clear are handed straight on, and the running state of the
 * voice lives in the core.
 */
#pragma once
// acid303_slide: the acid bass voice (saw, swept resonant state-variable
// low-pass, allpass saturator) with "slide" as a glide time constant in
// milliseconds (5 to 300).
#include "faust/blocks/DesignFrame.h"
#include "faust/synths/AcidBassCore.h"

#include <array>

namespace fg_acid303_slide
{
class Acid303Slide final : public mivodaw::faust::DesignFrame<Acid303Slide>
{
public:
    static constexpr const char* designName = "acid303_slide";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "accent", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "cutoff", 300.0f, 80.0f, 2000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "decay", 0.18f, 0.05f, 0.6f, 0.001f },
        mivodaw::faust::ControlSpec { "envmod", 3500.0f, 0.0f, 8000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "res", 8.0f, 1.0f, 16.0f, 0.1f },
        mivodaw::faust::ControlSpec { "slide", 60.0f, 5.0f, 300.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Acid303Slide>;
    // The core keeps its own copy of the rate and its constants, so this must be repeated whenever
    // fs changes.
    void computeConstants() { core.computeConstants (fs); }
    // Resets the running voice but leaves the rate constants in place.
    void clearState() { core.clear(); }
    void render (int count, float* const* inputs, float* left, float* right);

    // Indexes into zones in the order of controls: accent is 0 and slide is 8.
    struct C { enum { accent, cutoff, decay, envmod, freq, gain, gate, res, slide }; };
    std::array<float, controls.size()> zones {};
    // Takes its glide time in seconds, so a slide of 60 corresponds to 0.06 there.
    mivodaw::faust::synths::AcidBassCore core;
};
} // namespace fg_acid303_slide
