#pragma once
// oud: a dark plucked string heard through a resonant lowpass that follows
// the note, with a band-passed pick click and a fixed top cut. The gate only
// plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_oud
{
class Oud final : public mivodaw::faust::DesignFrame<Oud>
{
public:
    static constexpr const char* designName = "oud";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 220.0f, 60.0f, 1200.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pick", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "ring", 0.994f, 0.98f, 0.999f, 0.0001f },
        mivodaw::faust::ControlSpec { "warmth", 2400.0f, 800.0f, 6000.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    struct Tuning
    {
        float stringDelay, toneFrequency, loopCutoff;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Oud>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { freq, gain, gate, pick, ring, warmth }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape burstShape;
    mivodaw::faust::blocks::Resonator click;
    mivodaw::faust::blocks::SectionCoefficients topCut;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole loopFilter;
    mivodaw::faust::blocks::DelayRing<8192> line;
    float previous = 0.0f;
    mivodaw::faust::blocks::ResonLowpassFilter toneFilter;
    mivodaw::faust::blocks::ResonBandpassFilter clickFilter;
    mivodaw::faust::blocks::Section2 topFilter;
    // The loop's excitation leaves a DC offset in a ringing note (a third of
    // its RMS): a DC blocker at 20 Hz takes it out at the output.
    mivodaw::faust::blocks::DcBlockerAt dcCut;
    mivodaw::faust::blocks::DcBlockerAtFilter dcFilter;
};
} // namespace fg_oud
