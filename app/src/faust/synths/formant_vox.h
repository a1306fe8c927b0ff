#pragma once
// formant_vox: a band-limited saw with vibrato and a breath noise, shaped by
// an envelope, through three parallel resonant band-passes at the formants
// of a vowel chosen by "vowel", then the allpass saturator and a fixed 9 kHz
// low-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_formant_vox
{
class FormantVox final : public mivodaw::faust::DesignFrame<FormantVox>
{
public:
    static constexpr const char* designName = "formant_vox";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.03f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.12f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 180.0f, 40.0f, 1500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.25f, 0.02f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.2f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.006f, 0.0f, 0.03f, 0.0001f },
        mivodaw::faust::ControlSpec { "vowel", 0.0f, 0.0f, 1.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The three formant frequencies (Hz) of a vowel position: geometric moves
    // between the vowel points 0 (730, 1090, 2440), 0.5 (270, 2290, 3010) and
    // 1 (300, 870, 2240).
    static std::array<float, 3> formants (float vowel);

private:
    friend class mivodaw::faust::DesignFrame<FormantVox>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, breath, freq, gain, gate, release, vibrate, vibrato, vowel }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::blocks::SectionCoefficients outputLowpass; // 9 kHz Butterworth
    float piOverRate = 0.0f;
    float decaySlope = 0.0f;                                   // 0.15/n(0.2)
    float invRate = 1.0f, nyquist = 0.5f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        std::array<mivodaw::faust::blocks::Section2, 3> formant;
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::Section2 lowpass;
    } state;
};
} // namespace fg_formant_vox
