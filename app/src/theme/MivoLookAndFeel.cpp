/*
 * Draws buttons, text boxes, labels, tooltips, menus, combo boxes, sliders and scrollbars in one
 * dark palette, and supplies the embedded typefaces. JUCE calls the overrides as it lays out and
 * paints components; for buttons, labels and combo boxes the component ID selects the style.
 * Several methods must agree on sizes: tooltip bounds with tooltip painting, popup item size with
 * item painting, and combo box painting with its text position. Painting goes back to front, and
 * each fill uses the colour or gradient last set on the Graphics.
 */
#include "theme/MivoLookAndFeel.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

using namespace theme;

namespace
{
juce::PathStrokeType roundStroke (float t)
{
    // Rounded end caps reach half the thickness past the path's end points, so a 1.6 px stroke
    // grows 0.8 px at each end.
    return juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// Fades a disabled control's whole drawing to 38 %.
struct DisabledFade
{
    // The layer opened here is closed by the destructor, so every early return in a caller still
    // balances it. Declare the object before the first drawing call: whatever is painted earlier
    // keeps full strength, and the whole layer is blended once, so overlapping shapes do not show
    // through each other.
    DisabledFade (juce::Graphics& gr, bool enabled) : g (gr), active (! enabled)
    {
        if (active)
            g.beginTransparencyLayer (0.38f);
    }
    ~DisabledFade()
    {
        if (active)
            g.endTransparencyLayer();
    }
    juce::Graphics& g;
    bool active;
};

juce::Rectangle<float> faceRect (const juce::Component& c)
{
    // A 1 px margin is left on each side: an 80 x 24 button gets a 78 x 22 face at (1, 1). The
    // button styles in drawButtonBackground all start from this rectangle.
    return { 1.0f, 1.0f, nonNegative ((float) c.getWidth() - 2.0f), nonNegative ((float) c.getHeight() - 2.0f) };
}

// These two groups are consulted by both the background and the text methods, so an ID added here
// changes the face, the text colour, the weight and the starting text size together.
bool isJewelStyle (const juce::String& id) { return id == "mute" || id == "solo"; }
bool isLitStyle (const juce::String& id) { return id == "primary" || id == "danger" || id == "confirm"; }

void drawGlyph (juce::Graphics& g, const juce::String& name, float gx, float gy)
{
    // Glyphs are plotted in a box of about 12 x 12 units whose top left is (gx, gy), in whatever
    // colour the caller has set. A name that matches no branch draws nothing.
    auto P = [gx, gy] (float x, float y) { return juce::Point<float> (gx + x, gy + y); };
    if (name == "folder")
    {
        juce::Path p;
        p.startNewSubPath (P (0, 3));
        p.lineTo (P (0, 10.5f));
        p.lineTo (P (12, 10.5f));
        p.lineTo (P (12, 4.5f));
        p.lineTo (P (7, 4.5f));
        p.lineTo (P (5, 3));
        p.closeSubPath();
        g.strokePath (p, roundStroke (1.6f));
    }
    else if (name == "wave")
    {
        for (int i = 0; i < 3; ++i)
        {
            // The bars are 4, 7 and 10 px high and share a bottom edge at gy + 11, so their tops
            // climb from 7 to 4 to 1.
            const float bh = 3.0f * (float) i + 4.0f;
            g.fillRoundedRectangle (gx + 1.0f + 4.0f * (float) i, gy + 11.0f - bh, 2.4f, bh, 1.2f);
        }
    }
    else if (name == "plus")
    {
        g.fillRoundedRectangle (gx + 5.1f, gy + 1.0f, 1.8f, 10.0f, 0.9f);
        g.fillRoundedRectangle (gx + 1.0f, gy + 5.1f, 10.0f, 1.8f, 0.9f);
    }
    else if (name == "out")
    {
        juce::Path arrow;
        arrow.startNewSubPath (P (6, 8));
        arrow.lineTo (P (6, 1));
        // Starting a second sub-path lifts the pen, so the shaft and the arrow head are stroked
        // together without a line joining them.
        arrow.startNewSubPath (P (2.8f, 4));
        arrow.lineTo (P (6, 0.8f));
        arrow.lineTo (P (9.2f, 4));
        g.strokePath (arrow, roundStroke (1.6f));
        juce::Path tray;
        tray.startNewSubPath (P (0, 7.5f));
        tray.lineTo (P (0, 12));
        tray.lineTo (P (12, 12));
        tray.lineTo (P (12, 7.5f));
        g.strokePath (tray, roundStroke (1.36f));
    }
    else if (name == "plug")
    {
        g.fillEllipse (gx, gy + 7.8f, 4.2f, 4.2f);
        g.fillEllipse (gx + 7.8f, gy, 4.2f, 4.2f);
        juce::Path p;
        p.startNewSubPath (P (3.4f, 8.8f));
        p.lineTo (P (8.6f, 3.2f));
        g.strokePath (p, roundStroke (1.6f));
    }
    else if (name == "clock")
    {
        g.drawEllipse (gx + 0.8f, gy + 0.8f, 10.4f, 10.4f, 1.6f);
        juce::Path p;
        p.startNewSubPath (P (6, 2.6f));
        p.lineTo (P (6, 6));
        p.lineTo (P (8.5f, 7.5f));
        g.strokePath (p, roundStroke (1.44f));
    }
    else if (name == "spark")
    {
        juce::Path p;
        p.startNewSubPath (P (6, 0));
        // Each side runs from one tip to the next with its control point close to the centre at
        // (6, 6), which pulls the curve inwards and leaves a four-pointed star.
        p.quadraticTo (P (7.08f, 4.92f), P (12, 6));
        p.quadraticTo (P (7.08f, 7.08f), P (6, 12));
        p.quadraticTo (P (4.92f, 7.08f), P (0, 6));
        p.quadraticTo (P (4.92f, 4.92f), P (6, 0));
        p.closeSubPath();
        g.fillPath (p);
    }
}

juce::TextLayout tooltipLayout (const juce::String& text)
{
    // getTooltipBounds and drawTooltip both build their layout here, so the wrapping at 300 px
    // that was measured is the wrapping that is painted. Changing the font or width for one of
    // them alone would make the text miss its box.
    juce::AttributedString s;
    s.append (text, fontOf (12.0f), theme::text.withAlpha (0.95f));
    juce::TextLayout layout;
    layout.createLayout (s, 300.0f);
    return layout;
}

void chevron (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float t)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    p.lineTo (c);
    g.strokePath (p, roundStroke (t));
}
} // namespace

MivoLookAndFeel::MivoLookAndFeel()
{
    // These are defaults that a component's own colour overrides, and they take effect where code
    // asks for them through findColour, as the button text and slider fill do. Other painters
    // below use the palette directly: drawScrollbar fills with base8 and the combo box and text
    // editor backgrounds with base0, so changing their ids here does not change those drawings.
    setColour (juce::ResizableWindow::backgroundColourId, base1);
    setColour (juce::TextButton::buttonColourId, base4);
    setColour (juce::TextButton::buttonOnColourId, accent.withAlpha (0.25f));
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, text);
    setColour (juce::TextEditor::backgroundColourId, base4);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::outlineColourId, base7);
    setColour (juce::TextEditor::focusedOutlineColourId, accent.withAlpha (0.6f));
    setColour (juce::Label::textColourId, textDim);
    setColour (juce::Slider::trackColourId, accent.withAlpha (0.5f));
    setColour (juce::Slider::backgroundColourId, base6);
    setColour (juce::Slider::thumbColourId, text);
    setColour (juce::PopupMenu::backgroundColourId, base5);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha (0.25f));
    setColour (juce::ComboBox::backgroundColourId, base4);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::outlineColourId, base7);
    setColour (juce::ComboBox::arrowColourId, textDim);
    setColour (juce::ScrollBar::thumbColourId, base8);
    setColour (juce::ScrollBar::trackColourId, base0);
    setColour (juce::TooltipWindow::backgroundColourId, base5);
    setColour (juce::TooltipWindow::textColourId, text);
    setColour (juce::TooltipWindow::outlineColourId, base7);
}

MivoLookAndFeel::~MivoLookAndFeel() = default;

juce::Typeface::Ptr MivoLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto sansRegular = embeddedTypeface (EmbeddedFace::sansRegular);
    const auto sansBold = embeddedTypeface (EmbeddedFace::sansBold);
    const auto monoRegular = embeddedTypeface (EmbeddedFace::monoRegular);
    const auto monoBold = embeddedTypeface (EmbeddedFace::monoBold);

    const auto name = font.getTypefaceName();
    // The monospaced test comes first and accepts any name containing "mono", in either case. A
    // missing bold face falls back to the regular one.
    if (name == juce::Font::getDefaultMonospacedFontName() || name.containsIgnoreCase ("mono"))
        return font.isBold() && monoBold != nullptr ? monoBold : monoRegular;
    // JUCE's default sans and serif names are placeholders rather than real families; both map to
    // the embedded sans face here. Remaining names go to the base class.
    if (name == juce::Font::getDefaultSansSerifFontName() || name == juce::Font::getDefaultSerifFontName())
        return font.isBold() && sansBold != nullptr ? sansBold : sansRegular;
    return juce::LookAndFeel::getTypefaceForFont (font);
}

void MivoLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                     bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    g.setColour (over || down ? accent.withAlpha (0.55f) : base8);
    if (vertical)
        g.fillRoundedRectangle ((float) x + (float) width / 2.0f - 3.0f, (float) thumbStart, 6.0f, (float) thumbSize, 3.0f);
    else
        g.fillRoundedRectangle ((float) thumbStart, (float) y + (float) height / 2.0f - 3.0f, (float) thumbSize, 6.0f, 3.0f);
}

//==============================================================================
void MivoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
{
    // Each ID branch below returns, so the plain face at the end serves the IDs that matched
    // nothing. A new style needs its own return, and usually a matching branch in drawButtonText.
    DisabledFade fade (g, button.isEnabled());
    const auto id = button.getComponentID();
    const auto r = faceRect (button);
    const bool on = button.getToggleState();

    if (isJewelStyle (id))
    {
        const auto c = id == "mute" ? juce::Colour (0xfff0a35cu) : green;
        // The dome needs a square, so the shorter side is used and centred. A 30 x 22 button has a
        // 28 x 20 face, giving s = 20, left = 5 and a centre of (15, 11), with a dome radius of
        // 9.5.
        const float s = std::min (r.getWidth(), r.getHeight());
        const float left = r.getX() + (r.getWidth() - s) / 2.0f, top = r.getY() + (r.getHeight() - s) / 2.0f;
        const float cx = left + s / 2.0f, cy = top + s / 2.0f;
        if (on)
        {
            g.setColour (c.withAlpha (0.3f));
            g.fillEllipse (left - 2.5f, top - 2.5f, s + 5.0f, s + 5.0f);
            // The pressed state is passed as the sprite's flat flag, so holding the key flattens
            // the dome in both the lit and the unlit state.
            drawDomeSprite (g, down, highlighted ? c.brighter (0.15f) : c, true, cx, cy, s / 2.0f - 0.5f, 1.0f);
        }
        else
            drawDomeSprite (g, down, juce::Colour (highlighted ? 0xff3a4150u : 0xff2b303cu), false, cx, cy,
                            s / 2.0f - 0.5f, 1.0f);
        return;
    }

    if (id == "keycap")
    {
        if (on)
            drawLitButton (g, accent, highlighted, r, 5.5f, 0.0f);
        else
            drawButtonBase (g, highlighted, down, down ? r.translated (0.0f, 0.6f) : r, 5.5f);
        return;
    }

    if (id == "row" || id == "rowdanger")
    {
        // An idle row paints no background, so what lies beneath it shows through.
        if (! down && ! highlighted)
            return;
        const auto c = id == "rowdanger" ? pink : juce::Colours::white;
        // A pressed row has the same strength in both styles; under the pointer the danger row
        // uses 0.08 rather than 0.05.
        const float a = down ? 0.09f : (id == "rowdanger" ? 0.08f : 0.05f);
        g.setColour (c.withAlpha (a));
        g.fillRoundedRectangle (r, 8.0f);
        return;
    }

    if (id == "segment")
    {
        if (on)
        {
            // The face is base5 moved 24 % of the way towards the accent, or 30 % under the
            // pointer, then lightened at the top and darkened at the bottom. The plain lit button
            // uses the same mix.
            const auto C = base5.interpolatedWith (accent, highlighted ? 0.3f : 0.24f);
            g.setGradientFill (juce::ColourGradient (C.brighter (0.12f), r.getX(), r.getY(), C.darker (0.06f), r.getX(),
                                                     r.getBottom(), false));
            g.fillRoundedRectangle (r, 6.0f);
            g.setGradientFill (glowGradient (r.getPosition(), r.getWidth(), 0.9f));
            g.fillRoundedRectangle (r.getX() + 3.0f, r.getY() + 0.8f, nonNegative (r.getWidth() - 6.0f), 1.8f, 0.9f);
            g.setColour (accent.withAlpha (0.3f));
            g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, nonNegative (r.getWidth() - 1.0f), nonNegative (r.getHeight() - 1.0f),
                                    6.0f, 1.0f);
        }
        else if (down || highlighted)
        {
            // Reached when the segment is not selected; an unselected idle segment paints nothing.
            g.setColour (juce::Colours::white.withAlpha (down ? 0.07f : 0.045f));
            g.fillRoundedRectangle (r, 6.0f);
        }
        return;
    }

    if (isLitStyle (id))
    {
        const auto c = id == "danger" ? pink : (id == "confirm" ? green : accent);
        // Pressing lowers the top edge by 1 px and shortens the face by as much, so the bottom
        // edge stays put: a 22 px face from y = 1 becomes 21 px from y = 2, and both end at 23.
        const auto f = down ? juce::Rectangle<float> (r.getX(), r.getY() + 1.0f, r.getWidth(), nonNegative (r.getHeight() - 1.0f)) : r;
        // Drawn before the face so that the fill covers whatever part of the outline falls inside
        // it.
        drawOutline (g, id == "primary" ? violet : c, f, 7.0f, 2.5f);
        if (id == "primary")
            g.setGradientFill (glowGradient (f.getPosition(), f.getWidth(), highlighted ? 1.0f : 0.92f));
        else
            g.setColour (highlighted ? c.brighter (0.12f) : c);
        g.fillRoundedRectangle (f, 7.0f);
        // The sheen fades from 22 % white at the top to nothing at 55 % of the height. Below that
        // point the gradient holds its transparent end colour, so the whole face can be filled
        // without a visible edge.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), f.getX(), f.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), f.getX(),
                                                 f.getY() + 0.55f * f.getHeight(), false));
        g.fillRoundedRectangle (f, 7.0f);
        return;
    }

    // Plain face (also the "glyph:" buttons).
    if (on)
    {
        drawOutline (g, accent, r, 7.0f, 1.5f);
        const auto C = base5.interpolatedWith (accent, highlighted ? 0.3f : 0.24f);
        // The shadow is the same shape 1.2 px lower; the face painted next covers the rest and
        // leaves a thin dark edge along the bottom.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (r.getX(), r.getY() + 1.2f, r.getWidth(), r.getHeight(), 7.0f);
        g.setGradientFill (juce::ColourGradient (C.brighter (0.12f), r.getX(), r.getY(), C.darker (0.1f), r.getX(),
                                                 r.getBottom(), false));
        g.fillRoundedRectangle (r, 7.0f);
        g.setGradientFill (glowGradient (r.getPosition(), r.getWidth(), 0.9f));
        g.fillRoundedRectangle (r.getX() + 3.0f, r.getY() + 0.5f, nonNegative (r.getWidth() - 6.0f), 2.0f, 1.0f);
        g.setColour (accent.withAlpha (0.4f));
        g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, nonNegative (r.getWidth() - 1.0f), nonNegative (r.getHeight() - 1.0f),
                                7.0f, 1.0f);
        return;
    }
    drawButtonBase (g, highlighted, down, r, 7.0f);
    // The focus ring appears on an unlit plain button that is neither hovered nor pressed; the lit
    // face has already returned. Passing true also counts focus held by a child component.
    if (! highlighted && ! down && button.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, nonNegative (r.getWidth() - 2.0f), nonNegative (r.getHeight() - 2.0f),
                                7.0f, 1.2f);
    }
}

float MivoLookAndFeel::fittedTextHeight (const juce::String& text, bool bold, float h0, float rectWidth)
{
    const int style = bold ? juce::Font::bold : juce::Font::plain;
    // The height drops in 0.5 steps until the text fits, and is measured at no less than 9.
    // Starting from 13 with text that never fits, it goes down to 8.5, where the next step would
    // reach 8 and ends the loop; the result is then raised to 9. At that floor the caller's
    // drawText shortens the text with an ellipsis.
    float height = h0;
    for (;;)
    {
        if (textWidth (fontOf (std::max (height, 9.0f), style), text) <= rectWidth)
            break;
        const float lowered = height - 0.5f;
        if (lowered <= 8.0f)
            break;
        height = lowered;
    }
    return height <= 9.0f ? 9.0f : height;
}

void MivoLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    DisabledFade fade (g, button.isEnabled());
    // The branches mirror the IDs of drawButtonBackground. The lit, jewel and plain styles share
    // the fitted text at the end, while keycaps, rows, segments and glyph buttons use fixed font
    // sizes.
    const auto id = button.getComponentID();
    const auto t = button.getButtonText();
    const bool on = button.getToggleState();
    const auto local = button.getLocalBounds();

    if (id == "keycap")
    {
        g.setColour (text.withAlpha (on ? 1.0f : 0.88f));
        g.setFont (monoFont (9.5f));
        g.drawText (t, local, juce::Justification::centred, true);
        return;
    }
    if (id == "row" || id == "rowdanger")
    {
        g.setColour (id == "rowdanger" ? pink.brighter (0.18f) : text.withAlpha (0.92f));
        g.setFont (uiFont (12.0f));
        // The text keeps 42 px free on the left and 26 px on the right, so a 200 px row leaves it
        // 132 px.
        g.drawText (t, local.withTrimmedLeft (42).withTrimmedRight (26), juce::Justification::centredLeft, true);
        return;
    }
    if (id == "segment")
    {
        g.setColour (on ? text : textDim.brighter (0.1f));
        g.setFont (labelFont (8.0f));
        g.drawText (t, local, juce::Justification::centred, true);
        return;
    }
    if (id.startsWith ("glyph:"))
    {
        const auto name = id.fromFirstOccurrenceOf ("glyph:", false, false);
        const auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
        const auto font = uiFont (12.5f);
        const float tw = textWidth (font, t);
        const auto b = local.toFloat();
        // Glyph and text are centred as one group, with 18 px set aside for the glyph and its gap.
        // With a 100 px button and 40 px of text the group is 58 px wide, so the glyph's box
        // starts at 21 and the text at 39.
        const float gx0 = b.getX() + b.getWidth() / 2.0f - (tw + 18.0f) / 2.0f;
        const float gy0 = b.getY() + b.getHeight() / 2.0f - 6.5f;
        g.setColour (colour.withAlpha (0.85f));
        drawGlyph (g, name, gx0 + 0.5f, gy0 + 0.5f);
        g.setColour (colour);
        g.setFont (font);
        // The 3 px beyond the measured width absorb the rounding to whole pixels, which could
        // otherwise bring on an ellipsis.
        g.drawText (t, juce::Rectangle<int> (juce::roundToInt (gx0 + 18.0f), juce::roundToInt (b.getY()),
                                             juce::roundToInt (tw + 3.0f), juce::roundToInt (b.getHeight())),
                    juce::Justification::centredLeft, true);
        return;
    }

    // Fitted text.
    juce::Colour colour;
    // Lit faces are bright, so their text takes the dark base0; a jewel does so just while it is
    // on. Plain buttons take the colour set on the button or the look and feel's default.
    if (isLitStyle (id))
        colour = base0;
    else if (isJewelStyle (id))
        colour = on ? base0 : textFaint.brighter (0.15f);
    else
        colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    const bool bold = isLitStyle (id) || isJewelStyle (id);
    const float h0 = isLitStyle (id) ? 13.5f : (isJewelStyle (id) ? 9.5f : 13.0f);
    // Jewel letters may use the full width, as the round keys are small. Other buttons give up 4
    // px on each side, and the clamp keeps the width at zero when the button is narrower than 8
    // px.
    const auto rect = isJewelStyle (id) ? local
                                         : juce::Rectangle<int> (local.getX() + 4, local.getY(),
                                                                 juce::jmax (0, local.getWidth() - 8), local.getHeight());
    const float height = fittedTextHeight (t, bold, h0, (float) rect.getWidth());
    g.setColour (colour);
    g.setFont (fontOf (height, bold ? juce::Font::bold : juce::Font::plain));
    g.drawText (t, rect, juce::Justification::centred, true);
}

//==============================================================================
void MivoLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    const juce::Rectangle<float> r (1.0f, 1.0f, nonNegative ((float) width - 2.0f), nonNegative ((float) height - 2.0f));
    g.setColour (base0);
    g.fillRoundedRectangle (r, 9.0f);
    // An inner shadow runs from 35 % black at y = 1 to clear at y = 8 and stays clear below, so a
    // tall editor is darkened along its top edge alone.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 1.0f, 1.0f,
                                             juce::Colours::black.withAlpha (0.0f), 1.0f, 8.0f, false));
    g.fillRoundedRectangle (r, 9.0f);
}

void MivoLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const float w = (float) width, h = (float) height;
    if (editor.hasKeyboardFocus (true))
    {
        // The focus outline goes down first; the colour set after it is then used by the thin
        // border shared with the unfocused state.
        drawOutline (g, accent, { 1.0f, 1.0f, nonNegative (w - 2.0f), nonNegative (h - 2.0f) }, 9.0f, 2.5f);
        g.setColour (accent.withAlpha (0.7f));
    }
    else
        g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawRoundedRectangle (1.5f, 1.5f, nonNegative (w - 3.0f), nonNegative (h - 3.0f), 9.0f, 1.2f);
}

//==============================================================================
MivoLookAndFeel::SevenSegAreas MivoLookAndFeel::sevenSegAreas (int width, int height)
{
    SevenSegAreas a;
    a.box = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (1.0f);
    const auto r = a.box;
    // The unit caption gets its space first, up to 22 px, and the digits take the rest. A 100 x 30
    // label has a 98 x 28 box, so B is 82, the digits span 9 to 69 and the unit 69 to 91. At 30 px
    // wide B is 12, which all goes to the unit; with B at zero or less both widths are zero.
    const float B = r.getWidth() - 16.0f;
    const float unitW = B > 0.0f ? std::min (B, 22.0f) : 0.0f;
    const float digitsW = B > 0.0f ? B - unitW : 0.0f;
    const float tx = r.getX() + 8.0f, ty = r.getY() + 5.0f, th = r.getHeight() - 10.0f;
    a.digits = { tx, ty, digitsW, th };
    a.unit = { juce::roundToInt (tx + digitsW), juce::roundToInt (ty), juce::roundToInt (unitW), juce::roundToInt (th) };
    return a;
}

void MivoLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Labels without this ID keep JUCE's normal drawing. For the display style the label's text
    // supplies the digits and its component name supplies the small unit caption.
    if (label.getComponentID() != "sevenseg")
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }
    const auto a = sevenSegAreas (label.getWidth(), label.getHeight());
    const auto r = a.box;
    g.setColour (base0);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (accent.withAlpha (0.1f));
    g.fillRoundedRectangle (r.getX() + 2.0f, r.getY() + 2.0f, nonNegative (r.getWidth() - 4.0f), nonNegative (r.getHeight() - 4.0f), 4.5f);
    g.setColour (base7);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
    // While the label is being edited its text editor shows the value, so the digits are left out
    // and the empty display remains as the backdrop.
    if (label.isBeingEdited())
        return;
    drawSevenSegment (g, label.getText(), accent.brighter (0.35f), a.digits);
    g.setColour (textFaint);
    g.setFont (fontOf (7.0f, juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText (label.getName(), a.unit, juce::Justification::bottomLeft, true);
}

//==============================================================================
juce::Rectangle<int> MivoLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText);
    const int tw = (int) std::ceil (layout.getWidth());
    const int th = (int) std::ceil (layout.getHeight());
    // The tip opens towards the roomier side of the parent. With a parent from 0 to 1000, a
    // pointer at 800 and text 100 px wide, x is 664 and the 124 px box ends at 788, 12 px short of
    // the pointer. Left of the middle it starts 18 px to the right instead.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (tw + 36) : screenPos.x + 18;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (th + 23) : screenPos.y + 22;
    // The extra 24 and 15 px are the padding that drawTooltip takes off again, so the two methods
    // must change together. The last call pulls the box back inside the parent.
    return juce::Rectangle<int> (x, y, tw + 24, th + 15).constrainedWithin (parentArea);
}

void MivoLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    const float W = (float) width - 2.0f, H = (float) height - 2.0f;
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    g.fillRoundedRectangle (0.0f, 1.5f, nonNegative (W + 2.0f), nonNegative (H + 2.0f), 9.0f);
    g.setGradientFill (juce::ColourGradient (base5.brighter (0.07f), 1.0f, 1.0f, base5.darker (0.05f), 1.0f, 1.0f + H, false));
    g.fillRoundedRectangle (1.0f, 1.0f, nonNegative (W), nonNegative (H), 8.0f);
    g.setGradientFill (juce::ColourGradient (accent.withMultipliedAlpha (0.6f), 1.0f, 1.5f, violet.withMultipliedAlpha (0.6f),
                                             1.0f + W, 1.5f, false));
    g.fillRoundedRectangle (5.0f, 1.5f, nonNegative (W - 8.0f), 1.6f, 0.8f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (1.5f, 1.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f), 8.0f, 1.0f);
    // W - 22 is the full width less 24, and H - 13 the full height less 15, which gives back the
    // text size measured in getTooltipBounds.
    tooltipLayout (tip).draw (g, { 12.0f, 7.5f, nonNegative (W - 22.0f), nonNegative (H - 13.0f) });
}

//==============================================================================
void MivoLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const float W = (float) width - 2.0f, H = (float) height - 2.0f;
    // The whole window is filled first because the rounded panel does not reach its corners, which
    // would otherwise be left unpainted.
    g.fillAll (juce::Colour (0xff07080du));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (1.0f, 3.5f, nonNegative (W), nonNegative (H), 10.0f);
    drawPanelSurface (g, base5, { 1.0f, 1.0f, nonNegative (W), nonNegative (H) }, 10.0f);
    {
        // The clip keeps the fine lines and the top sheen within the rounded panel. It is limited
        // to this block because the outer border drawn afterwards lies at 0.5 px, outside the
        // clipped shape.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (1.0f, 1.0f, nonNegative (W), nonNegative (H), 10.0f);
        g.reduceClipRegion (clip);
        if (height > 4)
        {
            g.setColour (juce::Colours::white.withAlpha (0.012f));
            for (int row = 4; row < height; row += 3)
                drawHLine (g, (float) row, 3.0f, (float) width - 3.0f);
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f,
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, 14.0f, false));
        g.fillRect (0.0f, 0.0f, (float) width, 14.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.085f));
    g.drawRoundedRectangle (1.5f, 1.5f, nonNegative ((float) width - 3.0f), nonNegative ((float) height - 3.0f), 10.0f, 1.0f);
    g.setColour (accent.withAlpha (0.1f));
    g.drawRoundedRectangle (0.5f, 0.5f, nonNegative ((float) width - 1.0f), nonNegative ((float) height - 1.0f), 10.5f, 1.0f);
}

MivoLookAndFeel::MenuItemText MivoLookAndFeel::splitMenuItemText (const juce::String& text)
{
    // The text splits at the first separator of five characters: "Cut  -  Removes it" has it at 3,
    // so the name is "Cut" and the detail starts at 8. A separator at the very start does not
    // count, which keeps the name from being empty, and further separators stay in the detail.
    const int at = text.indexOf ("  -  ");
    if (at > 0)
        return { text.substring (0, at), text.substring (at + 5).trim() };
    return { text, {} };
}

void MivoLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& itemText, const juce::String& shortcut,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    const juce::Rectangle<float> r ((float) area.getX() + 4.0f, (float) area.getY() + 1.0f,
                                    (float) area.getWidth() - 8.0f, (float) area.getHeight() - 2.0f);
    // Rows are handled in the order separator, colour swatch, ordinary item. The first two return
    // early, so their ticks, icons and shortcuts never reach the code for ordinary items.
    const float cy = r.getY() + r.getHeight() / 2.0f;

    if (isSeparator)
    {
        g.setColour (base7);
        drawHLine (g, (float) (int) cy, r.getX() + 6.0f, r.getRight() - 6.0f);
        return;
    }

    // A colour with a blank caption turns the whole row into a swatch; a colour with a caption
    // just tints the text further down. A blank row without a colour is drawn as an ordinary item.
    if (textColour != nullptr && itemText.trim().isEmpty())
    {
        const auto c = *textColour;
        const float sw = r.getWidth() - 16.0f, sh = r.getHeight() - 6.0f;
        // The swatch is inset 12 px at the sides and 4 px at top and bottom, so the 20 px row from
        // getIdealPopupMenuItemSize shows a 12 px high swatch. Its highlight band is 34 % of that,
        // 4.08 px, and at least 2 px.
        const juce::Rectangle<float> s ((float) area.getX() + 12.0f, (float) area.getY() + 4.0f, nonNegative (sw), nonNegative (sh));
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (s.getX() - 1.0f, s.getY() - 1.0f, nonNegative (sw + 2.0f), nonNegative (sh + 2.0f), 6.0f);
        g.setGradientFill (juce::ColourGradient (c.brighter (0.15f), s.getX(), s.getY(), c.darker (0.1f), s.getX(),
                                                 s.getY() + sh, false));
        g.fillRoundedRectangle (s, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.28f));
        g.fillRoundedRectangle (s.withHeight (0.34f * sh > 2.0f ? 0.34f * sh : 2.0f), 5.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawRoundedRectangle (s, 5.0f, 1.0f);
        // A ticked swatch gets a stronger, thicker ring than one under the pointer, and the tick
        // wins when both apply.
        if (isTicked || isHighlighted)
        {
            g.setColour (juce::Colours::white.withAlpha (isTicked ? 0.95f : 0.75f));
            g.drawRoundedRectangle (s.getX() - 1.5f, s.getY() - 1.5f, sw + 3.0f, sh + 3.0f, 6.5f, isTicked ? 1.6f : 1.2f);
        }
        return;
    }

    // A disabled item under the pointer gets neither the bar nor the bold text.
    if (isHighlighted && isActive)
    {
        g.setGradientFill (juce::ColourGradient (accent.withMultipliedAlpha (0.26f), r.getX(), r.getY(),
                                                 violet.withMultipliedAlpha (0.26f), r.getRight(), r.getY(), false));
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        drawHLine (g, (float) (int) (r.getY() + 1.0f), r.getX() + 6.0f, r.getRight() - 6.0f);
        g.setColour (accent.withAlpha (0.85f));
        g.fillRoundedRectangle (r.getX() + 1.0f, r.getY() + 3.5f, 2.5f, nonNegative (r.getHeight() - 7.0f), 1.2f);
    }

    juce::Colour colour;
    bool bold = false;
    if (isHighlighted && isActive)
    {
        colour = textColour != nullptr ? *textColour : text;
        bold = true;
    }
    else if (isActive)
        colour = textColour != nullptr ? *textColour : textDim;
    else
        colour = textFaint;
    const auto font = fontOf (13.0f, bold ? juce::Font::bold : juce::Font::plain);

    // A tick pushes the text 9 px to the right, to r.x + 21, which clears the mark ending at r.x +
    // 12.6. The right limit does not move, so the available width shrinks by the same amount.
    float left = r.getX() + 12.0f + (isTicked ? 9.0f : 0.0f);
    const float right = r.getX() + 12.0f + (r.getWidth() - 24.0f);
    float avail = right - left;

    if (isTicked)
    {
        juce::Path tick;
        tick.startNewSubPath (r.getX() + 5.5f, cy + 0.2f);
        tick.lineTo (r.getX() + 8.0f, cy + 2.8f);
        tick.lineTo (r.getX() + 12.6f, cy - 2.8f);
        g.setColour (violet);
        g.strokePath (tick, roundStroke (1.7f));
    }

    const auto parts = splitMenuItemText (itemText);

    if (icon != nullptr)
    {
        icon->drawWithin (g, { left, cy - 6.5f, 13.0f, 13.0f }, juce::RectanglePlacement::centred, isActive ? 0.85f : 0.4f);
        // The 13 px icon and a 6 px gap come off the front; avail shrinks with left so that the
        // text still ends at the same right edge.
        left += 19.0f;
        avail = nonNegative (avail - 19.0f);
    }

    g.setColour (colour);
    g.setFont (font);
    g.drawText (parts.name, juce::Rectangle<int> (juce::roundToInt (left), juce::roundToInt (r.getY()),
                                                  juce::roundToInt (avail), juce::roundToInt (r.getHeight())),
                juce::Justification::centredLeft, true);

    if (parts.detail.isNotEmpty())
    {
        const float nameW = textWidth (font, parts.name);
        const float dx = left + nameW + 10.0f;
        const float k = shortcut.isNotEmpty() ? textWidth (monoFont (9.5f), shortcut) + 18.0f : 0.0f;
        // The detail gets what is left after the name, a 10 px gap, the submenu arrow and the
        // shortcut. With left = 20, avail = 200 and a 60 px name, dx is 90 and room is 130 - 2 =
        // 128; a shortcut measuring 20 px takes another 38 and leaves 90. At 30 px or less the
        // detail is dropped, as a few clipped letters would tell nothing.
        const float room = nonNegative (left + avail - dx) - ((hasSubMenu ? 14.0f : 2.0f) + k);
        if (room > 30.0f)
        {
            g.setColour (isActive ? textFaint : textFaint.withAlpha (0.55f));
            g.setFont (uiFont (11.5f));
            g.drawText (parts.detail, juce::Rectangle<int> (juce::roundToInt (dx), juce::roundToInt (r.getY()),
                                                            juce::roundToInt (room), juce::roundToInt (r.getHeight())),
                        juce::Justification::centredLeft, true);
        }
    }

    if (shortcut.isNotEmpty())
    {
        const auto kf = monoFont (9.5f);
        // The shortcut's cap is its text plus 10 px and sits against the right edge. The detail
        // above reserves the text plus 18, which keeps 8 px between them, so both numbers must be
        // changed together.
        const float kw = textWidth (kf, shortcut) + 10.0f;
        const float kx = right - kw, ky = cy - 8.0f;
        g.setColour (base0.withAlpha (0.85f));
        g.fillRoundedRectangle (kx, ky, kw, 16.0f, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (kx + 0.5f, ky + 0.5f, nonNegative (kw - 1.0f), 15.0f, 4.0f, 1.0f);
        g.setColour (textDim);
        g.setFont (kf);
        g.drawText (shortcut, juce::Rectangle<int> (juce::roundToInt (kx), juce::roundToInt (ky), juce::roundToInt (kw), 16),
                    juce::Justification::centred, true);
    }

    if (hasSubMenu)
    {
        juce::Path arrow;
        arrow.addTriangle (right - 6.0f, cy - 3.5f, right - 6.0f, cy + 3.5f, right - 1.0f, cy);
        g.setColour (isHighlighted ? text : textDim);
        g.fillPath (arrow);
    }
}

void MivoLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    const float L = (float) area.getX() + 10.0f, T = (float) area.getY(), H = (float) area.getHeight();
    const float W = (float) area.getWidth() - 20.0f;
    g.setColour (accent.withAlpha (0.85f));
    g.fillRoundedRectangle (L - 2.0f, T + H / 2.0f - 4.0f, 3.0f, 8.0f, 1.5f);
    g.setColour (textFaint.brighter (0.15f));
    g.setFont (fontOf (9.0f, juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText (sectionName.toUpperCase(), juce::Rectangle<int> (juce::roundToInt (L + 8.0f), juce::roundToInt (T),
                                                                juce::roundToInt (W - 8.0f), juce::roundToInt (H)),
                juce::Justification::centredLeft, true);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // The rule lies on the last pixel row of the header: an area from y = 10 with height 20 gets
    // its line at 29.
    drawHLine (g, (float) ((int) (T + H) - 1), L, L + W);
}

void MivoLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // The base class fills in both sizes first, and the changes below build on them. Separators
    // keep the base values.
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardHeight, idealWidth, idealHeight);
    if (isSeparator)
        return;
    if (text.trim().isNotEmpty())
    {
        idealHeight = juce::jmax (idealHeight, 24);
        idealWidth += 14;
    }
    else
    {
        // A blank caption is treated as a colour swatch, matching the test in drawPopupMenuItem: a
        // fixed 20 px height and at least 150 px of width, since there is no text to give the row
        // a size.
        idealHeight = 20;
        idealWidth = juce::jmax (idealWidth, 150);
    }
}

void MivoLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    // A bar less than 600 px wide paints no background of its own, so what lies behind it stays
    // visible.
    if (width <= 599)
        return;
    g.setGradientFill (juce::ColourGradient (base2.brighter (0.035f), 0.0f, 0.0f, base2, 0.0f, (float) height, false));
    g.fillRect (0, 0, width, height);
    g.setColour (base7.withAlpha (0.7f));
    drawHLine (g, (float) (height - 1), 0.0f, (float) width);
}

juce::Font MivoLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) { return fontOf (13.0f); }

void MivoLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                       bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent&)
{
    const float W = (float) width - 4.0f, H = (float) height - 6.0f;
    // An open menu takes precedence over the pointer being on the item. Each branch ends by
    // setting the text colour, which the drawText at the end relies on; a new branch has to do the
    // same.
    if (isMenuOpen)
    {
        g.setGradientFill (juce::ColourGradient (accent.withMultipliedAlpha (0.24f), 2.0f, 3.0f,
                                                 violet.withMultipliedAlpha (0.24f), W + 2.0f, 3.0f, false));
        g.fillRoundedRectangle (2.0f, 3.0f, nonNegative (W), nonNegative (H), 5.0f);
        g.setColour (accent.withAlpha (0.45f));
        g.drawRoundedRectangle (2.5f, 3.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f), 5.0f, 1.0f);
        g.setColour (text);
    }
    else if (isMouseOverItem)
    {
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRoundedRectangle (2.0f, 3.0f, nonNegative (W), nonNegative (H), 5.0f);
        g.setColour (text.withAlpha (0.9f));
    }
    else
        g.setColour (textDim);
    g.setFont (fontOf (13.0f));
    g.drawText (itemText, 0, 0, width, height, juce::Justification::centred, true);
}

int MivoLookAndFeel::getPopupMenuBorderSize() { return 7; }

//==============================================================================
void MivoLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const float W = (float) width - 2.0f, H = (float) height - 2.0f;
    const float w = (float) width, h = (float) height;
    const auto id = box.getComponentID();

    // These two IDs get a pill with a status dot. Other combo boxes get the plain field, whose
    // border alone reacts to keyboard focus.
    if (id != "genre" && id != "snapjewel")
    {
        g.setColour (base0.withAlpha (0.55f));
        g.fillRoundedRectangle (1.0f, 1.0f, nonNegative (W), nonNegative (H), 7.0f);
        g.setColour (box.hasKeyboardFocus (true) ? accent.withAlpha (0.55f) : juce::Colours::white.withAlpha (0.075f));
        g.drawRoundedRectangle (1.5f, 1.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f), 7.0f, 1.0f);
        g.setColour (accent);
        chevron (g, { w - 18.0f, h / 2.0f - 2.0f }, { w - 14.0f, h / 2.0f + 2.5f }, { w - 10.0f, h / 2.0f - 2.0f }, 1.8f);
        return;
    }

    const int sel = box.getSelectedId();
    // Quiet means a grey dot and a faint arrow. A genre box is quiet at id 1, a snapjewel box at 1
    // or below, which takes in the 0 that JUCE reports when nothing is selected. Reordering the
    // ids of either box therefore changes when its dot lights.
    const bool quiet = id == "genre" ? sel == 1 : sel <= 1;
    g.setColour (base0.withAlpha (0.75f));
    g.fillRoundedRectangle (1.0f, 1.0f, nonNegative (W), nonNegative (H), H / 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (1.5f, 1.5f, nonNegative (W - 1.0f), nonNegative (H - 1.0f), H / 2.0f, 1.0f);

    const auto j = id == "genre" ? lilac : accent;
    const float dotY = 1.0f + H / 2.0f;
    if (! quiet)
    {
        g.setColour (j.withAlpha (0.3f));
        // The halo spans x = 7 to 16 around the 5 px dot at 9 to 14. positionComboBoxText starts
        // the text at 17 to clear it.
        g.fillEllipse (7.0f, dotY - 4.5f, 9.0f, 9.0f);
        g.setColour (j);
    }
    else
        g.setColour (textDim);
    g.fillEllipse (9.0f, dotY - 2.5f, 5.0f, 5.0f);

    g.setColour (quiet ? textFaint.withAlpha (0.9f) : j.withAlpha (0.9f));
    chevron (g, { w - 16.5f, h / 2.0f - 1.8f }, { w - 13.0f, h / 2.0f + 2.2f }, { w - 9.5f, h / 2.0f - 1.8f }, 1.6f);
}

juce::Font MivoLookAndFeel::getComboBoxFont (juce::ComboBox&) { return fontOf (13.0f); }

void MivoLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto id = box.getComponentID();
    // The pill styles leave room for the dot and all styles keep 22 px on the right for the arrow.
    // A genre box 120 px wide has its label from 17 to 98, and its arrow starts at 103.5.
    const int inset = (id == "genre" || id == "snapjewel") ? 17 : 3;
    label.setBounds (inset, 1, box.getWidth() - inset - 22, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void MivoLookAndFeel::drawFaderFill (juce::Graphics& g, float X, float W, float cy, float sliderPos, juce::Slider& slider)
{
    const auto F = slider.findColour (juce::Slider::trackColourId);
    // The fill grows from the left end unless the range spans zero, in which case it grows from
    // zero's place, worked out linearly. For -12 to 6 over 90 px from X = 0, zero lies at 60, so a
    // slider at 75 is filled from 60 to 75. The lane faders share this method.
    float s = X;
    const double mn = slider.getMinimum(), mx = slider.getMaximum();
    if (mn < 0.0 && mx > 0.0)
        s = X + W * (float) ((0.0 - mn) / (mx - mn));
    // Within half a pixel of the origin nothing is drawn, so a control at rest shows no stray
    // rounded dot.
    if (std::abs (sliderPos - s) > 0.5f)
    {
        const float from = std::min (sliderPos, s), len = std::abs (sliderPos - s);
        g.setColour (F.withAlpha (0.3f));
        g.fillRoundedRectangle (from - 0.5f, cy - 2.6f, len + 1.0f, 5.2f, 2.0f);
        g.setColour (F.withAlpha (0.95f));
        g.fillRoundedRectangle (from, cy - 1.2f, len, 2.4f, 1.2f);
    }
    // The pointer halo belongs to this step because callers draw the cap afterwards, which leaves
    // the halo showing around it.
    if (slider.isMouseOverOrDragging (false))
    {
        g.setColour (F.withAlpha (0.3f));
        g.fillEllipse (sliderPos - 8.0f, cy - 8.0f, 16.0f, 16.0f);
    }
}

void MivoLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, 0.0f, 0.0f, style, slider);
        return;
    }
    const float X = (float) x, W = (float) width;
    const float cy = (float) y + (float) height / 2.0f;
    const float ty = cy - 2.0f;

    // The 4 px groove is centred on cy, with a light line under it and a shadow fading down
    // through it to look sunken. The fill must come after it and the cap after the fill.
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    drawHLine (g, (float) (int) (ty + 4.5f), X + 1.5f, X + W - 1.5f);
    g.setColour (juce::Colour (0xff07080cu));
    g.fillRoundedRectangle (X, ty, W, 4.0f, 2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), X, ty, juce::Colours::transparentBlack,
                                             X, ty + 4.0f, false));
    g.fillRoundedRectangle (X, ty, W, 4.0f, 2.0f);

    drawFaderFill (g, X, W, cy, sliderPos, slider);

    const auto F = slider.findColour (juce::Slider::trackColourId);
    // The 7 x 13 cap is centred on the slider position: at sliderPos 50 and cy 12 it covers 46.5
    // to 53.5 across and 5.5 to 18.5 down. The cap parts below are placed from tx and ty0, or from
    // cy for the light.
    const float tx = sliderPos - 3.5f, ty0 = cy - 6.5f;
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRoundedRectangle (tx + 0.2f, ty0 + 2.0f, 8.6f, 13.4f, 2.6f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (tx + 0.4f, ty0 + 1.0f, 7.0f, 13.0f, 2.2f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff626c86u), tx, ty0 + 3.5f, juce::Colour (0xff262c3bu), tx,
                                             ty0 + 13.0f, false));
    g.fillRoundedRectangle (tx, ty0, 7.0f, 13.0f, 2.2f);
    juce::Path band;
    // Just the top corners are rounded, so the band's straight lower edge meets the body at 3.5
    // px, where the body's gradient begins.
    band.addRoundedRectangle (tx, ty0, 7.0f, 3.5f, 2.2f, 2.2f, true, true, false, false);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8892acu), tx, ty0, juce::Colour (0xff6b7590u), tx,
                                             ty0 + 3.5f, false));
    g.fillPath (band);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    drawHLine (g, (float) (int) (ty0 + 1.0f), tx + 1.5f, tx + 5.5f);
    g.setColour (juce::Colours::black.withAlpha (0.32f));
    drawHLine (g, (float) (int) (ty0 + 3.5f), tx + 1.0f, tx + 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.fillRect (tx + 0.8f, ty0 + 4.0f, 0.9f, 7.5f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRect (tx + 5.3f, ty0 + 4.0f, 0.9f, 7.5f);
    // The light takes the slider's own track colour: a wide faint patch first, then a smaller
    // bright bar inside it.
    g.setColour (F.withAlpha (0.35f));
    g.fillRoundedRectangle (tx + 1.0f, cy - 0.1f, 5.0f, 3.4f, 1.4f);
    g.setColour (F.brighter (0.15f).withAlpha (0.95f));
    g.fillRoundedRectangle (tx + 1.8f, cy + 0.8f, 3.4f, 1.6f, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (tx, ty0, 7.0f, 13.0f, 2.2f, 0.9f);
}

void MivoLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                        float startAngle, float endAngle, juce::Slider&)
{
    // The dial fits the shorter side with 4 px kept free all round. The widest arc stroke, 6.5 px,
    // reaches 3.25 px beyond R and the end dot 2.5 px, so both stay inside that margin. A 60 x 50
    // area gives D = 42, left = 9 and top = 4, with the centre at (30, 25) from the origin. Areas
    // of 8 px or less draw nothing.
    const float D = (float) std::min (width, height) - 8.0f;
    if (D <= 0.0f)
        return;
    const float left = (float) x + 4.0f + ((float) width - 8.0f - D) / 2.0f;
    const float top = (float) y + 4.0f + ((float) height - 8.0f - D) / 2.0f;
    const float R = D / 2.0f, cx = left + R, cy = top + R;
    const float angle = startAngle + pos * (endAngle - startAngle);

    juce::Path track;
    track.addCentredArc (cx, cy, R, R, 0.0f, startAngle, endAngle, true);
    g.setColour (base0);
    g.strokePath (track, roundStroke (4.5f));

    // At the start position the arc has no length, and its rounded, glowing ends could still leave
    // a dot, so it is skipped.
    if (angle != startAngle)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, R, R, 0.0f, startAngle, angle, true);
        g.setColour (accent.withAlpha (0.18f));
        g.strokePath (value, roundStroke (6.5f));
        g.setGradientFill (juce::ColourGradient (accent, left, top, violet, left + D, top, false));
        g.strokePath (value, roundStroke (3.0f));
    }

    // The knob is inset by 28 % of the radius so that the ring stays clear of it: with R = 21, k
    // is 5.88 and the knob is 30.24 px across.
    const float k = 0.28f * R, kD = D - 2.0f * k;
    const juce::Rectangle<float> knob (left + k, top + k, kD, kD);
    g.setGradientFill (juce::ColourGradient (base5.brighter (0.18f), knob.getCentreX(), knob.getY(), base4.darker (0.2f),
                                             knob.getCentreX(), knob.getBottom(), false));
    g.fillEllipse (knob);
    g.setColour (base7.brighter (0.15f));
    g.drawEllipse (knob.getX() + 0.5f, knob.getY() + 0.5f, kD - 1.0f, kD - 1.0f, 1.0f);

    // JUCE measures these angles clockwise from twelve o'clock, with y growing downwards, so x
    // uses the sine and y the negated cosine. For a sweep of 1.2 pi to 2.8 pi, a position of 0.5
    // gives 2 pi and the pointer stands straight up.
    const float s = std::sin (angle), c = std::cos (angle);
    g.setColour (text);
    // The pointer is a short mark near the rim, from 32 % of the knob's diameter to 2 px inside
    // its edge: about 9.7 to 13.1 px from the centre for the 30.24 px knob.
    g.drawLine (cx + 0.32f * kD * s, cy - 0.32f * kD * c, cx + (kD / 2.0f - 2.0f) * s, cy - (kD / 2.0f - 2.0f) * c, 2.2f);

    // The dot rides 1 px inside the ring's radius and is drawn last, so it covers the end of the
    // value arc, and it marks the start when there is no arc.
    const float dx = cx + (R - 1.0f) * s, dy = cy - (R - 1.0f) * c;
    g.setColour (violet.withAlpha (0.55f));
    g.fillEllipse (dx - 3.5f, dy - 3.5f, 7.0f, 7.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (dx - 1.5f, dy - 1.5f, 3.0f, 3.0f);
}
