/*
 * A rotary slider that draws its own face and tells its owner of changes through optional
 * callbacks. A value change runs valueChangeAction, which passes the value to writeValue; onGrab
 * and onRelease bracket the slider's own mouse handling. Painting builds a key from what the
 * picture shows and hands paintPicture to drawBaked, so paintPicture must use no pot state that
 * the key leaves out.
 */
#include "factory/Pot.h"
#include "factory/RackBake.h"
#include "theme/PaintKey.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include <cmath>

namespace factory
{
juce::String printedValue (double value, double minimum, double maximum)
{
    if (std::abs (maximum - minimum) > 20.0)
        return juce::String (juce::roundToInt (value));
    return juce::String (value, 2);
}

Pot::Pot (const juce::String& t, juce::Colour c, float minimum, float maximum, bool isBipolar)
    : title (t), colour (c), bipolar (isBipolar)
{
    setTitle (title);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The angles run clockwise from the top: 225 to 495 degrees, a 270 degree sweep with the gap
    // at the bottom.
    setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    setRange (minimum, maximum, 0.0);
    // A double click, or a click with Alt, returns a bipolar pot to 0 and any other to its
    // minimum.
    setDoubleClickReturnValue (true, bipolar ? 0.0 : (double) minimum, juce::ModifierKeys::altModifier);
    onValueChange = [this] { valueChangeAction(); };
}

Pot::~Pot() = default;

void Pot::valueChangeAction()
{
    if (writeValue)
        writeValue ((float) getValue());
}

juce::String Pot::readoutText() const
{
    if (valueText)
    {
        const auto t = valueText();
        if (t.isNotEmpty())
            return t;
    }
    return printedValue (getValue(), getMinimum(), getMaximum());
}

void Pot::mouseDown (const juce::MouseEvent& e)
{
    // Shift stretches the drag for the full range from 250 to 1250 pixels, five times finer. It is
    // read at the press, so changing it during a drag has no effect.
    setMouseDragSensitivity (e.mods.isShiftDown() ? 1250 : 250);
    // Called before the slider's own handling, which can already change the value, as the Alt
    // click does.
    if (onGrab)
        onGrab();
    juce::Slider::mouseDown (e);
}

void Pot::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (onRelease)
        onRelease();
}

void Pot::paint (juce::Graphics& g)
{
    const theme::PaintTimer timer ("pot.paint");
    // A rack shows a hundred pots and most repaints move none of them: each
    // picture is kept by everything it shows and copied back.
    const auto text = readoutText();
    const double proportion = valueToProportionOfLength (getValue());
    theme::PaintKey key;
    key.add (getWidth()).add (getHeight()).add (title).add (colour).add ((std::uint64_t) capColour).add (proportion).add (text);
    // Each flag has its own bit: live and modulated alone give 1 + 16 = 17. A new flag that is
    // drawn needs a bit here, or the old picture would be copied back.
    key.add ((int) live | (int) bipolar << 1 | (int) automated << 2 | (int) handTouched << 3 | (int) modulated << 4 | (int) agentMarked << 5);
    drawBaked (g, key.value, getLocalBounds(), 0, [&] (juce::Graphics& ig) { paintPicture (ig, (float) proportion, text); });
    theme::notePaintTime (timer);
}

void Pot::paintPicture (juce::Graphics& g, float proportion, const juce::String& text) const
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    juce::Rectangle<float> readout, name;
    float knobH = 0.0f;
    if (h >= 10.0f)
    {
        readout = { x + 2.0f, y + h - 10.0f + 0.5f, std::max (w - 4.0f, 0.0f), 9.0f };
        // At 60 high the readout takes the last 10, the name the 10 above and the knob 40. At 16
        // the name shrinks to 6 and the knob is gone.
        const float nameH = std::min (h - 10.0f, 10.0f);
        name = { x, y + h - 10.0f - nameH, w, nameH };
        knobH = std::max (h - 20.0f, 0.0f);
    }
    else
        readout = { x + 2.0f, y + 0.5f, std::max (w - 4.0f, 0.0f), std::max (h - 1.0f, 0.0f) };

    if (knobH > 0.0f)
        theme::drawKnob (g, { x + 1.5f, y + 1.5f, std::max (w - 3.0f, 0.0f), std::max (knobH - 3.0f, 0.0f) },
                         proportion, live ? 1.0f : 0.62f, colour, bipolar,
                         juce::Colour (capColour));
    // Each lamp has its own corner of the knob area, so all four can be lit at once.
    if (automated)
        theme::drawLitLed (g, theme::orange, x + w - 5.0f, y + 5.0f, 2.2f);
    if (handTouched)
        theme::drawLitLed (g, theme::lilac, x + 5.0f, y + 5.0f, 2.2f);
    if (modulated)
        theme::drawLitLed (g, juce::Colour (0xff5ee0ffu), x + 5.0f, y + knobH - 5.0f, 2.2f);
    if (agentMarked)
        theme::drawLitLed (g, theme::violet, x + w - 5.0f, y + knobH - 5.0f, 2.2f);

    if (! name.isEmpty())
        theme::drawEngravedText (g, name.toNearestInt(), theme::labelFont (7.0f), title.substring (0, 9).toUpperCase(),
                                 juce::Justification::centred, theme::textDim);

    theme::drawInsetScreen (g, readout, 3.0f);
    g.setColour (colour.brighter (0.25f));
    g.setFont (theme::monoOf (7.3f, juce::Font::bold));
    g.drawText (text.substring (0, 8), readout, juce::Justification::centred, false);
}
} // namespace factory
