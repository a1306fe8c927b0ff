#pragma once
// brass_stab: synth brass for short chord stabs. Three band-limited saws (the
// pitch, a copy 0.6 % sharp, a softer one an octave below) under an amplitude
// envelope, through a resonant lowpass that a very fast envelope throws open
// and lets fall within a tenth of a second. Each note scoops up from flat.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_brass_stab
{
class BrassStab final : public mivodaw::faust::DesignFrame<BrassStab>
{
public:
    static constexpr const char* designName = "brass_stab";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.012f, 0.002f, 0.2f, 0.001f },
        mivodaw::faust::ControlSpec { "bite", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 0.25f, 0.05f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<BrassStab>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bite, decay, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::AdsrShape filterEnv;
    mivodaw::faust::blocks::AsrShape scoopEnv;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float subPhase = 0.0f, sharpPhase = 0.0f, phase = 0.0f;
        mivodaw::faust::blocks::Section2 tone;
    } state;
};
} // namespace fg_brass_stab
