#pragma once
// saz: a double course of plucked strings on one burst, the first tuned a
// little sharp so the course beats, over two bowl resonances. The gate only
// plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_saz
{
class Saz final : public mivodaw::faust::DesignFrame<Saz>
{
public:
    static constexpr const char* designName = "saz";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bowl", 0.3f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 70.0f, 2000.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "shimmer", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // Per string (the sharp first string, then the second): frequency,
    // delay and pick delay; and the shared cutoff.
    struct Tuning
    {
        float cutoff;
        std::array<float, 2> frequency, stringDelay;
        std::array<int, 2> pickDelay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Saz>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bowl, freq, gain, gate, shimmer }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::Resonator bowlHigh, bowlLow;

    struct String
    {
        mivodaw::faust::blocks::Section2 pluckFilter;
        mivodaw::faust::blocks::OnePole loopFilter;
        mivodaw::faust::blocks::DelayRing<8192> line;
        float previous = 0.0f;
    };

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::DelayRing<512> pickRing;
    std::array<String, 2> strings;
    mivodaw::faust::blocks::ResonBandpassFilter resonHigh, resonLow;
};
} // namespace fg_saz
