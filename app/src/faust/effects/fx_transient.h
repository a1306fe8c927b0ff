#pragma once
// fx_transient: a stereo-linked transient shaper. Onsets are measured as the
// dB difference between a fast- and a slow-attack envelope, tails as the
// difference between a long- and a short-release envelope; each scales its
// parameter's gain (full gain from 6 dB of difference). The parameters are
// not smoothed; the envelopes are.
#include "faust/blocks/DesignFrame.h"

#include <array>

namespace fg_fx_transient
{
class FxTransient final : public mivodaw::faust::DesignFrame<FxTransient, 2, 2>
{
public:
    static constexpr const char* designName = "fx_transient";
    static constexpr std::array controls {
        mivodaw::faust::ControlSpec { "attack", 0.0f, -12.0f, 12.0f, 0.1f },
        mivodaw::faust::ControlSpec { "sustain", 0.0f, -12.0f, 12.0f, 0.1f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit() {}

private:
    friend class mivodaw::faust::DesignFrame<FxTransient, 2, 2>;
    void computeConstants();
    void clearState();
    void render (int count, float* const* inputs, float* left, float* right);

    struct C { enum { attack, sustain }; };
    std::array<float, controls.size()> zones {};

    float attack1ms = 0.0f, attack25ms = 0.0f, attackHalfMs = 0.0f;
    float release30ms = 0.0f, release350ms = 0.0f, release60ms = 0.0f;

    struct State
    {
        float hold1 = 0.0f, hold2 = 0.0f, hold3 = 0.0f;
        float shortRelease = 0.0f, longRelease = 0.0f, slowAttack = 0.0f, fastAttack = 0.0f;
    } state;
};
} // namespace fg_fx_transient
