/*
 * Declares the banjo's controls and the state its string loop carries from sample to sample.
 * DesignFrame receives the class as its own template argument and is a friend, so it can reach the
 * private hooks and zones.
 */
#pragma once
// banjo: a bright, fast-decaying plucked string (pick comb, pluck lowpass and
// loop lowpass on one cutoff) over two pot resonances. The gate only plucks.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/strings/StringParts.h"

#include <array>

namespace fg_banjo
{
class Banjo final : public mivodaw::faust::DesignFrame<Banjo>
{
public:
    static constexpr const char* designName = "banjo";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "freq", 294.0f, 60.0f, 2000.0f, 0.1f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "pick", 0.75f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "pot", 0.45f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "sustain", 0.3f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    // Nothing to prepare: this design reads no shared sine table.
    static void classInit() {}

    struct Tuning
    {
        float cutoff, stringDelay, loopGain;
        int pickDelay;
    };
    Tuning tuning() const noexcept;

private:
    friend class mivodaw::faust::DesignFrame<Banjo>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    // Indexes zones, so the names must keep the order of controls: pick is 3 here and the fourth
    // entry there.
    struct C { enum { freq, gain, gate, pick, pot, sustain }; };
    std::array<float, controls.size()> zones {};

    mivodaw::faust::strings::ArShape pluckShape;
    mivodaw::faust::blocks::Resonator potLow, potHigh;

    mivodaw::faust::blocks::GateCounters gate;
    mivodaw::faust::blocks::NoiseSource noise;
    mivodaw::faust::strings::PickComb<512> pick;
    mivodaw::faust::blocks::Section2 pluckFilter;
    mivodaw::faust::blocks::OnePole loopFilter;
    // The longest delay comes from the 60 Hz floor: at 192000 Hz it is 3200 - 2 = 3198 samples,
    // within the 4096 that render's read is given.
    mivodaw::faust::blocks::DelayRing<8192> line;
    // The string's last output, filtered and fed back into line on the next sample.
    float previous = 0.0f;
    mivodaw::faust::blocks::ResonBandpassFilter resonLow, resonHigh;
};
} // namespace fg_banjo
