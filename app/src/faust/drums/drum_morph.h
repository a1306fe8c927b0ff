#pragma once
// drum_morph: one drum that spans a noise drum and a tonal drum. A tonal
// body (a sine tuned by freq and tune with a pitch sweep of depth "punch"
// over "pdec", bent by a normalised arctangent drive, decaying over "decay"),
// a noise body (noise high-passed at "nhp" and low-passed at "nlp", decaying
// over "ndec") crossfaded by "tone", and a 4 ms click of noise high-passed at
// 2500 Hz on top. Every part runs its course from the gate's rise; the fall
// does nothing. Not declared one-shot: the host plays it as a sustained voice.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_drum_morph
{
class DrumMorph final : public mivodaw::faust::DesignFrame<DrumMorph>
{
public:
    static constexpr const char* designName = "drum_morph";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "click", 0.2f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "decay", 0.4f, 0.03f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drive", 1.5f, 1.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 200.0f, 20.0f, 4000.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "ndec", 0.12f, 0.01f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "nhp", 800.0f, 80.0f, 8000.0f, 1.0f },
        mivodaw::faust::ControlSpec{ "nlp", 9000.0f, 400.0f, 16000.0f, 1.0f },
        mivodaw::faust::ControlSpec{ "pdec", 0.04f, 0.005f, 0.3f, 0.001f },
        mivodaw::faust::ControlSpec{ "punch", 2.0f, 0.0f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tone", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "tune", 0.0f, -24.0f, 24.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<DrumMorph>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            click,
            decay,
            drive,
            freq,
            gain,
            gate,
            ndec,
            nhp,
            nlp,
            pdec,
            punch,
            tone,
            tune
        };
    };
    std::array<float, controls.size()> zones{};

    mivodaw::faust::blocks::Resonator clickFilter;    // 2500 Hz high-pass
    float clickAttack = 1.0f, clickAttackStep = 1.0f; // N(0.0002)
    float clickRelease = 1.0f;                        // 1/N(0.004)
    float noiseAttack = 1.0f, noiseAttackStep = 1.0f; // N(0.0008)
    float lowpassCeiling = 0.0f;                      // 0.5 fs - 100
    float piOverRate = 1.0f;
    float toneAttack = 1.0f, toneAttackStep = 1.0f;   // N(0.001)
    float sweepAttack = 1.0f, sweepAttackStep = 1.0f; // N(0.0005)
    float invRate = 1.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phase = 0.0f;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 click, bodyHighpass, bodyLowpass;
    } state;
};
} // namespace fg_drum_morph
