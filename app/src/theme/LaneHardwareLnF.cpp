/*
 * Paints a lane's mute and solo keys and its horizontal faders, and hands other component IDs and
 * slider styles to MivoLookAndFeel. The background and text methods test the same two IDs, so a
 * change to that pair has to be made in both. A fader is built back to front: recessed slot, value
 * fill, then the cap sized by capSize.
 */
#include "theme/LaneHardwareLnF.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

LaneHardwareLnF& LaneHardwareLnF::shared()
{
    static LaneHardwareLnF instance;
    return instance;
}

void LaneHardwareLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& bg,
                                            bool highlighted, bool down)
{
    const auto id = button.getComponentID();
    if (id != "mute" && id != "solo")
    {
        MivoLookAndFeel::drawButtonBackground (g, button, bg, highlighted, down);
        return;
    }
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, (float) button.getWidth() - 2.0f),
                                    juce::jmax (0.0f, (float) button.getHeight() - 2.0f));
    const auto c = id == "mute" ? juce::Colour (0xfff0a35cu) : theme::green;
    // The corner radius follows the key's height up to 5 px: a 12 px button leaves a 10 px face
    // and gets 3.5, while a 20 px button works out at 6.3 and is held at 5.
    const float k = std::min (0.35f * r.getHeight(), 5.0f);
    if (button.getToggleState())
        theme::drawLitButton (g, c, highlighted, r, k, 0.0f);
    else
        theme::drawButtonBase (g, highlighted, down, down ? r.translated (0.0f, 0.6f) : r, k);
}

float LaneHardwareLnF::keyTextHeight (float h) { return juce::jlimit (7.0f, 8.0f, 0.42f * h); }

void LaneHardwareLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto id = button.getComponentID();
    if (id != "mute" && id != "solo")
    {
        MivoLookAndFeel::drawButtonText (g, button, highlighted, down);
        return;
    }
    g.setColour (button.getToggleState() ? juce::Colours::white.withAlpha (0.96f) : theme::textDim.withAlpha (0.92f));
    g.setFont (theme::fontOf (keyTextHeight ((float) button.getHeight()), juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}

LaneHardwareLnF::CapSize LaneHardwareLnF::capSize (float height)
{
    CapSize c;
    // The zero size returned here is what makes drawLinearSlider stop after the fill.
    if (height <= 9.0f)
        return c;
    // Height 16 gives 12 x 7.44; height 10 gives 6, raised to 8 x 6; height 20 gives 16, cut to 14
    // x 8.68.
    c.width = height - 4.0f;
    if (c.width < 8.0f)
    {
        c.width = 8.0f;
        c.height = 6.0f;
    }
    else if (c.width > 14.0f)
    {
        c.width = 14.0f;
        c.height = 8.68f;
    }
    else
        c.height = juce::jlimit (6.0f, 9.0f, 0.62f * c.width);
    return c;
}

void LaneHardwareLnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float minPos, float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::ignoreUnused (minPos, maxPos);
    if (style != juce::Slider::LinearHorizontal)
    {
        MivoLookAndFeel::drawLinearSlider (g, x, y, width, height, sliderPos, 0.0f, 0.0f, style, slider);
        return;
    }
    const float cy = (float) y + (float) height / 2.0f;
    theme::drawInsetScreen (g, { (float) x, cy - 2.0f, (float) width, 4.0f }, 2.0f);
    drawFaderFill (g, (float) x, (float) width, cy, sliderPos, slider);

    const auto cap = capSize ((float) height);
    if (cap.width <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state (g);
    // The cap is laid out lying down and turned a quarter turn about its own centre, so its width
    // runs up the slider: at height 16 it stands 12 px tall and 7.44 px wide. The saved state
    // undoes the turn on return.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, sliderPos, cy));
    theme::drawHardwareButton (g, slider.findColour (juce::Slider::trackColourId),
                               { sliderPos - cap.width / 2.0f, cy - cap.height / 2.0f, cap.width, cap.height }, 1.0f);
}
