#pragma once
// lead_legato: a single-line lead. One band-limited saw blended with a sine
// at the same phase, a smoothed two-pole low-pass, a delayed vibrato and an
// exponential glide in log-frequency between notes while "legato" is on.
// Declared mono and legato.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"

#include <array>

namespace fg_lead_legato
{
class LeadLegato final : public mivodaw::faust::DesignFrame<LeadLegato>
{
public:
    static constexpr const char* designName = "lead_legato";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.012f, 0.001f, 0.5f, 0.001f },
        mivodaw::faust::ControlSpec { "cutoff", 3800.0f, 300.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 3000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "glide", 60.0f, 5.0f, 400.0f, 1.0f },
        mivodaw::faust::ControlSpec { "legato", 0.0f, 0.0f, 1.0f, 1.0f },
        mivodaw::faust::ControlSpec { "release", 0.22f, 0.02f, 2.0f, 0.001f },
        mivodaw::faust::ControlSpec { "vibrato", 0.2f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    friend class mivodaw::faust::DesignFrame<LeadLegato>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, cutoff, freq, gain, gate, glide, legato, release, vibrato }; };
    std::array<float, controls.size()> zones {};

    float smoothGain = 0.0f, smoothPole = 1.0f;  // 44.1/fs, 1 - 44.1/fs
    float piOverRate = 0.0f;
    float decaySlope = 0.0f;                     // 0.15/n(0.15)
    float vibratoIncrement = 0.0f;               // 5.3/fs
    mivodaw::faust::blocks::AsrShape vibratoFade; // in over 0.3 s, out over 0.2 s
    float invRate = 1.0f, nyquist = 0.5f;

    float rampStep = 1.0f; // the retrigger ramp

    struct State
    {
        int started = 0;
        float cutoff = 0.0f;
        mivodaw::faust::blocks::GateCounters gate;
        float vibratoPhase = 0.0f;
        float logGlide = 0.0f;
        float phase = 0.0f;
        mivodaw::faust::blocks::Section2 lowpass;
        mivodaw::faust::blocks::RetriggerRamp ramp;    // a note on a sounding voice ramps from its level
        mivodaw::faust::blocks::VelocityRamp velocity; // and from its velocity
    } state;
};
} // namespace fg_lead_legato
