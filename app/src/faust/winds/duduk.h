/*
 * Declares the duduk voice on a base templated on the class itself, which is made a friend so that
 * it can reach the private hooks and the control values. Data falls into three groups with
 * different lifetimes: zones holds control values, the shapes and resonators hold rate-dependent
 * constants, and state holds what changes with every rendered sample.
 */
#pragma once
// duduk: the double-reed woodwind. One band-limited square, darkened by an
// adjustable lowpass and shaped by a resonant lowpass at 900 Hz, a little
// breath band-passed at 480 Hz, an upward scoop into each note and a slow,
// late vibrato (the cry).
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_duduk
{
class Duduk final : public mivodaw::faust::DesignFrame<Duduk>
{
public:
    static constexpr const char* designName = "duduk";
    // Position in this list is also the index into zones. Labels must ascend, so cry comes before
    // cryrate, a prefix sorting ahead of the longer word.
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.05f, 0.005f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.15f, 0.0f, 0.5f, 0.01f },
        mivodaw::faust::ControlSpec { "cry", 0.012f, 0.0f, 0.04f, 0.0001f },
        mivodaw::faust::ControlSpec { "cryrate", 4.5f, 0.0f, 7.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 80.0f, 1500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.25f, 0.02f, 1.5f, 0.001f },
        mivodaw::faust::ControlSpec { "scoop", 0.02f, 0.0f, 0.08f, 0.001f },
        mivodaw::faust::ControlSpec { "warmth", 1800.0f, 600.0f, 4000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Duduk>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Matched to controls by position alone: freq is the fifth entry and C::freq is 4. A new
    // control must go into both lists at the same place, since the static_assert examines only the
    // labels.
    struct C { enum { attack, breath, cry, cryrate, freq, gain, gate, release, scoop, warmth }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::AsrShape cryEnv;
    mivodaw::faust::winds::ArShape scoopEnv;
    mivodaw::faust::blocks::Resonator body, breathBand;

    // Each scalar has a zero default, so assigning an empty State restarts the voice.
    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::Section2 warmth, body, breath;
    } state;
};
} // namespace fg_duduk
