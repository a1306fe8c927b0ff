/*
 * Builds each hardware effect from a few fills and strokes laid over one another, with their
 * geometry derived from the radius, spread or window size passed in. The painters keep no state
 * and do not call each other; only the inner shadow relies on a helper, which sets its band depth.
 * Strengths multiply the alpha values without a clamp, so callers must keep the products within 0
 * to 1.
 */
#include "theme/RackHardware.h"
#include <cmath>

namespace theme
{
void drawHexBolt (juce::Graphics& g, float x, float y, float r)
{
    juce::Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // Angles run clockwise from straight up, and the 0.26 rad offset tilts the nut by about 15
        // degrees. For r = 10 the first corner lies 4.0 right of the centre and 15.0 above it.
        const float a = (float) i * juce::MathConstants<float>::pi / 3.0f + 0.26f;
        const juce::Point<float> p (x + 1.55f * r * std::sin (a), y - 1.55f * r * std::cos (a));
        if (i == 0)
            hex.startNewSubPath (p);
        else
            hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d5568u), x - r, y - r, juce::Colour (0xff1c202au), x + r, y + r, false));
    g.fillPath (hex);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.strokePath (hex, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawEllipse (x - 1.12f * r, y - 1.12f * r, 2.24f * r, 2.24f * r, 1.0f);

    const float b = 0.85f * r;
    // The radial gradient reaches out to r * sqrt 2 but the bore stops at 0.85 r, so only the
    // first 60 percent of the blend shows and the bore stays dark up to its edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff04050au), x, y, juce::Colour (0xff232834u), x + r, y + r, true));
    g.fillEllipse (x - b, y - b, 2.0f * b, 2.0f * b);

    juce::Path glint;
    glint.addCentredArc (x, y, 0.78f * r, 0.78f * r, 0.0f, -2.5f, -0.8f, true);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.strokePath (glint, juce::PathStrokeType (0.9f));
}

void drawPlateShadow (juce::Graphics& g, juce::Point<float> p, juce::Point<float> size, float c, float s, float k)
{
    const float x = p.x, y = p.y, w = size.x, h = size.y;
    g.setColour (juce::Colours::black.withAlpha (0.16f * k));
    g.fillRoundedRectangle (x - 0.9f * s + 0.35f * s, y - 0.9f * s + 1.1f * s, std::max (w + 1.8f * s, 0.0f),
                            std::max (h + 1.8f * s, 0.0f), c + 0.9f * s);
    g.setColour (juce::Colours::black.withAlpha (0.28f * k));
    g.fillRoundedRectangle (x - 0.45f * s + 0.2f * s, y - 0.45f * s + 0.6f * s, std::max (w + 0.9f * s, 0.0f),
                            std::max (h + 0.9f * s, 0.0f), c + 0.45f * s);
    g.setColour (juce::Colours::black.withAlpha (0.55f * k));
    g.fillRoundedRectangle (x, y + 0.3f * s, std::max (w, 0.0f), std::max (h, 0.0f), c);
}

void drawBevel (juce::Graphics& g, juce::Point<float> p, juce::Point<float> size, float c, float a1, float a2)
{
    const float x = p.x, y = p.y, w = size.x, h = size.y;
    if (w <= 0.0f || h <= 0.0f)
        return;
    juce::Path outline;
    outline.addRoundedRectangle (x, y, w, h, c);
    const juce::PathStrokeType stroke (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path tri;
        // The triangle overshoots by 2 because half of the stroke lies outside the outline. Each
        // half needs its own saved state: clip regions only shrink, so without the restore the
        // shaded half would be cut to what it shares with this one.
        tri.addTriangle (x - 2.0f, y - 2.0f, x + w + 2.0f, y - 2.0f, x - 2.0f, y + h + 2.0f);
        g.reduceClipRegion (tri);
        g.setColour (juce::Colours::white.withAlpha (a1));
        g.strokePath (outline, stroke);
    }
    {
        juce::Graphics::ScopedSaveState save (g);
        juce::Path tri;
        tri.addTriangle (x + w + 2.0f, y - 2.0f, x + w + 2.0f, y + h + 2.0f, x - 2.0f, y + h + 2.0f);
        g.reduceClipRegion (tri);
        g.setColour (juce::Colours::black.withAlpha (a2));
        g.strokePath (outline, stroke);
    }
}

float innerShadowDepth (float w, float h)
{
    // A 100 x 50 window gives 8. Below a shorter side of 25 the floor of 4 applies, which can
    // exceed a tiny window; the rounded clip in drawInnerShadow cuts off the excess.
    return std::max (0.16f * std::min (w, h), 4.0f);
}

void drawInnerShadow (juce::Graphics& g, juce::Point<float> p, juce::Point<float> size, float c, float k)
{
    const float x = p.x, y = p.y, w = size.x, h = size.y;
    if (w <= 0.0f || h <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (x, y, w, h, c);
    g.reduceClipRegion (clip);
    const float e = innerShadowDepth (w, h);
    const auto black = juce::Colours::black, white = juce::Colours::white;
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.42f * k), x, y, black.withAlpha (0.0f), x, y + e, false));
    g.fillRect (x, y, w, e);
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.3f * k), x, y, black.withAlpha (0.0f), x + e, y, false));
    g.fillRect (x, y, e, h);
    g.setGradientFill (juce::ColourGradient (white.withAlpha (0.0f), x, y + h - 0.6f * e, white.withAlpha (0.07f * k), x, y + h, false));
    g.fillRect (x, y + h - 0.6f * e, w, std::max (0.6f * e, 0.0f));
    juce::Path glint;
    glint.startNewSubPath (x + 0.05f * w, y);
    glint.lineTo (x + 0.3f * w, y);
    glint.lineTo (x + 0.12f * w, y + h);
    glint.lineTo (x, y + h);
    glint.closeSubPath();
    g.setColour (white.withAlpha (0.05f * k));
    g.fillPath (glint);
}
} // namespace theme
