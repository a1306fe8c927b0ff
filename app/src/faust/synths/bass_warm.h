#pragma once
// bass_warm: two band-limited saws 0.6 % apart plus a sine at the note, with
// a small random pitch and level offset drawn at each note, through a
// state-variable low-pass that opens with the note level and a filter
// envelope, then an optional drive through the allpass saturator.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_bass_warm
{
class BassWarm final : public mivodaw::faust::DesignFrame<BassWarm>
{
public:
    static constexpr const char* designName = "bass_warm";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 500.0f, 20.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drive", 0.2f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 55.0f, 20.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "res", 3.0f, 0.5f, 20.0f, 0.1f },
        mivodaw::faust::ControlSpec { "subosc", 0.25f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<BassWarm>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, drift, drive, freq, gain, gate, res, subosc }; };
    std::array<float, controls.size()> zones {};

    float attackLength = 1.0f, attackStep = 1.0f; // n(0.005)
    float filterDecay = 0.0f;                     // 0.6/n(0.15)
    float releaseStep = 1.0f;                     // 1/n(0.25), both envelopes
    float piOverRate = 0.0f;
    float ampDecay = 0.0f;                        // 0.25/n(0.12)
    float nyquist = 0.5f, detunedPerHz = 1.006f, invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        float held = 0.0f;
        float detunedPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::SvfLowpass filter;
        mivodaw::faust::blocks::AllpassSaturator saturator;
    } state;
};
} // namespace fg_bass_warm
