/*
 * Paints one fixed drawing, laid out as offsets around the socket centre with the lead running
 * towards positive x, and turns it to the wanted direction by rotating about that centre. Parts go
 * down back to front: optional housing, plug body, lead, then the socket, whose nut covers the
 * near end of the plug. Colours pass through one lambda that applies the dimming, so a new part
 * must use it too. Nothing is kept between calls.
 */
#include "theme/PortGlyph.h"
#include <cmath>

namespace theme
{
void drawPortGlyph (juce::Graphics& g, juce::Colour c, bool dimmed, bool housing, juce::Point<float> p, juce::Point<float> d)
{
    const float k = dimmed ? 0.62f : 1.0f;
    // withAlpha replaces the alpha a colour already carries, so a translucent c paints like an
    // opaque one. The clamp keeps the value in the range withAlpha accepts; 0.97 dimmed gives 0.97
    // * 0.62 = 0.60.
    auto col = [k] (juce::Colour colour, float alpha) { return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * k)); };
    const auto white = juce::Colours::white, black = juce::Colours::black;
    const float px = p.x, py = p.y;

    juce::Graphics::ScopedSaveState state (g);
    // Added after the state is saved, so it is undone on return. With y growing downwards, d = (0,
    // 1) gives a quarter turn clockwise and a lead pointing down. Shadows and highlights are drawn
    // in the turned frame and turn with it.
    g.addTransform (juce::AffineTransform::rotation (std::atan2 (d.y, d.x), px, py));

    if (housing)
    {
        g.setColour (col (black, 0.3f));
        g.fillRoundedRectangle (px - 12.4f, py - 6.9f, 18.0f, 17.0f, 4.0f);
        g.setColour (col (juce::Colour (0xff1d2230u), 0.96f));
        g.fillRoundedRectangle (px - 13.0f, py - 8.5f, 18.0f, 17.0f, 4.0f);
        g.setGradientFill (juce::ColourGradient (col (white, 0.1f), px, py - 8.5f, col (white, 0.015f), px, py + 8.5f, false));
        g.fillRoundedRectangle (px - 13.0f, py - 8.5f, 18.0f, 17.0f, 4.0f);
        g.setColour (col (white, 0.09f));
        g.drawRoundedRectangle (px - 12.5f, py - 8.0f, 17.0f, 16.0f, 4.0f, 1.0f);
        for (const float sy : { py - 5.4f, py + 5.4f })
        {
            const float sx = px - 9.8f;
            g.setColour (col (juce::Colour (0xff10141cu), 1.0f));
            g.fillEllipse (sx - 1.5f, sy - 1.5f, 3.0f, 3.0f);
            g.setColour (col (white, 0.3f));
            g.drawLine (sx - 1.0f, sy - 0.6f, sx + 1.0f, sy + 0.6f, 0.7f);
        }
    }

    // Plug body.
    g.setColour (col (black, 0.35f));
    g.fillRoundedRectangle (px + 2.6f, py - 2.2f, 11.0f, 7.2f, 2.4f);
    g.setColour (col (juce::Colour (0xff8f97a6u), 1.0f));
    g.fillRoundedRectangle (px + 2.0f, py - 3.6f, 11.0f, 7.2f, 2.4f);
    g.setColour (col (juce::Colour (0xffd7dde8u), 0.92f));
    g.fillRoundedRectangle (px + 2.0f, py - 2.8f, 11.0f, 2.4f, 1.2f);
    g.setColour (col (juce::Colour (0xff3a404du), 0.9f));
    g.fillRoundedRectangle (px + 2.0f, py + 1.0f, 11.0f, 2.0f, 1.0f);
    g.setColour (col (juce::Colour (0xff14171fu), 1.0f));
    g.fillRoundedRectangle (px + 13.0f, py - 3.3f, 2.4f, 6.6f, 1.0f);

    // Lead stub.
    juce::Path lead;
    lead.startNewSubPath (px + 15.4f, py - 4.1f);
    lead.lineTo (px + 26.5f, py - 2.6f);
    // The curve bends towards its control point without reaching it: its furthest x is px + 27.55,
    // halfway between 26.5 and 28.6.
    lead.quadraticTo (px + 28.6f, py, px + 26.5f, py + 2.6f);
    lead.lineTo (px + 15.4f, py + 4.1f);
    lead.closeSubPath();
    g.setColour (col (black, 0.28f));
    g.fillPath (lead, juce::AffineTransform::translation (0.5f, 1.3f));
    g.setColour (col (c.darker (0.25f), 0.97f));
    g.fillPath (lead);
    g.setColour (col (c.darker (0.75f), 0.55f));
    for (const float rx : { 17.4f, 20.0f, 22.6f })
        g.drawLine (px + rx, py - 3.5f, px + rx, py + 3.5f, 1.15f);
    g.setColour (col (white, 0.24f));
    g.drawLine (px + 16.0f, py - 2.5f, px + 25.6f, py - 1.6f, 1.0f);

    // Socket.
    g.setColour (col (black, 0.42f));
    g.fillEllipse (px - 8.0f, py + 1.2f - 8.0f, 16.0f, 16.0f);
    juce::Path nut;
    for (int i = 0; i < 6; ++i)
    {
        // Starting at 30 degrees puts corners straight above and below the centre and flat sides
        // left and right, 7.4 * cos 30 = 6.4 out, so a flat side faces the plug.
        const float a = juce::degreesToRadians (30.0f + 60.0f * (float) i);
        const juce::Point<float> q (px + 7.4f * std::cos (a), py + 7.4f * std::sin (a));
        if (i == 0)
            nut.startNewSubPath (q);
        else
            nut.lineTo (q);
    }
    nut.closeSubPath();
    g.setColour (col (juce::Colour (0xff2a3140u), 1.0f));
    g.fillPath (nut);
    g.setGradientFill (juce::ColourGradient (col (white, 0.22f), px, py - 8.0f, col (white, 0.0f), px, py + 8.0f, false));
    g.fillPath (nut);
    g.setColour (col (black, 0.4f));
    g.strokePath (nut, juce::PathStrokeType (1.0f));
    g.setColour (col (juce::Colour (0xff454e60u), 1.0f));
    g.fillEllipse (px - 5.2f, py - 5.2f, 10.4f, 10.4f);
    g.setColour (col (white, 0.34f));
    g.drawEllipse (px - 5.2f, py - 5.2f, 10.4f, 10.4f, 1.0f);
    g.setColour (col (juce::Colour (0xff07090du), 1.0f));
    g.fillEllipse (px - 3.3f, py - 3.3f, 6.6f, 6.6f);
    g.setColour (col (c.brighter (0.1f), 0.85f));
    g.fillEllipse (px - 2.1f, py - 2.1f, 4.2f, 4.2f);
    g.setColour (col (white, 0.75f));
    g.fillEllipse (px - 1.9f, py - 2.3f, 1.6f, 1.6f);
}
} // namespace theme
