#pragma once
// wt_morph: nine sine partials whose levels morph between three fixed
// spectra under "wave", optionally swept by a triangle LFO at "motion" Hz,
// through a third-order low-pass. A partial is silent once it would reach
// 0.45 of the sample rate.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_wt_morph
{
class WtMorph final : public mivodaw::faust::DesignFrame<WtMorph>
{
public:
    static constexpr const char* designName = "wt_morph";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.005f, 0.001f, 1.0f, 0.001f },
        mivodaw::faust::ControlSpec { "cutoff", 9000.0f, 500.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "motion", 0.0f, 0.0f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.35f, 0.02f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "wave", 0.5f, 0.0f, 2.0f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<WtMorph>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, cutoff, freq, gain, gate, motion, release, wave }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 0.0f;
    float decaySlope = 0.0f;              // 0.15/n(0.15)
    float invRate = 1.0f;
    float highestPartial = 0.45f;         // 0.45 fs
    std::array<float, 9> partialPerHz {}; // k/fs

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        std::array<float, 9> phases {};
        float lfoPhase = 0.0f;
        mivodaw::faust::blocks::OnePole first;
        mivodaw::faust::blocks::Section2 second;
    } state;
};
} // namespace fg_wt_morph
