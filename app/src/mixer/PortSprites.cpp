/*
 * Draws a jack by looking up its picture in the shared store, painting it there the first time,
 * and copying it so that its middle falls on the given point. A point that is not finite draws
 * nothing.
 */
#include "mixer/PortSprites.h"
#include "theme/PortGlyph.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace mivodaw::mixer
{
namespace
{
constexpr std::int64_t tagPort = (std::int64_t) 0x3C << 56;
constexpr float half = 32.0f; // the glyph reaches under 30 units from its socket in any direction
} // namespace

void drawPortSprite (juce::Graphics& g, juce::Colour c, bool dimmed, bool housing, juce::Point<float> at, juce::Point<float> d)
{
    if (! std::isfinite (at.x) || ! std::isfinite (at.y))
        return;
    const float S = theme::displayScale (g);
    // A zero or non-finite direction is treated as pointing right.
    const float a = (d.x == 0.0f && d.y == 0.0f) || ! std::isfinite (d.x) || ! std::isfinite (d.y) ? 0.0f : std::atan2 (d.y, d.x);
    // Brings the angle into 0 to 359, so that -90 and 270 share one sprite.
    const int deg = ((juce::roundToInt (juce::radiansToDegrees (a)) % 360) + 360) % 360;
    const std::int64_t key = tagPort ^ theme::scaleField (S) ^ theme::colourField (c) ^ ((std::int64_t) c.getAlpha() << 26)
                             ^ ((std::int64_t) deg << 34) ^ (dimmed ? 1 : 0) ^ (housing ? 2 : 0);
    const int n = theme::spritePixels (S, 2.0f * half);
    bool fresh = false;
    auto& image = theme::sheetStore (key, n, n, fresh);
    if (fresh)
    {
        juce::Graphics sg (image);
        sg.addTransform (juce::AffineTransform::scale (S));
        // The glyph is turned by the rounded angle, not by d itself, so the picture fits every
        // direction that shares its key.
        const float r = juce::degreesToRadians ((float) deg);
        theme::drawPortGlyph (sg, c, dimmed, housing, { half, half }, { std::cos (r), std::sin (r) });
    }
    theme::blitSprite (g, image, juce::roundToInt (at.x - half), juce::roundToInt (at.y - half), S);
}
} // namespace mivodaw::mixer
