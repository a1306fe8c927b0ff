#pragma once
// rev_crash: a reversed cymbal. Noise high-passed at "bright" and low-passed
// at 14 kHz swells in along a squared ramp over "swell" seconds from the
// gate's rise and stops within 50 ms. Not clipped. Declared one-shot; the
// host does not choke it; no pitch control.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/drums/DrumSections.h"

#include <array>

namespace fg_rev_crash
{
class RevCrash final : public mivodaw::faust::DesignFrame<RevCrash>
{
public:
    static constexpr const char* designName = "rev_crash";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "bright", 3500.0f, 500.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec{ "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "swell", 1.5f, 0.1f, 6.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<RevCrash>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C
    {
        enum
        {
            bright,
            gain,
            gate,
            swell
        };
    };
    std::array<float, controls.size()> zones{};

    float release = 1.0f; // 1/N(0.05)
    float piOverRate = 1.0f;
    mivodaw::faust::blocks::OnePoleCoefficients topLowpass; // 14 kHz, first order

    struct State
    {
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 highpass;
        mivodaw::faust::blocks::OnePole lowpass;
    } state;
};
} // namespace fg_rev_crash
