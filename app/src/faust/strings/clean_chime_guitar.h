#pragma once
// clean_chime_guitar: two plucked strings on one burst, the first tuned a
// little sharp, summed into a slow sine-swept chorus and a gentle top cut.
// The gate only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_clean_chime_guitar
{
class CleanChimeGuitar final : public mivodaw::faust::DesignFrame<CleanChimeGuitar>
{
public:
    static constexpr const char* designName = "clean_chime_guitar";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "chorus", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "damp", 8000.0f, 1000.0f, 12000.0f, 1.0f },
        mivodaw::faust::ControlSpec { "freq", 440.0f, 40.0f, 3000.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gain", 0.7f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "sustain", 0.996f, 0.9f, 0.999f, 0.0001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The two string delays (samples) the controls set for the next block.
    struct Tuning
    {
        float sharpDelay, delay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<CleanChimeGuitar>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { chorus, damp, freq, gain, gate, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape mainShape, clickShape;
    mivodaw::faust::blocks::OnePoleCoefficients burstHighpass, loopHighpass, tone;
    float lfoIncrement = 0.0f;

    struct String
    {
        mivodaw::faust::blocks::DelayRing<8192> line;
        mivodaw::faust::blocks::OnePole lowpass, highpass;
        float previous = 0.0f;

        void clear() noexcept
        {
            line.clear();
            lowpass = {};
            highpass = {};
            previous = 0.0f;
        }
    };

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::blocks::OnePole burstFilter, toneFilter;
    String sharp, plain;
    mivodaw::faust::blocks::DelayRing<4096> chorusLine;
    float lfoPhase = 0.0f;
    float running = 0.0f; // 0 on the first sample after a clear
};
} // namespace fg_clean_chime_guitar
