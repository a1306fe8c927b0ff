#pragma once
// jazz_piano: an acoustic piano of three layers. Nine slightly stretched sine
// partials whose level falls with partial number less steeply for louder and
// brighter notes, each decaying faster than the one below it; a plucked
// string waveguide tuned to the note and excited by a 6 ms noise burst; and
// a felt thump, noise low-passed in proportion to the pitch. The mix passes
// a fixed 6500 Hz low-pass and a tanh saturator run at twice the rate.
#include "faust/blocks/Delays.h"
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Envelopes.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"

#include <array>

namespace fg_jazz_piano
{
class JazzPiano final : public mivodaw::faust::DesignFrame<JazzPiano>
{
public:
    static constexpr const char* designName = "jazz_piano";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "brightness", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "decay", 2.0f, 0.4f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec { "felt", 0.4f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 220.0f, 20.0f, 4000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    static constexpr int numPartials = 9;
    // The longest tap of the string line; a note that needs more plays sharp.
    static constexpr int maxStringTap = 4096;

    // The string's read at a note: the loop delay in samples (its 2600 Hz
    // filter's phase delay and the loop's own sample taken off), read as 2
    // when shorter, with its Lagrange weights.
    static float stringDelay (float freq, float rate) noexcept;
    static mivodaw::faust::blocks::Lagrange5 stringRead (float freq, float rate) noexcept;

    // The exponent q of the partial levels n^q.
    static float partialExponent (float brightness, float gain) noexcept;

private:
    friend class mivodaw::faust::DesignFrame<JazzPiano>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { brightness, decay, felt, freq, gain, gate }; };
    std::array<float, controls.size()> zones {};

    float piOverRate = 1.0f;
    float partialIncrements[numPartials] {}; // r_n / fs
    float partialDecays[numPartials] {};     // k_n fs
    mivodaw::faust::blocks::SectionCoefficients tone;     // the 6500 Hz low-pass
    mivodaw::faust::blocks::OnePoleCoefficients loop;     // the 2600 Hz loop filter
    float strikeLength = 1.0f, strikeStep = 1.0f;         // n(0.001)
    float hammerReleaseStep = 1.0f, stringReleaseStep = 1.0f; // 1/n(0.02), 1/n(0.006)
    float attackLength = 1.0f, attackStep = 1.0f;         // n(0.004)
    float releaseStep = 1.0f;                             // 1/n(0.18)

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::GateCounters gate;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::Section2 hammer;
        mivodaw::faust::blocks::OnePole loopFilter;
        float previousString = 0.0f;
        float phases[numPartials] {};
        mivodaw::faust::blocks::Section2 tone;
        mivodaw::faust::blocks::AllpassSaturator saturator;
    } state;
    // The string line lives outside State so that a render's copy of the
    // state stays small.
    mivodaw::faust::blocks::DelayRing<8192> string;
};
} // namespace fg_jazz_piano
