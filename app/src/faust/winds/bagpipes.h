#pragma once
// bagpipes: a driven, buzzing chanter over three steady drones. The chanter
// is a band-limited saw driven into the allpass saturator and coloured by a
// fixed resonance at 1400 Hz; the drones (the drone pitch, an octave below
// and an octave above) do not follow the played note and sound only while
// the voice's envelope is open.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_bagpipes
{
class Bagpipes final : public mivodaw::faust::DesignFrame<Bagpipes>
{
public:
    static constexpr const char* designName = "bagpipes";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.02f, 0.002f, 0.2f, 0.001f },
        mivodaw::faust::ControlSpec { "bright", 6000.0f, 2000.0f, 10000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "drone", 116.5f, 55.0f, 240.0f, 0.1f },
        mivodaw::faust::ControlSpec { "dronelevel", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 466.0f, 120.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "reed", 1.4f, 1.0f, 3.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.1f, 0.02f, 0.6f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<Bagpipes>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bright, drone, dronelevel, freq, gain, gate, reed, release }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::Resonator resonance;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phases[4] {}; // drone, drone / 2, 2 drone, chanter
        mivodaw::faust::blocks::AllpassSaturator saturator;
        mivodaw::faust::blocks::Section2 resonance, lowpass;
    } state;
};
} // namespace fg_bagpipes
