#pragma once
// riser: white noise through a resonant band-pass whose centre rises
// exponentially from freq towards range * freq (at most 16 kHz) over "sweep"
// seconds after each rising gate while the level swells, then a quick 80 ms
// cut and a tanh stage.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_riser
{
class Riser final : public mivodaw::faust::DesignFrame<Riser>
{
public:
    static constexpr const char* designName = "riser";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 300.0f, 50.0f, 2000.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "q", 1.2f, 0.5f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec { "range", 20.0f, 2.0f, 40.0f, 0.1f },
        mivodaw::faust::ControlSpec { "sweep", 8.0f, 0.5f, 20.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Riser>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, gain, gate, q, range, sweep }; };
    std::array<float, controls.size()> zones {};

    float releaseStep = 1.0f;  // 1/n(0.08)
    float piOverRate = 0.0f;

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 bandpass;
    } state;
};
} // namespace fg_riser
