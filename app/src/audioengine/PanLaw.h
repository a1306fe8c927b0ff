#pragma once
// Fader positions, decibels and the pan laws used by every volume-and-pan
// stage of the engine.
//
// A fader position is the unit of volume parameters: exp((dB - 6) / 20), so
// 0 dB sits at exp(-0.3) = 0.7408, +6 dB at 1 and +12 dB at exp(0.3); -100 dB
// and below are position 0. Positions above 1 are valid.
#include <juce_core/juce_core.h>

namespace mivodaw::audio
{
enum PanLaw
{
    PanLawDefault = -1, // resolves to getDefaultPanLaw()
    PanLawLinear = 0,
    PanLaw2point5dBCenter = 1,
    PanLaw3dBCenter = 2,
    PanLaw4point5dBCenter = 3,
    PanLaw6dBCenter = 4
};

// The process-wide default law (initially "-3.0 dB Center"). Any thread.
void setDefaultPanLaw (PanLaw) noexcept;
PanLaw getDefaultPanLaw() noexcept;

// "Linear", "-2.5 dB Center", "-3.0 dB Center", "-4.5 dB Center", "-6.0 dB Center".
juce::StringArray getPanLawChoices();

// A law value of -1 (or anything below 0) becomes the default law; a value
// past the known laws becomes the -3 dB law.
PanLaw resolvePanLaw (int law) noexcept;

// Whether the non-linear laws attenuate the centre instead of lifting the
// sides. Decided once per process from MIVODAW_PANLAW == "attenuate" (the
// engine asks when it is created, so set the variable before that).
bool isPanLawCentreAttenuated() noexcept;

float decibelsToVolumeFaderPosition (float dB) noexcept;
float volumeFaderPositionToDB (float position) noexcept;
// Linear gain of a fader position: 10^((20 ln(position) + 6) / 20).
float volumeFaderPositionToGain (float position) noexcept;

// Left and right gains of a fader position and a pan (-1..1) under a law.
// Single-precision, real-time safe.
void getGainsFromVolumeFaderPositionAndPan (float position, float pan, PanLaw law,
                                            float& leftGain, float& rightGain) noexcept;

// The same with the centre compensation chosen explicitly.
void getGainsFromVolumeFaderPositionAndPan (float position, float pan, PanLaw law, bool attenuateCentre,
                                            float& leftGain, float& rightGain) noexcept;
} // namespace mivodaw::audio
