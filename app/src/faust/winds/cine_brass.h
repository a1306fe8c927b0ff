#pragma once
// cine_brass: a broad brass section for swelling chords. Five band-limited
// saws (the pitch, one a little flat and one a little sharp, two slightly
// detuned an octave below) under a slow envelope, through a resonant lowpass
// that opens over the bloom time and partly closes while the chord is held.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_cine_brass
{
class CineBrass final : public mivodaw::faust::DesignFrame<CineBrass>
{
public:
    static constexpr const char* designName = "cine_brass";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.18f, 0.02f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "bloom", 0.6f, 0.1f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 110.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.65f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "release", 0.5f, 0.05f, 2.5f, 0.001f },
        mivodaw::faust::ControlSpec { "swell", 0.7f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<CineBrass>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bloom, freq, gain, gate, release, swell }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phases[5] {}; // 0.501 f, 0.5 f, 0.995 f, 1.005 f, f
        mivodaw::faust::blocks::Section2 tone;
    } state;
};
} // namespace fg_cine_brass
