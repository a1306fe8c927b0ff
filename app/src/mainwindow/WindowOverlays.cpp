/*
 * Paints the layers that lie over a window's children, all from one `WindowOverlays` value and the
 * graphics clip. `paintWindowOverlays` is the entry: it walks the layers from back to front, asks
 * small geometry functions whether and where each shows, and hands the result to a painter. Those
 * geometry functions hold no state, so placement can be checked without drawing. What outlives a
 * call sits in function statics: the lamp table, the grain tile and the baked strips of the
 * machined frame.
 */
#include "mainwindow/WindowOverlays.h"
#include "mainwindow/HeaderLayout.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include <map>

namespace mainwindow
{
namespace
{
bool frameSized (int width, int height) { return machinedFrameSized (width, height); }

// The ruler band and the glow are tested here rather than by `panelShadowShows`, so its 60 by 40
// minimum does not apply to them. The glow is given a margin of 12 instead of 2 in either of its
// styles.
void paintPanelShadows (juce::Graphics& g, const WindowOverlays& o, juce::Rectangle<int> painted)
{
    for (const auto& panel : o.panels)
        if (panelShadowShows (panel, painted))
            theme::drawPanelShadow (g, panel.toFloat());
    if (! o.rulerBand.isEmpty() && o.rulerBand.expanded (2).intersects (painted))
        theme::drawPanelShadow (g, o.rulerBand.toFloat());
    if (! o.glow.isEmpty() && o.glow.expanded (12).intersects (painted))
    {
        if (glowFrameStyle (o.width))
            theme::drawGlowFrame (g, o.glow.toFloat());
        else
            theme::drawPanelShadow (g, o.glow.toFloat());
    }
}

void paintLamps (juce::Graphics& g, const WindowOverlays& o)
{
    for (const auto& row : lampTable())
    {
        const auto& lamp = o.lamps[(size_t) row.lamp];
        if (! lamp.lit || lamp.control.isEmpty())
            continue;
        const auto c = lampCentre (row.lamp, lamp.control);
        // A radius of 2.2 gives a reach of 8.84. With its centre at (93, 27) the lamp's square
        // runs from 84.16 to 101.84 across, which the integer container widens to 84 to 102 so no
        // soft edge is cut.
        const float reach = 2.2f * row.radius + 4.0f; // the halo and the dome's rim
        theme::paintWithin (g, juce::Rectangle<float> (c.x - reach, c.y - reach, 2.0f * reach, 2.0f * reach).getSmallestIntegerContainer(),
                     [&] { theme::drawLitLed (g, *row.colour, c.x, c.y, row.radius); });
    }
}

// A short machined strut: a dark bar with a lit top edge and a shadowed
// bottom edge, as if the two controls sat on one rail.
void paintBridge (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c313b), r.getX(), r.getY(), juce::Colour (0xff15181e), r.getX(),
                                             r.getBottom(), false));
    g.fillRoundedRectangle (r, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawHorizontalLine ((int) r.getY(), r.getX() + 1.0f, r.getRight() - 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (r, 1.5f, 0.8f);
}

// The outer stroke ends 4.1 px outside the control (3.5 plus half of 1.2). The caller allows 6, so
// a wider ring needs a larger allowance there too.
void paintFocusRing (juce::Graphics& g, juce::Rectangle<int> focused)
{
    const auto r = focused.toFloat();
    g.setColour (theme::accent.withAlpha (0.85f));
    g.drawRoundedRectangle (r.expanded (2.0f), 5.0f, 1.5f);
    g.setColour (theme::accent.withAlpha (0.22f));
    g.drawRoundedRectangle (r.expanded (3.5f), 6.5f, 1.2f);
}

void paintRubberBand (juce::Graphics& g, juce::Rectangle<int> band)
{
    const auto r = band.toFloat();
    g.setColour (theme::accent.withAlpha (0.1f));
    g.fillRect (r);
    g.setColour (theme::accent.withAlpha (0.85f));
    g.drawRect (r, 1.0f);
}

void paintBlockGhost (juce::Graphics& g, juce::Rectangle<float> box)
{
    g.setColour (theme::accent.withAlpha (0.12f));
    g.fillRoundedRectangle (box, 7.0f);
    g.setColour (theme::accent.withAlpha (0.75f));
    g.drawRoundedRectangle (box, 7.0f, 1.2f);
}

void paintReorder (juce::Graphics& g, const LaneReorder& r)
{
    g.setColour (r.colour.withAlpha (0.16f));
    g.fillRoundedRectangle (r.dragged.toFloat(), 9.0f);
    // Centred on the insertion line, 1.5 px to each side, and 2 px short of the lane at both ends;
    // the width is held at zero for very narrow lanes.
    const juce::Rectangle<float> bar ((float) r.left + 2.0f, (float) r.insertionY - 1.5f, juce::jmax (0.0f, (float) r.width - 4.0f), 3.0f);
    // Drawn before the bar, whose gradient then covers whatever part of the outline falls inside
    // it.
    theme::drawOutline (g, theme::accent, bar, 2.5f, 1.5f);
    g.setGradientFill (juce::ColourGradient (theme::accent.withMultipliedAlpha (0.95f), bar.getX(), 0.0f,
                                             theme::violet.withMultipliedAlpha (0.95f), bar.getRight(), 0.0f, false));
    g.fillRoundedRectangle (bar, 1.5f);
}
} // namespace

//==============================================================================
const std::array<LampRow, lampCount>& lampTable()
{
    // The rows must stay in the order of the `Lamp` enum: `lampCentre` indexes this table by the
    // enum's value, so a swapped row would place a lamp by another one's inset and side.
    static const std::array<LampRow, lampCount> rows { {
        { Lamp::loop, &theme::orange, 2.2f, false, 7.0f },
        { Lamp::bpm, &theme::orange, 2.2f, false, 6.0f },
        { Lamp::send, &theme::lilac, 2.6f, true, 6.0f },
        { Lamp::prompt, &theme::green, 2.6f, false, 6.0f },
        { Lamp::exportJob, &theme::orange, 2.6f, false, 6.0f },
        { Lamp::connectors, &theme::accent, 2.6f, false, 6.0f },
    } };
    return rows;
}

// For a control spanning x 200 to 300 with its top at 20, the send lamp sits at (206, 26),
// measured from the left, and the bpm lamp at (294, 26), measured from the right.
juce::Point<float> lampCentre (Lamp lamp, juce::Rectangle<int> control)
{
    const auto& row = lampTable()[(size_t) lamp];
    const float x = row.fromLeft ? (float) control.getX() + row.inset : (float) control.getRight() - row.inset;
    return { x, (float) control.getY() + row.inset };
}

bool machinedFrameShows (int width, int height, juce::Rectangle<int> painted)
{
    if (! frameSized (width, height) || painted.isEmpty())
        return false;
    // The right and bottom edges are exclusive: at a width of 1600 an area ending at 1589 misses
    // the frame, while one ending at 1590 meets it.
    return painted.getX() < 12 || painted.getY() < 12 || painted.getRight() > width - 11 || painted.getBottom() > height - 11;
}

const juce::Image& frameGrainTexture()
{
    static const juce::Image tile = []
    {
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        juce::Random random (1242677470);
        juce::Graphics g (image);
        for (int y = 0; y < 96; ++y)
        {
            // One draw per row, filled across the full width, so the grain is horizontal lines and
            // the tile repeats sideways without a seam. A draw of 0.9 gives white at about 0.022
            // alpha, 0.1 gives black at 0.026, and anything from 0.3 to 0.62 leaves the row clear.
            const float f = random.nextFloat();
            if (f > 0.62f)
                g.setColour (juce::Colours::white.withAlpha ((f - 0.62f) * 0.022f + 0.016f));
            else if (f < 0.3f)
                g.setColour (juce::Colours::black.withAlpha (0.03f * (0.3f - f) + 0.02f));
            else
                continue;
            g.fillRect (0, y, 96, 1);
        }
        return image;
    }();
    return tile;
}

void paintMachinedFrame (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> outer (0.0f, 0.0f, (float) width, (float) height);
    const auto inner = outer.reduced (10.0f);
    juce::Path band;
    band.addRoundedRectangle (outer, 7.0f);
    band.addRoundedRectangle (inner, 9.0f);
    // Even-odd filling turns the inner rectangle into a hole, leaving a band 10 px wide along the
    // straight edges. The metal, the grain and the warm tint are then laid over this same path in
    // turn.
    band.setUsingNonZeroWinding (false);

    juce::ColourGradient metal (juce::Colour (0xff3a404d), 0.0f, 0.0f, juce::Colour (0xff101318), 0.0f, (float) height, false);
    metal.addColour (0.45, juce::Colour (0xff252a34));
    g.setGradientFill (metal);
    g.fillPath (band);
    g.setTiledImageFill (frameGrainTexture(), 0, 0, 1.0f);
    g.fillPath (band);
    g.setColour (juce::Colour (0xffc9a15c).withAlpha (0.07f));
    g.fillPath (band);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (inner.expanded (0.5f), 9.5f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (inner.expanded (2.5f), 11.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawLine (12.0f, 1.0f, (float) width - 12.0f, 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (outer.reduced (0.5f), 7.0f, 1.0f);

    const float in = 5.5f, r = (float) width - in, b = (float) height - in;
    theme::drawScrew (g, 0, in, in, 2.4f);
    theme::drawScrew (g, 1, r, in, 2.4f);
    theme::drawScrew (g, 2, in, b, 2.4f);
    theme::drawScrew (g, 3, r, b, 2.4f);
}

// Top and bottom strips take the full width, and the side strips fill only the height between
// them. None overlap, which matters because translucent edges drawn twice would darken. At 1600 by
// 900 the sides are 16 wide and 868 high, starting at y 16. Capping the depth at half of each
// dimension keeps every size from going negative.
std::array<juce::Rectangle<int>, 4> machinedFrameStrips (int width, int height)
{
    const int t = std::min ({ frameStripDepth, width / 2, height / 2 });
    return { { { 0, 0, width, t }, { 0, height - t, width, t }, { 0, t, t, height - 2 * t }, { width - t, t, t, height - 2 * t } } };
}

void drawMachinedFrame (juce::Graphics& g, int width, int height)
{
    // The frame only lies along the edges (the inner corners' curve reaches
    // 16 px in), so four strips baked once per window size and display scale
    // hold all of it; a repaint draws the strips its clip touches.
    const float S = theme::displayScale (g);
    const auto strips = machinedFrameStrips (width, height);
    // Each strip's opaque middle (the band) is copied, only its rounded corners
    // and soft inner edge blended. Up to two window sizes are kept.
    static std::map<std::int64_t, theme::SplitPicture> bakedStrips;
    // The map is shared by all callers and changed without a lock, so this must run on one thread
    // at a time.
    for (size_t i = 0; i < strips.size(); ++i)
    {
        const auto& strip = strips[i];
        if (strip.isEmpty() || ! g.clipRegionIntersects (strip))
            continue;
        const std::int64_t key = (0xA2LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (width) ^ theme::secondSizeField (height)
                                 ^ (std::int64_t) i;
        auto it = bakedStrips.find (key);
        if (it == bakedStrips.end())
        {
            // Eight entries are two window sizes of four strips each. Clearing drops all of them,
            // including any baked earlier in this loop, but those have already been drawn, and
            // `it` is set afresh by the insertion below.
            if (bakedStrips.size() >= 8)
                bakedStrips.clear();
            juce::Image image (juce::Image::ARGB, theme::spritePixels (S, (float) strip.getWidth()), theme::spritePixels (S, (float) strip.getHeight()),
                               true, juce::SoftwareImageType());
            {
                juce::Graphics ig (image);
                // Moves the strip's corner to the origin in logical units, then scales; the other
                // order would shift by too little at scales above 1. For the right strip of a 1600
                // px window at scale 2, x 1584 lands on pixel 0 and x 1600 on pixel 32. The whole
                // frame is painted and the image's bounds cut it, so neighbouring strips match
                // where they meet.
                ig.addTransform (juce::AffineTransform::translation ((float) -strip.getX(), (float) -strip.getY()).scaled (S));
                paintMachinedFrame (ig, width, height);
            }
            it = bakedStrips.emplace (key, theme::SplitPicture (image, S)).first;
        }
        it->second.draw (g, strip.getX(), strip.getY());
    }
}

bool panelShadowShows (juce::Rectangle<int> panel, juce::Rectangle<int> painted)
{
    return panel.getWidth() >= 60 && panel.getHeight() >= 40 && panel.expanded (2).intersects (painted);
}

bool glowFrameStyle (int width) { return width >= 1560; }

std::optional<juce::Rectangle<float>> bridgeBetween (juce::Rectangle<int> left, juce::Rectangle<int> right)
{
    if (left.isEmpty() || right.isEmpty())
        return std::nullopt;
    // The pair must be given left first: swapped controls give a negative gap and no bridge.
    const int gap = right.getX() - left.getRight();
    const float centres = std::abs (left.toFloat().getCentreY() - right.toFloat().getCentreY());
    const int overlap = juce::jmin (left.getBottom(), right.getBottom()) - juce::jmax (left.getY(), right.getY());
    if (gap < 4 || gap > 34 || centres > 8.0f || overlap < 6)
        return std::nullopt;
    const float cy = (left.toFloat().getCentreY() + right.toFloat().getCentreY()) * 0.5f;
    // Reaches 1 px into each control so no slit shows at the joints. With the left control at x
    // 100 to 140, y 10 to 34, and the right one starting at x 150, y 12 to 36, the gap is 10, the
    // centres differ by 2 and the overlap is 22; the piece starts at (139, 20) and measures 12 by
    // 6.
    return juce::Rectangle<float> ((float) left.getRight() - 1.0f, cy - 3.0f, (float) gap + 2.0f, 6.0f);
}

float blockGhostPixelsPerBeat (double lanePixelsPerBeat, int laneWidth, double lengthBeats)
{
    // Zero, negative, NaN and infinite scales all fall through to the estimate.
    if (lanePixelsPerBeat > 0.0 && std::isfinite (lanePixelsPerBeat))
        return (float) lanePixelsPerBeat;
    // A lane 1010 wide and 40 beats long gives (1010 - 210 - 8) / 40 = 19.8. A lane of 210 or less
    // leaves -8, which the floor below turns into 0.01. A length of 1 beat or less is not divided
    // by, so the whole width then stands for one beat.
    double ppb = (double) (laneWidth - juce::jmin (laneWidth, 210) - 8);
    if (lengthBeats > 1.0)
        ppb /= lengthBeats;
    return (float) juce::jmax (0.01, ppb);
}

juce::Rectangle<float> blockGhostBox (juce::Rectangle<int> lane, float startX, double spanBeats, float pixelsPerBeat,
                                      juce::Point<int> dragOffset)
{
    // A negative span gives an empty width rather than a reversed box; 4 beats at 19.8 give 79.2.
    const float w = (float) juce::jmax (0.0, spanBeats) * pixelsPerBeat;
    return { startX + (float) dragOffset.x, (float) lane.getY() + 2.0f + (float) dragOffset.y, w,
             juce::jmax (0.0f, (float) lane.getHeight() - 4.0f) };
}

//==============================================================================
void paintWindowOverlays (juce::Graphics& g, const WindowOverlays& o)
{
    const juce::Graphics::ScopedSaveState keep (g); // the key help after these starts from a clean state
    // Taken before any layer narrows the clip, so the frame and the shadows are judged against the
    // same area.
    const auto painted = g.getClipBounds();
    if (machinedFrameShows (o.width, o.height, painted))
    {
        // Limits the exclusion of the held part to the frame; without this inner state the later
        // layers would be missing there as well.
        const juce::Graphics::ScopedSaveState frame (g);
        if (! o.frameHeld.isEmpty() && g.clipRegionIntersects (o.frameHeld))
            g.excludeClipRegion (o.frameHeld);
        if (! g.isClipEmpty())
            drawMachinedFrame (g, o.width, o.height);
    }
    // Depends on the window's size but not on the frame being repainted: a repaint in the middle
    // of the window still needs its shadows.
    if (frameSized (o.width, o.height))
        paintPanelShadows (g, o, painted);
    paintLamps (g, o);
    // The 2 px margin leaves room for the strut's edge stroke, which straddles its outline.
    for (const auto& [left, right] : o.bridgePairs)
        if (const auto bridge = bridgeBetween (left, right))
            theme::paintWithin (g, bridge->getSmallestIntegerContainer().expanded (2), [&] { paintBridge (g, *bridge); });
    if (! o.focused.isEmpty())
        theme::paintWithin (g, o.focused.expanded (6), [&] { paintFocusRing (g, o.focused); });
    // The drag markers come last, so they lie above the lamps, bridges and focus ring.
    if (o.rubberBand)
        paintRubberBand (g, *o.rubberBand);
    for (const auto& box : o.blockGhosts)
        paintBlockGhost (g, box);
    if (o.reorder)
        paintReorder (g, *o.reorder);
}
} // namespace mainwindow
