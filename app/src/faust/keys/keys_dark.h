#pragma once
// keys_dark: soft, dark synth keys. Two band-limited triangles (one detuned
// upward by "detune"), a sine an octave below and a vibrato that fades in
// over 0.6 s pass a two-pole Butterworth low-pass whose cutoff rises by
// "sweep" Hz under its own ADSR, then an amplitude ADSR.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Oscillators.h"

#include <array>

namespace fg_keys_dark
{
class KeysDark final : public mivodaw::faust::DesignFrame<KeysDark>
{
public:
    static constexpr const char* designName = "keys_dark";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 700.0f, 200.0f, 3000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "detune", 0.004f, 0.0f, 0.02f, 0.0005f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 30.0f, 2500.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sub", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sweep", 2600.0f, 0.0f, 6000.0f, 10.0f },
        mivodaw::faust::ControlSpec { "vibrato", 0.004f, 0.0f, 0.02f, 0.0005f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The triangle bank in the fill order this design's table is written in.
    static constexpr auto triangleFill = mivodaw::faust::blocks::TriangleFill::sumFirst;

    // One band-limited triangle oscillator: its phase and the bank levels it
    // reads at its current frequency; the read is centred (each level's mean
    // added back, peak about 1.23).
    struct Triangle
    {
        float phase = 0.0f;
        mivodaw::faust::blocks::MovingBankLevels levels;

        float step (float frequency, float invRate, float nyquist, float running) noexcept;
    };

private:
    friend class mivodaw::faust::DesignFrame<KeysDark>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, detune, freq, gain, gate, sub, sweep, vibrato }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, halfInvRate = 0.5f, vibratoIncrement = 5.0f, piOverRate = mivodaw::faust::blocks::pi;
    float nyquist = 0.5f;
    mivodaw::faust::blocks::AdsrShape filterShape, ampShape;
    mivodaw::faust::blocks::AsrShape vibratoShape;

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        Triangle first, second;
        float subPhase = 0.0f, vibratoPhase = 0.0f;
        mivodaw::faust::blocks::Section2 lowpass;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::RetriggerRamp filterRamp; // and its cutoff from where it was
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_keys_dark
