/*
 * Declares the ney as a class whose base, DesignFrame<Ney>, takes the class itself as its
 * parameter and is also a friend, so the base can reach the private hooks and the zones. The
 * controls table, the C indices and the zones share one order. What has to run on between samples
 * is grouped in State, apart from the envelope shapes and rate factors.
 */
#pragma once
// ney: the end-blown reed flute. Three sine partials and breath noise
// band-passed just above the pitch, the air as present as the tone; a
// one-shot at each attack dips the pitch and adds a puff of breath.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_ney
{
class Ney final : public mivodaw::faust::DesignFrame<Ney>
{
public:
    static constexpr const char* designName = "ney";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.06f, 0.005f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec { "breath", 0.55f, 0.1f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 392.0f, 80.0f, 2500.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "grace", 0.02f, 0.0f, 0.1f, 0.001f },
        mivodaw::faust::ControlSpec { "release", 0.2f, 0.02f, 1.2f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrate", 5.0f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "vibrato", 0.009f, 0.0f, 0.03f, 0.0001f },
        mivodaw::faust::ControlSpec { "warmth", 5000.0f, 1500.0f, 9000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Ney>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Each name stands at the position of its row in controls, so C::freq is 2 and zones[C::freq]
    // belongs to the row that defaults to 392. The assertion above looks at the labels alone, so a
    // new control has to go in at the same place here too.
    struct C { enum { attack, breath, freq, gain, gate, grace, release, vibrate, vibrato, warmth }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, piOverRate = 0.0f;
    mivodaw::faust::winds::ArShape graceEnv, puffEnv;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f, phases[3] {};
        mivodaw::faust::blocks::Section2 band, lowpass;
    } state;
};
} // namespace fg_ney
