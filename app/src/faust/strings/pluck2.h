#pragma once
// pluck2: a plucked string loop excited by a noise burst softened by the
// note's level and shaped by a pick-position comb; its loop lowpass and gain
// set the decay, a two-pole lowpass the tone. A value drawn at each note
// start varies pitch, pick position, damping and level a little.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_pluck2
{
class Pluck2 final : public mivodaw::faust::DesignFrame<Pluck2>
{
public:
    static constexpr const char* designName = "pluck2";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "bite", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "damp", 6000.0f, 1000.0f, 10000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 40.0f, 3000.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pos", 0.0f, 0.0f, 0.45f, 0.005f },
        mivodaw::faust::ControlSpec { "sustain", 0.985f, 0.9f, 0.999f, 0.0001f },
        mivodaw::faust::ControlSpec { "tone", 5200.0f, 800.0f, 10000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The comb delay and the string delay (samples) of the last sample.
    float lastCombDelay() const noexcept { return combDelay; }
    float lastStringDelay() const noexcept { return stringDelay; }

private:
    friend class mivodaw::faust::DesignFrame<Pluck2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { bite, damp, drift, freq, gain, gate, pos, sustain, tone }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape burstShape;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::SampleHold held;
    mivodaw::faust::blocks::OnePole burstFilter, loopFilter;
    mivodaw::faust::blocks::DelayRing<2048> excitationRing;
    mivodaw::faust::blocks::DelayRing<8192> stringRing;
    float previous = 0.0f;
    mivodaw::faust::blocks::Section2 toneFilter;
    float combDelay = 0.0f, stringDelay = 0.0f;
    // The loop's excitation leaves a DC offset in a ringing note (a fifth of
    // its RMS): a DC blocker at 20 Hz takes it out at the output.
    mivodaw::faust::blocks::DcBlockerAt dcCut;
    mivodaw::faust::blocks::DcBlockerAtFilter dcFilter;
};
} // namespace fg_pluck2
