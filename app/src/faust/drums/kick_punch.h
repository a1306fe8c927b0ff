/*
 * Wraps a PunchKick voice as a design of its own: the class holds the control list and the zone
 * values, and hands constants, clearing and rendering to the voice.
 */
#pragma once
// kick_punch: see PunchKick.h; the body's pitch drop lasts 45 ms. Declared
// one-shot.
#include "faust/blocks/DesignFrame.h"
#include "faust/drums/PunchKick.h"

#include <array>

namespace fg_kick_punch
{
class KickPunch final : public mivodaw::faust::DesignFrame<KickPunch>
{
public:
    static constexpr const char* designName = "kick_punch";
    static constexpr std::array controls{
        mivodaw::faust::ControlSpec{ "decay", 0.3f, 0.05f, 1.2f, 0.01f },
        mivodaw::faust::ControlSpec{ "drift", 1.0f, 0.0f, 2.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drive", 1.0f, 0.2f, 4.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "drop", 4.5f, 0.0f, 8.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "freq", 52.0f, 25.0f, 200.0f, 0.1f },
        mivodaw::faust::ControlSpec{ "gain", 0.9f, 0.0f, 1.0f, 0.01f },
        mivodaw::faust::ControlSpec{ "gate", 0.0f, 0.0f, 1.0f, 1.0f, true },
        mivodaw::faust::ControlSpec{ "punch", 0.6f, 0.0f, 1.5f, 0.01f },
        mivodaw::faust::ControlSpec{ "tail", 0.5f, 0.0f, 1.0f, 0.01f },
    };
    static_assert (mivodaw::faust::labelsAscending (controls));
    // The voice receives zones as a bare pointer with no length, so a missing control would make
    // it read past the array. The assert compares counts, not order: a reordered list would still
    // compile.
    static_assert (controls.size() == mivodaw::faust::drums::PunchKick::Zones::count);

    static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
    static void classInit();

private:
    // The hooks and zones below are private, so the base needs friendship to reach them.
    friend class mivodaw::faust::DesignFrame<KickPunch>;
    // The 0.045 is the 45 ms pitch drop, fixed here and not offered as a control.
    void computeConstants() { voice.computeConstants (fs, 0.045f); }
    void clearState() { voice.clear(); }
    void render (int count, float* const*, float* left, float* right)
    {
        voice.render (zones.data(), count, left, right);
    }

    std::array<float, controls.size()> zones{};
    mivodaw::faust::drums::PunchKick voice;
};
} // namespace fg_kick_punch
