#pragma once
// accordion: four free reeds per note (two at the pitch beating against each
// other, one an octave below, one an octave above), each a band-limited
// pulse made from two reads of the saw bank, under a bellows envelope,
// through a tone lowpass and a 110 Hz high-pass.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_accordion
{
class Accordion final : public mivodaw::faust::DesignFrame<Accordion>
{
public:
    static constexpr const char* designName = "accordion";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bellows", 0.06f, 0.01f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "tone", 2800.0f, 1000.0f, 6000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The reeds' frequencies as multiples of freq.
    static constexpr float reedRatios[4] = { 1.0035f, 0.9965f, 0.5f, 2.004f };

private:
    friend class mivodaw::faust::DesignFrame<Accordion>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bellows, freq, gain, gate, tone }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::blocks::OnePoleCoefficients highpass;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phases[4] {};
        mivodaw::faust::blocks::Section2 tone;
        mivodaw::faust::blocks::OnePole highpass;
    } state;
};
} // namespace fg_accordion
