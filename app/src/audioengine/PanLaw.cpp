/*
 * Converts between decibels, fader positions and linear gains, and splits a gain into left and
 * right under a pan law. The short form of getGainsFromVolumeFaderPositionAndPan looks up the
 * centre compensation and hands over to the explicit one, where resolvePanLaw picks a concrete
 * law. The default law is one atomic shared by the process.
 */
#include "PanLaw.h"
#include "base/Env.h"
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mivodaw::audio
{
namespace
{
std::atomic<int> defaultLaw { (int) PanLaw3dBCenter };

// The power that the sine curves are raised to. At the centre both sines are 0.7071, so 1 gives
// about -3 dB, 1.5 about -4.5 dB and 2 about -6 dB.
float exponentForLaw (PanLaw law) noexcept
{
    switch (law)
    {
        case PanLaw2point5dBCenter: return 0.8333333f;
        case PanLaw3dBCenter:       return 1.0f;
        case PanLaw4point5dBCenter: return 1.5f;
        case PanLaw6dBCenter:       return 2.0f;
        case PanLawDefault:
        case PanLawLinear:
        default:                    return 1.0f;
    }
}
} // namespace

void setDefaultPanLaw (PanLaw law) noexcept
{
    // PanLawDefault is turned away, since resolvePanLaw would otherwise hand it back unresolved.
    if (law >= PanLawLinear && law <= PanLaw6dBCenter)
        defaultLaw.store ((int) law);
}

PanLaw getDefaultPanLaw() noexcept { return (PanLaw) defaultLaw.load(); }

juce::StringArray getPanLawChoices()
{
    return { "Linear", "-2.5 dB Center", "-3.0 dB Center", "-4.5 dB Center", "-6.0 dB Center" };
}

PanLaw resolvePanLaw (int law) noexcept
{
    if (law < 0)
        return getDefaultPanLaw();

    // A number past the known laws is not a value the enum can hold; unknown
    // laws behave like -3 dB at the centre.
    if (law > PanLaw6dBCenter)
        return PanLaw3dBCenter;

    return (PanLaw) law;
}

bool isPanLawCentreAttenuated() noexcept
{
    // Read once, thread-safely, on first use.
    static const bool attenuate = []
    {
        return base::envIsSet ("MIVODAW_PANLAW") && base::envValue ("MIVODAW_PANLAW") == "attenuate";
    }();

    return attenuate;
}

float decibelsToVolumeFaderPosition (float dB) noexcept
{
    return dB > -100.0f ? std::exp ((dB - 6.0f) / 20.0f) : 0.0f;
}

float volumeFaderPositionToDB (float position) noexcept
{
    return position > 0.0f ? 20.0f * std::log (position) + 6.0f : -100.0f;
}

float volumeFaderPositionToGain (float position) noexcept
{
    // Position 0.7408 has a natural log of -0.3, so this is -6 + 6 = 0 dB, a gain of 1.
    return position > 0.0f ? std::pow (10.0f, (20.0f * std::log (position) + 6.0f) * 0.05f) : 0.0f;
}

void getGainsFromVolumeFaderPositionAndPan (float position, float pan, PanLaw law,
                                            float& leftGain, float& rightGain) noexcept
{
    getGainsFromVolumeFaderPositionAndPan (position, pan, law, isPanLawCentreAttenuated(), leftGain, rightGain);
}

void getGainsFromVolumeFaderPositionAndPan (float position, float pan, PanLaw law, bool attenuateCentre,
                                            float& leftGain, float& rightGain) noexcept
{
    const float gain = volumeFaderPositionToGain (position);
    law = resolvePanLaw ((int) law);

    if (law == PanLawLinear)
    {
        leftGain = gain * (1.0f - pan);
        rightGain = gain * (1.0f + pan);
        return;
    }

    constexpr float halfPi = 1.5707963267948966f;
    // Maps pan to 0..1. Outside -1..1 a sine turns negative, and a fractional power of it is NaN.
    const float p = (pan + 1.0f) * 0.5f;
    float left = std::sin ((1.0f - p) * halfPi);
    float right = std::sin (p * halfPi);
    const float e = exponentForLaw (law);
    // Cancels the loss at the centre: with e = 2 the centre is 0.5 * 2 = 1 and a hard-panned side
    // is 2.
    const float c = attenuateCentre ? 1.0f : std::pow (2.0f, 0.5f * e);

    leftGain = std::pow (left, e) * gain * c;
    rightGain = std::pow (right, e) * gain * c;
}
} // namespace mivodaw::audio
