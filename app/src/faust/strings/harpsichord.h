#pragma once
// harpsichord: four anti-aliased saws at slightly stretched harmonics and a
// square made from a fifth saw, plus a noise pluck, through a lowpass that
// follows the envelope and the note and a fixed highpass; releasing the key
// damps the note within 60 ms.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_harpsichord
{
class Harpsichord final : public mivodaw::faust::DesignFrame<Harpsichord>
{
public:
    static constexpr const char* designName = "harpsichord";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "decay", 2.6f, 0.5f, 6.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 20.0f, 20000.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pluck", 0.5f, 0.0f, 1.5f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

    // The partials' ratios to the note, in the order p1, p2, p3, p5.
    static constexpr std::array<float, 4> partialRatios { 1.0f, 2.003f, 3.997f, 5.01f };

    // The square's saw frequency and half period for the next block, and the
    // lowpass cutoff of the last sample computed.
    float squareFrequency() const noexcept;
    float squareHalfPeriod() const noexcept;
    float lastCutoff() const noexcept { return cutoff; }

private:
    friend class mivodaw::faust::DesignFrame<Harpsichord>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { decay, freq, gain, gate, pluck }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::OnePoleCoefficients lowCut;
    float cutoffBound = 15000.0f;

    // The library's stateless-PTR saw: a phase that wraps by 1 and a
    // correction on the wrapping sample.
    struct PtrSaw
    {
        float phase = 0.0f;
    };

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::DelayRing<4096> squareRing;
    float squarePhase = 0.0f, previousSquared = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
    std::array<PtrSaw, 4> partials {};
    mivodaw::faust::blocks::Section2 lowFilter;
    mivodaw::faust::blocks::OnePole highFilter;
    float cutoff = 0.0f;
};
} // namespace fg_harpsichord
