#pragma once
// guira: a scraped gourd. A burst of noise (longer for higher notes) chopped
// by a ridge pulse train at 0.35 freq + 55 Hz, through a scrape band-pass
// and a 1500 Hz high-pass, plus the unchopped burst through an air band at
// 7200 Hz. Declared one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_guira
{
class Guira final : public mivodaw::faust::DesignFrame<Guira>
{
public:
    static constexpr const char* designName = "guira";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "edge", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "freq", 220.0f, 50.0f, 1200.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "ridges", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<Guira>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            edge,
            freq,
            gain,
            gate,
            ridges
        };
    };
    std::array<float, controls.size()> zones{};

    float piOverRate = 1.0f, invRate = 1.0f;
    mivodaw::faust::blocks::Resonator scrapeHighpass; // 1500 Hz
    mivodaw::faust::blocks::Resonator air;            // 7200 Hz, Q 3

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        float ridge = 0.0f;
        mivodaw::faust::blocks::Section2 scrape, highpass, air;
    } state;
};
} // namespace fg_guira
