/*
 * Draws a stereo trace with glow, grain and a correlation bar from two blocks of samples and a
 * colour. drawGoniometer keeps the lowest 10 units for the bar; above it the trace is scaled by
 * the block's peak, clipped and stroked in six pieces from first sample to last. The grain is one
 * cached tile per colour, which drawGlowPanel uses too.
 */
#include "theme/Goniometer.h"
#include "theme/Fonts.h"
#include <cmath>
#include <map>
#include <vector>

namespace theme
{
namespace
{
void tileGrain (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float opacity)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setTiledImageFill (grainTile (colour), juce::roundToInt (area.getX()), juce::roundToInt (area.getY()), opacity);
    g.fillRect (area);
}
} // namespace

const juce::Image& grainTile (juce::Colour colour)
{
    static std::map<juce::uint32, juce::Image> tiles;
    // Keyed by the full ARGB value. References into a std::map survive later insertions, so a
    // returned tile stays usable while others are added.
    auto& tile = tiles[colour.getARGB()];
    if (tile.isValid())
        return tile;
    tile = juce::Image (juce::Image::ARGB, 64, 64, true);
    const auto base = colour.brighter (0.3f);
    // Seeded from the colour alone, so a colour gives the same grain on each run.
    juce::uint32 state = colour.getARGB() ^ 0x9e3779b9u;
    juce::Image::BitmapData pixels (tile, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            state = state * 1664525u + 1013904223u;
            const float r = (float) (state >> 8) / 16777216.0f;
            // r runs from 0 to just under 1; squaring it favours faint pixels: 0.5 becomes an
            // alpha of 0.25.
            pixels.setPixelColour (x, y, base.withAlpha (r * r));
        }
    return tile;
}

void drawGlowPanel (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float intensity)
{
    if (area.isEmpty())
        return;
    const auto centre = area.getCentre();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.16f * intensity)), centre,
                                             colour.withAlpha (0.0f), area.getTopLeft(), true));
    g.fillRect (area);
    if (area.getWidth() >= 4.0f && area.getHeight() >= 4.0f)
        tileGrain (g, colour, area, juce::jlimit (0.0f, 1.0f, 0.1f * intensity));
}

// Normalised product sum without removing the mean: equal channels give 1, opposite ones -1, and
// left {1, 0} with right {1, 1} gives about 0.71.
double stereoCorrelation (const float* left, const float* right, int n)
{
    if (left == nullptr || right == nullptr || n <= 0)
        return 0.0;
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (int i = 0; i < n; ++i)
    {
        lr += (double) left[i] * (double) right[i];
        ll += (double) left[i] * (double) left[i];
        rr += (double) right[i] * (double) right[i];
    }
    // Near silence in either channel gives 0 instead of a division by almost nothing; the negated
    // test also catches a sum that is not a number.
    if (! (ll > 1e-9 && rr > 1e-9))
        return 0.0;
    return juce::jlimit (-1.0, 1.0, lr / std::sqrt (ll * rr));
}

void drawGoniometer (juce::Graphics& g, juce::Colour colour, const float* left, const float* right, int n,
                     juce::Rectangle<float> area)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float hs = std::max (h - 10.0f, 0.0f), half = hs / 2.0f;
    const float cx = x + w / 2.0f, cy = y + half;

    // Glow and grain over the image part.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.13f), cx, cy, colour.withAlpha (0.0f), x, y, true));
    g.fillRect (x, y, w, hs);
    if (w >= 4.0f && hs >= 4.0f)
        tileGrain (g, colour, { x, y, w, hs }, 0.1f);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<float> (x, y, w, hs).getSmallestIntegerContainer());
        // Half the shorter side less 2 units; a tiny area makes it zero or negative, and then
        // circle and trace are left out.
        const float r = (hs < w ? half : w / 2.0f) - 2.0f;

        g.setColour (colour.withAlpha (0.13f));
        g.drawLine (cx - r, cy - r, cx + r, cy + r, 1.0f);
        g.drawLine (cx - r, cy + r, cx + r, cy - r, 1.0f);
        g.setColour (colour.withAlpha (0.28f));
        g.drawLine (cx, cy - r, cx, cy + r, 0.8f);
        g.drawLine (cx - r, cy, cx + r, cy, 0.8f);
        if (r > 0.0f)
            g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 0.8f);

        g.setColour (colour.withAlpha (0.55f));
        g.setFont (fontOf (7.0f, juce::Font::bold));
        g.drawText ("L", juce::Rectangle<int> ((int) (cx - r) - 2, (int) (cy - r) - 1, 10, 8), juce::Justification::centred, false);
        g.drawText ("R", juce::Rectangle<int> ((int) (cx + r) - 8, (int) (cy - r) - 1, 10, 8), juce::Justification::centred, false);

        // Nine samples give eight steps, enough for each of the six pieces to span at least one.
        if (left != nullptr && right != nullptr && n >= 9 && r > 0.0f)
        {
            float peak = 0.0001f;
            for (int i = 0; i < n; ++i)
                peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
            // Blocks quieter than 0.25 are not scaled up to full size, so faint noise stays small.
            if (peak <= 0.25f)
                peak = 0.25f;
            const float k = (r / peak) * 0.70710677f;

            thread_local std::vector<juce::Point<float>> points;
            // The buffer only grows, so entries past n may be left from a longer block; the code
            // below indexes by n, not by its size.
            if ((int) points.size() < n)
                points.resize ((size_t) n);
            // Turned by 45 degrees: a left-only sample at the positive peak lands on the circle at
            // the upper left, equal channels move along the vertical and opposite ones along the
            // horizontal. Equal channels at the peak reach 1.41 r, and the clip cuts what leaves
            // the area.
            for (int i = 0; i < n; ++i)
                points[(size_t) i] = { (right[i] - left[i]) * k + cx, cy - (right[i] + left[i]) * k };

            const float q = 0.12f * r;
            for (int j = 0; j < 6; ++j)
            {
                // Neighbouring pieces share a point, so the trace has no gaps: n = 13 gives 0 to
                // 2, 2 to 4 and on to 12.
                const int a = (int) std::floor ((double) j * (n - 1) / 6.0);
                const int b = (int) std::floor ((double) (j + 1) * (n - 1) / 6.0);
                if (b <= a)
                    continue;
                juce::Path path;
                path.startNewSubPath (points[(size_t) a]);
                double travelled = 0.0;
                for (int i = a + 1; i <= b; ++i)
                {
                    path.lineTo (points[(size_t) i]);
                    travelled += points[(size_t) i].getDistanceFrom (points[(size_t) i - 1]);
                }
                const float mean = (float) (travelled / (double) (b - a));
                // Later pieces shine more: e rises from about 0.13 at j = 0 to 0.83 at j = 5.
                const float e = std::exp (-2.2f * (1.0f - ((float) j + 0.5f) / 6.0f));
                // Long steps between samples dim the stroke: with r = 50, q is 6, and a mean step
                // of 2.5 halves the alpha.
                const float d = q > 0.0f ? juce::jlimit (0.35f, 1.0f, q / (2.4f * mean + q)) : 1.0f;
                g.setColour (colour.withAlpha (juce::jlimit (0.0f, 1.0f, (0.1f + 0.3f * e) * d)));
                g.strokePath (path, juce::PathStrokeType (2.7f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
                g.setColour (colour.brighter (0.45f).withAlpha (juce::jlimit (0.0f, 1.0f, (0.45f + 0.55f * e) * d)));
                g.strokePath (path, juce::PathStrokeType (0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
            }
            const auto last = points[(size_t) n - 1];
            g.setColour (colour.withAlpha (0.35f));
            g.fillEllipse (last.x - 2.6f, last.y - 2.6f, 5.2f, 5.2f);
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.fillEllipse (last.x - 1.1f, last.y - 1.1f, 2.2f, 2.2f);
        }
    }

    // Correlation bar.
    const auto c = (float) stereoCorrelation (left, right, n);
    const juce::Rectangle<float> T (x + 6.0f, y + h - 6.0f, std::max (w - 12.0f, 0.0f), 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (T, 2.0f);
    // With w = 100 the track is 88 wide and hl is 43, so c = 0.5 fills 21.5 units right of the
    // middle.
    const float mid = T.getX() + T.getWidth() / 2.0f, hl = T.getWidth() / 2.0f - 1.0f;
    if (c >= 0.0f)
    {
        g.setColour (colour.withAlpha (0.85f));
        g.fillRoundedRectangle (mid, T.getY() + 1.5f, std::max (0.0f, c * hl), 2.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colour (0xffff6b8au).withAlpha (0.85f));
        // Starts left of the middle and ends at it; -c * hl keeps the width positive.
        g.fillRoundedRectangle (mid + c * hl, T.getY() + 1.5f, -c * hl, 2.0f, 1.5f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawVerticalLine ((int) mid, T.getY(), T.getBottom());
    g.setColour (juce::Colour (0xff80889fu).withAlpha (0.6f));
    g.setFont (fontOf (6.5f, juce::Font::bold));
    g.drawText ("-1", T.translated (-1.0f, 0.0f), juce::Justification::centredLeft, false);
    g.drawText ("+1", T.translated (1.0f, 0.0f), juce::Justification::centredRight, false);
}
} // namespace theme
