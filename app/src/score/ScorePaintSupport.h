#pragma once
// Small helpers the score page's painters share.
#include "score/SystemLayout.h"
#include "theme/Fonts.h"
#include "theme/OpaqueCopy.h"
#include "theme/Palette.h"

namespace mivodaw::scorepaint
{
// The column of a bar that an event starting there sits on; -1 when none.
inline int columnOf (const MeasureLayout& m, double start)
{
    for (int c = 0; c < (int) m.columnBeats.size(); ++c)
        if (std::abs (m.columnBeats[(size_t) c] - start) < 1e-4)
            return c;
    return -1;
}

// Staff position p of a staff whose top line is at `top`.
inline float yAt (float top, int position, float staffSpace) { return top + (float) (8 - position) * staffSpace / 2.0f; }

// The default family at a height and style, with the small labels' extra kerning.
inline juce::Font kerned (float height, int style) { return theme::fontOf (height, style).withExtraKerningFactor (0.09f); }
// Draws a small shape with the clip cut to the area it covers: the software
// renderer sizes a path's edge table by the clip, so under the page's tall
// clip every dot, beam and tie would walk every row of the view.
template <typename Draw>
void within (juce::Graphics& g, juce::Rectangle<float> area, Draw&& draw)
{
    theme::paintWithin (g, area.getSmallestIntegerContainer().expanded (2), std::forward<Draw> (draw));
}

// A floating label's box (section marks, the insert bubble): filled, with the
// accent's thin outline.
inline void framedBox (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour fill, float corner)
{
    within (g, box, [&]
    {
        g.setColour (fill);
        g.fillRoundedRectangle (box, corner);
        g.setColour (theme::accent.withAlpha (0.5f));
        g.drawRoundedRectangle (box, corner, 1.0f);
    });
}

// A rounded rectangle taller than the clip usually is (the paper sheet and
// its shadows): its straight middle as a plain rectangle, the rounded ends
// each within their own band, in the context's current fill.
inline void fillTallRoundedRect (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    const int top = (int) std::floor (r.getY()), bottom = (int) std::ceil (r.getBottom());
    const int x = (int) std::floor (r.getX()), w = (int) std::ceil (r.getRight()) - x;
    const int upper = (int) std::round (r.getY() + 2.0f * corner), lower = (int) std::round (r.getBottom() - 2.0f * corner);
    if (lower <= upper)
    {
        theme::paintWithin (g, { x, top, w, bottom - top }, [&] { g.fillRoundedRectangle (r, corner); });
        return;
    }
    theme::paintWithin (g, { x, top, w, upper - top }, [&] { g.fillRoundedRectangle (r, corner); });
    theme::paintWithin (g, { x, lower, w, bottom - lower }, [&] { g.fillRoundedRectangle (r, corner); });
    g.fillRect (juce::Rectangle<float> (r.getX(), (float) upper, r.getWidth(), (float) (lower - upper)));
}
} // namespace mivodaw::scorepaint
