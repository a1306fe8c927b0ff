#pragma once
// organ_soul: an additive organ of seven sine partials at the footages
// 16' to 1' (0.5 to 8 times the note), each faded out over the last 2000 Hz
// below half the sample rate; a percussion on the 2' partial that dies in
// 0.35 s, and a tremolo at an adjustable rate.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"

#include <array>

namespace fg_organ_soul
{
class OrganSoul final : public mivodaw::faust::DesignFrame<OrganSoul>
{
public:
    static constexpr const char* designName = "organ_soul";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "body", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "perc", 0.35f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "rotary", 0.13f, 0.0f, 0.5f, 0.01f },
        mivodaw::faust::ControlSpec { "sparkle", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec { "speed", 5.7f, 0.5f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec { "sub", 1.0f, 0.0f, 2.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // How much of a partial at multiple k of the note survives near half the
    // rate: 1 up to 2000 Hz below it, falling linearly to 0 at it.
    static float nyquistFade (float multiple, float freq, float rate) noexcept;

private:
    friend class mivodaw::faust::DesignFrame<OrganSoul>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { body, freq, gain, gate, perc, rotary, sparkle, speed, sub }; };
    std::array<float, controls.size()> zones {};

    static constexpr int numPartials = 7;
    // Partial multiples, highest first: 8, 4, 3, 2, 1.5, 1, 0.5.
    static constexpr float multiples[numPartials] { 8.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.5f };
    float increments[numPartials] {}; // multiple / fs
    float invRate = 1.0f;
    mivodaw::faust::blocks::AdsrShape percussionShape, mainShape;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        float phases[numPartials] {};
        float tremoloPhase = 0.0f;
    } state;
};
} // namespace fg_organ_soul
