#pragma once
// The look of the small hardware controls in each track lane's header: the
// "mute" and "solo" keys become flat rectangular keys with a coloured light,
// and horizontal sliders get a recessed screen slot and a grooved push-button
// cap. One process-wide instance serves every lane.
#include "theme/MivoLookAndFeel.h"

class LaneHardwareLnF : public MivoLookAndFeel
{
public:
    LaneHardwareLnF() = default;

    // The single process-wide instance (constructed on first call, lives until exit).
    static LaneHardwareLnF& shared();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // Key text height for a lane key of this height: 0.42 h clamped to 7..8.
    static float keyTextHeight (float buttonHeight);

    // Cap size of the lane slider for a slider of this height (no cap at 9 or less).
    struct CapSize
    {
        float width = 0, height = 0;
    };
    static CapSize capSize (float sliderHeight);
};
