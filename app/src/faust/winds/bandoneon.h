#pragma once
// bandoneon: three free reeds per note (one at the pitch, two detuned either
// side by the musette control), each a fixed blend of band-limited saw and
// square, averaged and darkened by a lowpass; a high-passed noise chiff at
// each note start and a bellows tremolo.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Filters.h"
#include "faust/blocks/Noise.h"
#include "faust/winds/WindCommon.h"

#include <array>

namespace fg_bandoneon
{
class Bandoneon final : public mivodaw::faust::DesignFrame<Bandoneon>
{
public:
    static constexpr const char* designName = "bandoneon";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.03f, 0.003f, 0.4f, 0.001f },
        mivodaw::faust::ControlSpec { "bellows", 0.08f, 0.0f, 0.3f, 0.01f },
        mivodaw::faust::ControlSpec { "bellowsrate", 4.5f, 0.0f, 8.0f, 0.01f },
        mivodaw::faust::ControlSpec { "chiff", 0.25f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "freq", 262.0f, 55.0f, 2000.0f, 0.001f },
        mivodaw::faust::ControlSpec { "gain", 0.8f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec { "musette", 0.007f, 0.0f, 0.02f, 0.0001f },
        mivodaw::faust::ControlSpec { "reed", 0.6f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "release", 0.18f, 0.02f, 1.2f, 0.001f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

    // The reed lowpass cutoff in Hz.
    static float reedCutoff (float reed) noexcept { return 1500.0f + 5000.0f * reed; }

private:
    friend class mivodaw::faust::DesignFrame<Bandoneon>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, bellows, bellowsrate, chiff, freq, gain, gate, musette, reed, release }; };
    std::array<float, controls.size()> zones {};

    float invRate = 1.0f, nyquist = 0.5f, piOverRate = 0.0f;
    mivodaw::faust::winds::ArShape chiffEnv;
    mivodaw::faust::winds::HighpassSection chiffHighpass;

    struct State
    {
        int started = 0;
        mivodaw::faust::blocks::NoiseSource noise;
        mivodaw::faust::blocks::GateCounters gate;
        float phases[4] {}; // the three reeds (the fourth lane stays at 0)
        float tremoloPhase = 0.0f;
        mivodaw::faust::blocks::Section2 chiff, tone;
    } state;
};
} // namespace fg_bandoneon
