#pragma once
// acid_devilfish: the heavier acid voice. Two drifting, slightly detuned
// band-limited saws and a square an octave down drive a four-pole diode
// ladder with an input soft clipper; a fast filter envelope sweeps the ladder
// in octaves, the allpass saturator drives its output, an amplitude envelope
// shapes it and an 80 Hz high-pass cleans it. The note level above 0.72 is
// the accent: deeper sweep, longer decay, more resonance and ladder drive.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_acid_devilfish
{
class AcidDevilfish final : public mivodaw::faust::DesignFrame<AcidDevilfish>
{
public:
    static constexpr const char* designName = "acid_devilfish";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "cutoff", 1250.0f, 120.0f, 9000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "detune", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "drive", 1.7f, 0.4f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec { "envmod", 0.62f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "fdecay", 0.17f, 0.03f, 1.2f, 0.005f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 20.0f, 4000.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "reso", 0.78f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sub", 0.38f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<AcidDevilfish>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { cutoff, detune, drive, envmod, fdecay, freq, gain, gate, reso, sub }; };
    std::array<float, controls.size()> zones {};

    float smoothGain = 0.0f, smoothPole = 1.0f;             // 44.1/fs, 1 - 44.1/fs
    float ampAttack = 1.0f, ampAttackStep = 1.0f;           // n(0.0012)
    float ampDecay = 0.0f, ampRelease = 1.0f;               // 0.55/n(0.18), 1/n(0.09)
    float filterAttack = 1.0f, filterAttackStep = 1.0f;     // n(0.0008)
    float filterRelease = 1.0f;                             // 1/n(0.07)
    float twoOverRate = 0.0f, twoPiOverRate = 0.0f;
    float clockCos = 1.0f, clockSin = 0.0f;                 // the 3.1 Hz drift clock
    float driftIncrement = 0.0f;                            // 0.11/fs
    float nyquist = 0.5f, halfOverRate = 0.5f, invRate = 1.0f;
    mivodaw::faust::blocks::SectionCoefficients highpass;   // 80 Hz Butterworth
    float highpassGain = 0.0f;                              // c^2 / a0

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float drive = 0.0f, envmod = 0.0f, cutoff = 0.0f, reso = 0.0f, sub = 0.0f, detune = 0.0f;
        float clockSin = 0.0f, clockCos = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        float heldDrift = 0.0f;
        float driftPhase = 0.0f;
        float phase1 = 0.0f, phase2 = 0.0f, phase3 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f; // ladder stages
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::Section2 hp;
    } state;
};
} // namespace fg_acid_devilfish
