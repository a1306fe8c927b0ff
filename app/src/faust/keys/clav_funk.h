#pragma once
// clav_funk: a clavinet. A band-limited pulse whose width is "duty" (the
// saw bank read twice, "duty" of a period apart), plus high-passed noise
// "snap" at the attack, under a short-release ADSR, through a 120 Hz
// high-pass and a resonant low-pass at "tone".
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/blocks/Tables.h"

#include <array>

namespace fg_clav_funk
{
class ClavFunk final : public mivodaw::faust::DesignFrame<ClavFunk>
{
public:
    static constexpr const char* designName = "clav_funk";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 0.35f, 0.1f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "duty", 0.28f, 0.1f, 0.45f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "snap", 0.5f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec { "tone", 6500.0f, 2000.0f, 12000.0f, 10.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The saw bank in the fill order this design's table is written in.
    static constexpr auto sawFill = mivodaw::faust::blocks::BankFill::sumTimesStep;

private:
    friend class mivodaw::faust::DesignFrame<ClavFunk>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, duty, freq, gain, gate, snap, tone }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 1.0f, invRate = 1.0f, nyquist = 0.5f;
    mivodaw::faust::blocks::SectionCoefficients snapK; // 2500 Hz high-pass
    float snapScale = 1.0f;                            // 1/(t^2 a0)
    mivodaw::faust::blocks::OnePoleCoefficients dcK;   // 120 Hz high-pass
    float strikeLength = 1.0f, strikeStep = 1.0f;      // n(0.001)
    float snapReleaseStep = 1.0f;                      // 1/n(0.012)
    float releaseStep = 1.0f;                          // 1/n(0.05)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 snap;
        float phase = 0.0f;
        mivodaw::faust::blocks::OnePole dc;
        mivodaw::faust::blocks::ResonLowpassFilter tone;
    } state;
};
} // namespace fg_clav_funk
