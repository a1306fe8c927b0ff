// The bridge of needle meters above the strips: each meter's face (kept in
// the desk's still picture) and, over it on every paint, its needle easing
// toward the level, its colour tag and its glass.
#include "mixer/MixerPanel.h"
#include "mixer/DeskMeters.h"
#include "theme/Glass.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>

using namespace mivodaw;

// Meter slots run tracks first, then buses, then the master: with 8 tracks and 2 buses, bus 0 uses
// needle 8 and the master needle 10. The still pass draws faces only; the live pass draws needles
// over them at the same rectangles, so both must agree on x, y, w and h.
void MixerPanel::paintBridge (juce::Graphics& g, const mixer::DeskLayout& d, int nT, int nB, bool still)
{
    const theme::ScopedPaintTime t ("mix.bridge");
    meters.fitBridge (nT + nB + 1);
    const float w = (float) std::max (0, d.stripWidth - 8);
    const int clipRight = d.busAreaX() - 4;
    auto meter = [&] (int s, juce::Colour colour, float x, float level) {
        if (still)
            paintBridgeFace (g, colour, x, 6.0f, w, 22.0f);
        else
            drawBridgeMeter (g, meters.bridgeNeedles[(size_t) s], colour, x, 6.0f, w, 22.0f, level);
    };
    {
        // Tracks are clipped at the bus area, so a half scrolled strip cannot paint over the bus
        // meters. The block ends this clip before the buses and the master are drawn.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, std::max (0, clipRight), d.height);
        for (int i = 0; i < nT; ++i)
        {
            const float x = (float) d.stripBounds (i).getX() + 4.0f;
            // A track scrolled out of view is skipped whole, so its needle does not step and
            // resumes from where it stood.
            if (x + w < 0.0f || x > (float) clipRight)
                continue;
            meter (i, trackColour (song->tracks[(size_t) i], i), x, still ? -100.0f : levelOfRow (i));
        }
    }
    for (int j = 0; j < nB; ++j)
    {
        // A bus without a lane has a negative row and rests at -100, as does a master level that
        // is missing or not finite.
        const int row = busLane (j);
        meter (nT + j, theme::orange, (float) d.busBounds (j).getX() + 4.0f, row >= 0 && ! still ? levelOfRow (row) : -100.0f);
    }
    const float master = masterLevel && ! still ? masterLevel() : -100.0f;
    meter (nT + nB, theme::accent, (float) d.masterBounds().getX() + 4.0f, std::isfinite (master) ? master : -100.0f);
}

namespace
{
// A value's angle on a bridge meter's scale, from vertical.
float bridgeAngle (float v)
{
    // The scale spans -24 to +4 over 84 degrees: -10 gives u = 0.5 and stands upright, 0 gives 24
    // / 28 and leans 30 degrees right. Values outside stop at 42 degrees either way.
    const float u = juce::jlimit (0.0f, 1.0f, (v + 24.0f) / 28.0f);
    return juce::degreesToRadians (84.0f * u - 42.0f);
}
} // namespace

void MixerPanel::paintBridgeFace (juce::Graphics& g, juce::Colour, float x, float y, float w, float h)
{
    const float fx = x + 1.5f, fy = y + 2.0f, fw = std::max (0.0f, w - 3.0f), fh = std::max (0.0f, h - 4.0f);
    // The relief box starts outside the meter's own rectangle, so the clip leaves 3 px around it.
    const auto bounds = juce::Rectangle<float> (x - 3.0f, y - 3.0f, w + 6.0f, h + 6.0f).getSmallestIntegerContainer();
    if (! g.clipRegionIntersects (bounds))
        return;
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (bounds);

    theme::drawReliefBox (g, juce::Colour (0xff2d3340u), { fx - 2.0f, fy - 2.0f, fw + 4.0f, fh + 4.0f }, 1.6f, 1.4f, 0.3f, 0.45f, 16.0f,
                          0.25f, 1.0f, 0.3f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (fx - 0.6f, fy - 0.6f, fw + 1.2f, fh + 1.2f, 3.6f, 1.2f);
    g.setColour (juce::Colour (0xffe6dcc2u).withAlpha (0.95f));
    g.fillRoundedRectangle (fx, fy, fw, fh, 3.0f);
    // A strip too narrow for a dial ends here, after its frame and before the gradients and arcs
    // that need a real size.
    if (fw <= 0.0f || fh <= 0.0f)
        return;

    g.reduceClipRegion (juce::Rectangle<float> (fx, fy, fw, fh).getSmallestIntegerContainer());
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4ecdcu).withAlpha (0.55f), fx + fw / 2.0f, fy + fh / 2.0f,
                                             juce::Colour (0xff7d7159u).withAlpha (0.45f), fx, fy, true));
    g.fillRect (fx, fy, fw, fh);

    // The pivot lies 6 px below the dial and the radius is fh + 5, so the circle of radius R peaks
    // 1 px under the dial's top edge. drawBridgeMeter repeats these three values; changing them in
    // one place only would move the needle off its scale.
    const float cx = fx + fw / 2.0f, cy = fy + fh + 6.0f, R = fh + 5.0f;
    auto arc = [&] (float fromDeg, float toDeg, float radius, juce::Colour c, float thickness) {
        juce::Path p;
        p.addCentredArc (cx, cy, radius, radius, 0.0f, juce::degreesToRadians (fromDeg), juce::degreesToRadians (toDeg), true);
        g.setColour (c);
        g.strokePath (p, juce::PathStrokeType (thickness));
    };
    // The dark arc gives way to the red one at 30 degrees, which is bridgeAngle (0); a change to
    // that scale must move this boundary too.
    arc (-42.0f, 30.0f, R - 3.4f, juce::Colour (0xff2f3541u).withAlpha (0.7f), 0.8f);
    arc (30.0f, 42.0f, R - 3.4f, juce::Colour (0xffb03a2eu).withAlpha (0.85f), 1.6f);
    for (const float v : { -20.0f, -10.0f, -3.0f, 0.0f, 3.0f })
    {
        const float a = bridgeAngle (v);
        g.setColour (v >= 0.0f ? juce::Colour (0xffb03a2eu) : juce::Colour (0xff2f3541u).withAlpha (0.85f));
        g.drawLine (cx + (R - 5.6f) * std::sin (a), cy - (R - 5.6f) * std::cos (a), cx + (R - 1.5f) * std::sin (a),
                    cy - (R - 1.5f) * std::cos (a), 0.8f);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.32f), fx, fy, juce::Colours::transparentBlack, fx,
                                             fy + 0.32f * fh, false));
    g.fillRect (fx, fy, fw, fh);
}

void MixerPanel::drawBridgeMeter (juce::Graphics& g, float& needle, juce::Colour colour, float x, float y, float w, float h,
                                  float level)
{
    // The needle steps before the early return below, so it keeps easing when the clip misses the
    // meter. It moves once per call, which ties its speed to how often this is called.
    needle = mixer::needleStep (needle, level);
    const float fx = x + 1.5f, fy = y + 2.0f, fw = std::max (0.0f, w - 3.0f), fh = std::max (0.0f, h - 4.0f);
    const auto bounds = juce::Rectangle<float> (fx, fy, fw, fh).getSmallestIntegerContainer();
    if (fw <= 0.0f || fh <= 0.0f || ! g.clipRegionIntersects (bounds))
        return;
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (bounds);

    const float cx = fx + fw / 2.0f, cy = fy + fh + 6.0f, R = fh + 5.0f;
    // Upright, the tip ends 3 px below the dial's top edge. Cosine is subtracted because y grows
    // downward.
    const float a = bridgeAngle (needle), tipX = cx + (R - 2.0f) * std::sin (a), tipY = cy - (R - 2.0f) * std::cos (a);
    g.setColour (juce::Colours::black.withAlpha (0.26f));
    g.drawLine (cx + 0.9f, cy + 1.3f, tipX + 0.9f, tipY + 1.3f, 1.4f);
    g.setColour (juce::Colour (0xff14161bu).withAlpha (0.92f));
    g.drawLine (cx, cy, tipX, tipY, 1.1f);

    // The tag goes over the needle's foot, and the glass comes last so that it covers both.
    g.setColour (colour.withAlpha (0.9f));
    g.fillRoundedRectangle (fx + 3.0f, fy + fh - 2.4f, std::max (0.0f, fw - 6.0f), 1.6f, 0.8f);
    if (fw >= 2.0f && fh >= 2.0f)
        theme::drawGlassSprite (g, fx, fy, fw, fh, 3.0f);
}
