/*
 * Paints layered translucent fills that make an area look like glass. drawGlassOverlay draws the
 * layers as vectors; drawGlassSprite runs it at the origin into a stored image when that image is
 * fresh, then copies it to wherever the same size, corner and scale are asked for.
 */
#include "theme/Glass.h"
#include "theme/SheetStore.h"
#include <algorithm>

namespace theme
{
namespace
{
constexpr std::int64_t tagGlass = (std::int64_t) 0x4A << 56;

// A slanted band: its bottom edge sits 0.55 h further left than its top, and the gradient runs
// down the left side, so the light fades along the slant.
void fillStreak (juce::Graphics& g, float y, float h, float left, float right, float topAlpha, float bottomAlpha)
{
    const float shift = 0.55f * h;
    juce::Path p;
    p.startNewSubPath (left, y);
    p.lineTo (right, y);
    p.lineTo (right - shift, y + h);
    p.lineTo (left - shift, y + h);
    p.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (topAlpha), left, y,
                                             juce::Colours::white.withAlpha (bottomAlpha), left - shift, y + h, false));
    g.fillPath (p);
}
} // namespace

void drawGlassOverlay (juce::Graphics& g, float x, float y, float w, float h, float r)
{
    if (w <= 0.0f || h <= 0.0f)
        return;
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (x, y, w, h, r);
    // The rectangle fills below ignore the corners, so this clip rounds them; the saved state
    // lifts it on return.
    g.reduceClipRegion (clip);

    g.setColour (juce::Colour (0xffbfe0ffu).withAlpha (0.018f));
    g.fillRect (x, y, w, h);

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.24f), x, y, juce::Colours::transparentBlack, x,
                                             y + 0.22f * h, false));
    g.fillRect (x, y, w, 0.22f * h);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, x, y + 0.8f * h, juce::Colours::black.withAlpha (0.28f),
                                             x, y + h, false));
    g.fillRect (x, y + 0.8f * h, w, 0.2f * h);

    fillStreak (g, y, h, x + 0.06f * w, x + 0.13f * w, 0.055f, 0.01375f);
    fillStreak (g, y, h, x + 0.16f * w, x + 0.186f * w, 0.04f, 0.01f);

    // Two glints centred on the top corners. Each gradient is radial with a radius of s * sqrt
    // (2), about 48 for a height of 100, so beyond it the full-area fill adds nothing.
    const float s = std::max (12.0f, 0.34f * h);
    for (const float cx : { x, x + w })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.045f), cx, y, juce::Colours::transparentWhite,
                                                 cx + s, y + s, true));
        g.fillRect (x, y, w, h);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.3f), x, y, juce::Colours::white.withAlpha (0.02f),
                                             x + w, y + h, false));
    g.drawRoundedRectangle (x + 1.2f, y + 1.2f, std::max (0.0f, w - 2.4f), std::max (0.0f, h - 2.4f), std::max (1.0f, r - 1.2f),
                            1.0f);

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawLine (x + r, y + h - 1.4f, x + w - r, y + h - 1.4f, 1.0f);
}

void drawGlassSprite (juce::Graphics& g, float x, float y, float w, float h, float r)
{
    if (w < 2.0f || h < 2.0f)
        return;
    const float S = displayScale (g);
    const int pw = spritePixels (S, w), ph = spritePixels (S, h);
    // The corner enters in half units, so 6.3 and 6.5 both give 13 and share one rendering; x and
    // y stay out, as the picture does not depend on them.
    const std::int64_t key = tagGlass ^ scaleField (S) ^ firstSizeField (pw) ^ secondSizeField (ph)
                             ^ ((std::int64_t) juce::jlimit (0, 4095, juce::roundToInt (2.0f * r)) << 2);
    bool fresh = false;
    auto& img = sheetStore (key, pw, ph, fresh);
    if (fresh)
    {
        juce::Graphics sg (img);
        sg.addTransform (juce::AffineTransform::scale (S));
        drawGlassOverlay (sg, 0.0f, 0.0f, w, h, r);
    }
    // The sprite lands at rounded x and y, where the vector overlay would keep the fractions.
    blitSprite (g, img, juce::roundToInt (x), juce::roundToInt (y), S, 1.0f);
}
} // namespace theme
