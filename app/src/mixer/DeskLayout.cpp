/*
 * Turns a panel size, the strip counts and the scroll into rectangles, then cuts each strip into
 * rows and picks the areas a timer tick repaints. The right-hand side is placed first: the master
 * and the buses fix where the bus area starts, that gives the scroll range, and the range in turn
 * takes 12 px off the strip height. `stripLayout` is the one source of row positions, and
 * `liveRegions` and `headerRegion` build on it. `planTick` joins both halves and clips the result
 * to the panel. Nothing is cached, so a changed field in `DeskLayout` shows in the next call.
 */
#include "mixer/DeskLayout.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::mixer
{
// The extra 1 in the count is the master. With 1200 x 600, 8 tracks and 2 buses, n is 11 and the
// width (1148 - 66) / 11 = 98. Once the share falls under 76 the strips keep 76 and the tracks
// scroll instead.
int DeskLayout::stripWidthFor (int w, int h, int tracks, int buses)
{
    const int n = std::max (1, tracks + buses + 1);
    const bool isWide = w >= 1150 && h >= 420;
    const int avail = isWide ? w - 52 : w - 22;
    return juce::jlimit (76, 128, (avail - 6 * n) / n);
}

// `scrollRange` must never depend on this height, or the two would call each other without end. A
// 600 px panel with the signal view closed gives 600 - 38 - 46 = 516, or 504 while the tracks
// scroll.
int DeskLayout::stripHeight() const
{
    // The room under the strips is counted from their top (see the header).
    const int base = tall() ? height - top() - (signalOpen ? 112 : 46) : height - 16;
    return std::max (0, std::min (1040, scrollRange() > 0 ? base - 12 : base));
}

juce::Rectangle<int> DeskLayout::masterBounds() const
{
    return { width - stripWidth - rightGap(), top(), stripWidth, stripHeight() };
}

// Bus 0 stands leftmost. The last bus ends 8 px before the master: the 6 px of the pitch plus 2
// more.
juce::Rectangle<int> DeskLayout::busBounds (int j) const
{
    return { width - stripWidth - (rightGap() + 2) - (buses - j) * pitch(), top(), stripWidth, stripHeight() };
}

juce::Rectangle<int> DeskLayout::stripBounds (int i) const
{
    return { i * pitch() + left() - scrollX, top(), stripWidth, stripHeight() };
}

int DeskLayout::busAreaX() const
{
    const int firstX = buses > 0 ? width - stripWidth - (rightGap() + 2) - buses * pitch() : width - stripWidth - rightGap();
    return firstX - 28;
}

// `end` lies 8 px past the last strip's right edge at scroll 0, so at full scroll that strip stops
// 8 px short of the clip at busAreaX - 4.
int DeskLayout::scrollRange() const
{
    const int end = tracks * pitch() + (wide() ? 25 : 10);
    return std::max (0, end + 4 - busAreaX());
}

int DeskLayout::trackLength() const
{
    return busAreaX() - (wide() ? 35 : 20);
}

// The thumb's share of the track is the visible share of the content, but at least 24 px. With a
// track of 600 and a range of 200 it is 360000 / 800 = 450 wide and travels 150, so a scroll of
// 100 puts it 75 px from the left.
juce::Rectangle<float> DeskLayout::scrollThumb() const
{
    const int range = scrollRange();
    if (range <= 0)
        return {};
    const int t = trackLength();
    const int thumb = std::max (24, (int) ((double) t * t / std::max (1, range + t)));
    const float x = (float) left() + (float) clampScroll (scrollX) * (float) (t - thumb) / (float) std::max (1, range);
    return { x, (float) (stripHeight() + 12), (float) thumb, 6.0f };
}

bool DeskLayout::trackVisible (int i) const
{
    const auto r = stripBounds (i);
    return r.getRight() >= 0 && r.getX() < busAreaX() - 4;
}

int DeskLayout::clampScroll (int x) const
{
    return juce::jlimit (0, std::max (0, scrollRange()), x);
}

// A positive delta lowers the scroll. Truncation drops moves under one pixel, and the limit is
// applied while the value is still a double, because converting an out-of-range double to int is
// undefined.
int DeskLayout::scrollAfterWheel (float deltaX, float deltaY) const
{
    const float delta = deltaX != 0.0f ? deltaX : deltaY;
    if (! std::isfinite (delta))
        return clampScroll (scrollX);
    const double moved = (double) scrollX - std::trunc ((double) delta * 140.0);
    return clampScroll ((int) juce::jlimit (-1.0e9, 1.0e9, moved));
}

// The inverse of `scrollThumb`: with a range of 200 and 150 px of travel, x at 75 px past the left
// gives 200 * 0.5 = 100. The travel counts as at least 1 so the division holds when the thumb
// fills the track.
int DeskLayout::scrollForThumbAt (float x) const
{
    const int range = scrollRange();
    const auto thumb = scrollThumb();
    const double ratio = ((double) x - left()) / std::max (1.0, (double) trackLength() - thumb.getWidth());
    if (! std::isfinite (ratio))
        return clampScroll (scrollX);
    return clampScroll ((int) juce::jlimit (-1.0e9, 1.0e9, std::round (range * ratio)));
}

juce::Rectangle<int> DeskLayout::signalButton() const
{
    if (! tall())
        return {};
    return { width >= 1150 ? 27 : 12, stripHeight() + (signalOpen ? 108 : 42), 60, 18 };
}

juce::Rectangle<int> DeskLayout::signalWindow() const
{
    if (! tall() || ! signalOpen)
        return {};
    return width >= 1150 ? juce::Rectangle<int> (23, stripHeight() + 42, std::max (0, width - 46), 58)
                         : juce::Rectangle<int> (8, stripHeight() + 42, std::max (0, width - 16), 58);
}

// This is the bottom edge of the strips in both layouts. The open signal view adds 66 px: its 58
// px window with 4 px above and below.
int DeskLayout::troughBase() const
{
    return tall() ? stripHeight() + 38 + (signalOpen ? 66 : 0) : stripHeight() + 8;
}

//==============================================================================
StripRows stripLayout (juce::Rectangle<int> strip, bool isMaster)
{
    StripRows rows;
    const int x = strip.getX(), y = strip.getY(), w = strip.getWidth(), h = strip.getHeight();
    const int iw = std::max (0, w - 12), ix = x + 6;
    int avail = std::max (0, h - 12);
    int cursor = y + 6;
    // Hands out rows from the top down and shortens a row to what is left, so the order of the
    // calls is the order on screen and the rows never run past the bottom margin.
    auto take = [&] (int nominal) {
        const int got = std::min (avail, nominal);
        const juce::Rectangle<int> r (ix, cursor, iw, got);
        avail -= got;
        cursor += got;
        return r;
    };

    rows.nameRow = take (16);
    if (h >= 260)
    {
        rows.panRow = take (12);
        rows.toggleRow = take (14);
        if (h >= 400)
            rows.knobsA = take (26);
        if (h >= 560)
            rows.knobsB = take (26);
        const bool knobsLeftRoom = avail > 0;
        rows.sendRow = take (18);
        if (! isMaster)
            rows.sendCaption = take (8);
        rows.chipRow = take (17);
        if (isMaster)
        {
            // The master's scope lies over its pan, toggle, knob and send rows, which keep their
            // own rectangles. With one knob row it is 12 + 14 + 26 + 18 = 70 px high.
            rows.scopeRow = { ix, rows.panRow.getY(), iw, rows.chipRow.getY() - rows.panRow.getY() };
            if (iw == 0 || ! knobsLeftRoom)
                rows.scopeRow = rows.panRow;
        }
    }
    else
    {
        rows.toggleRow = take (14);
        if (isMaster)
            rows.scopeRow = take (28);
    }

    // What the rows left goes to the fader, with the dB well pinned to the bottom. With 393 px
    // left, the gap takes 2, the well 14 and the fader 393 - 2 - 14 - 4 = 373, ending 2 px above
    // the well.
    const int rem = avail;
    const int gap = std::min (rem, 2);
    const int d = std::min (rem - gap, 14);
    rows.faderZone = { x + 16, cursor + gap + 2, std::max (0, iw - 20), std::max (0, rem - gap - d - 4) };
    rows.dbWell = { ix, cursor + rem - d, iw, d };

    // Rows the height leaves without a size count as absent.
    for (auto* r : { &rows.nameRow, &rows.panRow, &rows.toggleRow, &rows.knobsA, &rows.knobsB, &rows.sendRow, &rows.sendCaption,
                     &rows.chipRow, &rows.scopeRow, &rows.faderZone, &rows.dbWell })
        if (r->isEmpty())
            *r = {};
    return rows;
}

// A point outside row B counts as row A, so the caller must have tested the rows first. The limit
// catches the pixels that thirds leave over: in an 80 px row each third is 26, and offset 79 gives
// 3, cut to 2.
int knobAt (const StripRows& rows, juce::Point<int> p)
{
    if (! rows.knobsB.isEmpty() && rows.knobsB.contains (p))
        return 3 + juce::jlimit (0, 2, (p.x - rows.knobsB.getX()) / std::max (1, rows.knobsB.getWidth() / 3));
    return juce::jlimit (0, 2, (p.x - rows.knobsA.getX()) / std::max (1, rows.knobsA.getWidth() / 3));
}

std::vector<juce::Rectangle<int>> liveRegions (juce::Rectangle<int> strip, bool isMaster)
{
    std::vector<juce::Rectangle<int>> out;
    const auto rows = stripLayout (strip, isMaster);
    out.push_back (strip.withHeight (std::min (26, strip.getHeight())));
    if (! rows.knobsA.isEmpty())
    {
        const auto knobs = rows.knobsB.isEmpty() ? rows.knobsA : rows.knobsA.getUnion (rows.knobsB);
        out.push_back (knobs.expanded (2));
    }
    if (! rows.faderZone.isEmpty() || ! rows.dbWell.isEmpty())
    {
        const int meterTop = (rows.faderZone.isEmpty() ? rows.dbWell.getY() : rows.faderZone.getY()) - 2;
        const int meterBottom = (rows.dbWell.isEmpty() ? rows.faderZone.getBottom() : rows.dbWell.getBottom()) + 2;
        out.push_back ({ strip.getX() + 4, meterTop, std::max (0, strip.getWidth() - 8), meterBottom - meterTop });
    }
    if (isMaster && ! rows.scopeRow.isEmpty())
        out.push_back (rows.scopeRow.expanded (4));
    return out;
}

juce::Rectangle<int> headerRegion (juce::Rectangle<int> strip, bool isMaster)
{
    const auto rows = stripLayout (strip, isMaster);
    // An absent row is 0 x 0 with its bottom at 0, so the next higher row stands in: the toggles
    // for the chips, knob row A for row B.
    const auto bottomOf = [] (const juce::Rectangle<int>& r, const juce::Rectangle<int>& fallback) {
        return ! r.isEmpty() ? r.getBottom() : fallback.getBottom();
    };
    const int lowest = std::max ({ rows.nameRow.getBottom(), bottomOf (rows.chipRow, rows.toggleRow),
                                   bottomOf (rows.knobsB, rows.knobsA) });
    return strip.withHeight (std::max (26, lowest + 4 - strip.getY()));
}

TickPlan planTick (const DeskLayout& desk, int drawnTracks, int tick, bool active, int knobSets)
{
    TickPlan plan;
    // Decided before the early return, so a silent desk still renews its knob sets.
    plan.rebuildKnobSets = tick % 24 == 1 || desk.tracks != knobSets;

    const bool second = tick % 20 == 0;
    if (! second && ! active)
        return plan;

    const juce::Rectangle<int> panel (0, 0, desk.width, desk.height);
    auto add = [&] (juce::Rectangle<int> r) {
        r = r.getIntersection (panel);
        if (! r.isEmpty())
            plan.repaints.push_back (r);
    };
    auto visit = [&] (auto&& each) {
        for (int i = 0; i < drawnTracks; ++i)
            if (desk.trackVisible (i))
                each (desk.stripBounds (i), false);
        for (int j = 0; j < desk.buses; ++j)
            each (desk.busBounds (j), false);
        each (desk.masterBounds(), true);
    };

    if (! second)
        visit ([&] (juce::Rectangle<int> strip, bool isMaster) {
            for (const auto& r : liveRegions (strip, isMaster))
                add (r);
        });
    else
        visit ([&] (juce::Rectangle<int> strip, bool isMaster) { add (headerRegion (strip, isMaster)); });

    if (active && desk.tall())
        add ({ 0, 0, desk.width, 42 });
    return plan;
}
} // namespace mivodaw::mixer
