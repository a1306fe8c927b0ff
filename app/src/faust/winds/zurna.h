/*
 * Declares one wind voice as a design: a table of controls, an array for their current values,
 * figures that depend on the sample rate, and the running state kept between calls.
 * DesignFrame<Zurna> is both base and friend, so it can reach the private computeConstants,
 * clearState and render.
 */
#pragma once
// zurna: the loud outdoor shawm. One band-limited saw driven into the allpass
// saturator (the buzz), a resonant band-pass for the nasal formant and a
// lowpass for the brightness, under one envelope, with a steady vibrato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_zurna
{
class Zurna final : public mivodaw::faust::DesignFrame<Zurna>
{
public:
    static constexpr const char* designName = "zurna";
    // Rows stand in ascending label order, which the assertion below checks at compile time. Enum
    // C names the same ten rows in the same order, so attack is 0 and vibrato is 9; a new row
    // needs its enumerator at the same place.
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.02f, 0.002f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 7000.0f, 2000.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "buzz", 1.6f, 1.0f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 120.0f, 2500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "nasal", 1600.0f, 800.0f, 3500.0f, 1.0f },
        mivodaw::faust::ControlSpec { "release", 0.12f, 0.02f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.5f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.006f, 0.0f, 0.025f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Zurna>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bright, buzz, freq, gain, gate, nasal, release, vibrate, vibrato }; };
    // One value per row, sized from the table so the lengths cannot drift apart; it starts as
    // zeros, not as the table's figures.
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::AllpassSaturator buzz;
        mivodaw::faust::blocks::Section2 nasal, lowpass;
    } state;
};
} // namespace fg_zurna
