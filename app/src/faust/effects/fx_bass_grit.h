#pragma once
// fx_bass_grit: bass saturation. The dry signal is recombined from a
// third-order Butterworth crossover at "xover" (whole band, only the phase
// turns around the corner); an anti-aliased tanh copy of the whole band is
// shaped by a 220 Hz third-order high-pass, a +4 dB presence peak at 1 kHz
// and a 6500 Hz first-order low-pass, and added by "grit". Drive is smoothed.
#include "faust/blocks/DesignFrame.h"
#include "faust/blocks/Dynamics.h"
#include "faust/blocks/Filters.h"
#include "faust/effects/Shaping.h"

#include <array>

namespace fg_fx_bass_grit
{
class FxBassGrit final : public mivodaw::faust::DesignFrame<FxBassGrit, 2, 2>
{
public:
    static constexpr const char* designName = "fx_bass_grit";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "drive", 9.0f, 0.0f, 24.0f, 0.1f },
        mivodaw::faust::ControlSpec { "grit", 0.5f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec { "xover", 120.0f, 60.0f, 200.0f, 1.0f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxBassGrit, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { drive, grit, xover }; };
    std::array<float, controls.size()> zones {};

    float piOverFs = 0.0f;
    float smoothPole = 0.0f, smoothGain = 0.0f;
    mivodaw::faust::blocks::Butterworth3Coefficients highpass220;
    mivodaw::faust::blocks::PeakCoefficients presence; // +4 dB at 1 kHz, 400 Hz wide
    mivodaw::faust::blocks::OnePoleCoefficients lowpass6500;

    struct Channel
    {
        mivodaw::faust::blocks::Butterworth3 low, high; // the dry split
        mivodaw::faust::effects::AntialiasedTanh curve;
        mivodaw::faust::blocks::Butterworth3 shapeHigh;
        mivodaw::faust::blocks::PeakEq shapePeak;
        mivodaw::faust::blocks::OnePole shapeLow;
    };

    struct State
    {
        mivodaw::faust::blocks::ParamSmoother drive;
        Channel left, right;
    } state;
};
} // namespace fg_fx_bass_grit
