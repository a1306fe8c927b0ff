/*
 * Places the main area by cutting strips off a shrinking rectangle, so what is cut first keeps its
 * size and later takers get the remainder. layoutMainArea lets the rails and bottom panels cut M,
 * hands the rest to the one view its switch selects, and places the toasts from the window's size
 * instead of M. The arrangement is the involved case: panel heights are settled against a minimum
 * for the lanes before anything is cut at the bottom, then the fixed rows go, and layoutLanes
 * fills what is left.
 */
#include "mainwindow/MainAreaLayout.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mainwindow
{
namespace
{
using R = juce::Rectangle<int>;

// Callers subtract fixed margins that a tiny area may not have, so a negative size becomes 0: a
// width of 3 less 4 gives 0, not -1. The position is kept.
R box (int x, int y, int w, int h) { return { x, y, std::max (0, w), std::max (0, h) }; }

struct PanelHeights
{
    int rack = 0, tune = 0, history = 0; // 0: not shown
    int device = 0;                      // the device row (arrangement only)
    // Set only when keepLaneFloor folds an open row for want of room; a row that the inputs
    // already fold leaves it false.
    bool deviceSqueezed = false;
};

// The heights the panels take from the bottom of M, each from what the one
// before left (then 5 px apart).
PanelHeights wantedPanels (const MainAreaInputs& in, const MainAreaLayout& L, int height)
{
    PanelHeights p;
    // Counts down this function's own copy of the height, so a panel is measured against what the
    // earlier ones left. With 700 px and three panels: rack 208 leaves 487, tune 170 leaves 312,
    // history gets 200.
    const auto cut = [&height] (int h)
    {
        height = std::max (0, height - h - 5);
        return h;
    };
    // The switch sits where the fraction reaches the minimum, so the height does not jump as the
    // window grows: 450 / 3 is 150. The same holds for tune (510 / 3 = 170) and history (2 * 500 /
    // 5 = 200).
    if (L.fxRackShown)
        p.rack = cut (height <= 449 ? 150 : std::min (208, height / 3));
    if (L.tunePanelShown)
        p.tune = cut (height <= 509 ? 170 : std::min (236, height / 3));
    if (L.historyShown)
        p.history = cut (2 * height <= 999 ? 200 : std::min (324, 2 * height / 5));
    if (in.view == MainView::arrangement)
        p.device = deviceRowHeight (in.deviceRowFolded, in.deviceRowReveal);
    return p;
}

// Keeps the lanes their floor: the device row folds (judged at its full
// height, so it never unfolds into a squeeze), then the panels give way in
// proportion to their heights.
void keepLaneFloor (int height, bool deviceRowOpen, PanelHeights& p)
{
    const int panels = p.rack + p.tune + p.history;
    // Gaps are counted before the panels shrink, because a shown panel scaled down to 0 still has
    // its 5 px removed in layoutRailsAndPanels.
    const int gaps = 5 * ((p.rack > 0 ? 1 : 0) + (p.tune > 0 ? 1 : 0) + (p.history > 0 ? 1 : 0));
    const auto lanesWith = [&] (int device) { return height - panels - gaps - arrangementFixedRows - device; };
    const int folded = deviceRowHeight (true, 0.0f);
    if (deviceRowOpen && lanesWith (deviceRowHeight (false, 1.0f)) < laneAreaFloor)
    {
        p.device = folded;
        p.deviceSqueezed = true;
    }
    const int missing = laneAreaFloor - lanesWith (p.device);
    if (missing <= 0 || panels <= 0)
        return;
    // With 600 px, all three panels and a folded row, the panels want 200 + 170 + 200 = 570 and
    // the lanes would be 189 short. That keeps 381, shared as 133, 113 and 133. Rounding down
    // favours the lanes, which end at 68, above their floor of 66.
    const int kept = std::max (0, panels - missing);
    for (auto* h : { &p.rack, &p.tune, &p.history })
        *h = (int) ((std::int64_t) *h * kept / panels);
}

// Rails on the left, panels from the bottom (steps 1 to 4).
void layoutRailsAndPanels (const MainAreaInputs& in, R& M, MainAreaLayout& L)
{
    M.removeFromTop (4);
    if (in.libraryOn)
    {
        L.browserRail = M.removeFromLeft (200);
        M.removeFromLeft (6);
    }
    if (in.presetRailOn)
    {
        L.presetBrowser = M.removeFromLeft (230);
        M.removeFromLeft (6);
    }
    L.fxRackShown = in.fxRackOpen && in.view != MainView::pianoRoll && in.view != MainView::live;
    L.tunePanelShown = in.tuneOpen && in.view != MainView::pianoRoll && in.view != MainView::live;
    L.historyShown = in.historyOpen && in.stageBlend <= 0.001f;
    // The three shown flags must be set by now, since wantedPanels reads them. M is also past its
    // rail cuts, so the panels span only the width beside the rails.
    auto p = wantedPanels (in, L, M.getHeight());
    if (in.view == MainView::arrangement)
        keepLaneFloor (M.getHeight(), ! in.deviceRowFolded, p);
    L.deviceRowHeight = p.device;
    L.deviceRowSqueezed = p.deviceSqueezed;
    if (L.fxRackShown)
    {
        L.fxRack = M.removeFromBottom (p.rack);
        M.removeFromBottom (5);
    }
    if (L.tunePanelShown)
    {
        L.tunePanel = M.removeFromBottom (p.tune);
        M.removeFromBottom (5);
    }
    if (L.historyShown)
    {
        L.historyPanel = M.removeFromBottom (p.history);
        M.removeFromBottom (5);
    }
}

// Takes M by value: the control band comes off the top, then the optional jam strip and deck, and
// the grid gets the remainder. Within the band the right-hand blocks are cut first, so a narrow
// window squeezes the pads before the buttons.
void layoutLive (const MainAreaInputs& in, R M, MainAreaLayout& L)
{
    L.liveControlsShown = true;
    auto band = M.removeFromTop (78);

    auto jam = band.removeFromRight (206);
    jam.removeFromLeft (6);
    const int gw = (int) (jam.getWidth() * 0.55);
    L.jamGenreBox = box (jam.getX() + 2, jam.getY(), gw - 4, 18);
    L.jamVibeBox = box (jam.getX() + gw + 2, jam.getY(), jam.getWidth() - gw - 4, 18);
    L.jamButton = box (jam.getX() + 2, jam.getY() + 20, jam.getWidth() - 4, 30);
    auto line = R (jam.getX(), jam.getY() + 52, jam.getWidth(), 16);
    const auto mic = line.removeFromLeft (52);
    L.micButton = box (mic.getX() + 2, mic.getY(), mic.getWidth() - 4, 16);
    L.toSongShown = in.jamTakeNamed;
    if (L.toSongShown)
    {
        const auto toSong = line.removeFromRight (68);
        L.toSongButton = box (toSong.getX() + 2, toSong.getY(), toSong.getWidth() - 4, 16);
    }
    // Must come after the mic and to-song cuts, as the slider fills what they leave of the line:
    // of 200 px, 144 without the to-song button and 76 with it.
    L.bandLevelSlider = box (line.getX() + 2, line.getY() + 1, line.getWidth() - 4, 14);

    const auto stop = band.removeFromRight (78);
    L.stopAllButton = box (stop.getX() + 3, band.getY() + 2, 72, std::min (40, band.getHeight()) - 4);
    L.padPagingShown = in.padSceneCount >= 0 && in.padSceneCount > 8;
    if (L.padPagingShown)
    {
        L.padBankPrevButton = box (stop.getX() + 4, band.getY() + 42, 34, band.getHeight() - 44);
        L.padBankNextButton = box (stop.getX() + 40, band.getY() + 42, 34, band.getHeight() - 44);
    }

    const int F = band.getWidth();
    const int c = std::max (1, in.liveColumnCount);
    if (c <= 8)
    {
        // The pad width comes from the full width of M, not from the band's remainder, so the
        // grid's width is capped afterwards. With M 1200 wide and 4 columns a pad is 255, but the
        // grid is cut from 1037 to 773.
        const int pad = juce::jlimit (118, 300, (M.getWidth() - 152 - 5 * c - 5) / c);
        const int start = std::min (143, F);
        L.padGrid = box (M.getX() + start, band.getY(), std::min ((pad + 5) * c - 3, F - start), band.getHeight());
    }
    else
        L.padGrid = box (M.getX(), band.getY(), F, band.getHeight());

    M.removeFromTop (4);
    L.jamStripShown = in.jamStripShown;
    if (L.jamStripShown)
    {
        L.jamStrip = M.removeFromTop (24).reduced (2, 0);
        M.removeFromTop (2);
    }
    L.liveDeckShown = in.windowHeight >= 900 && in.windowWidth >= 1400;
    if (L.liveDeckShown)
    {
        L.liveDeck = M.removeFromBottom (78);
        M.removeFromBottom (4);
    }
    L.liveGrid = M;
}

// Steps 12 to 15: fold, heights, the vertical scroll and the placement.
void layoutLanes (const MainAreaInputs& in, R area, MainAreaLayout& L)
{
    const int n = (int) in.lanes.size();
    const int f = (int) in.families.size();
    L.lanes.assign ((size_t) n, {});
    for (const auto& fam : in.families)
    {
        // A folded family keeps only its header, whatever its lanes hold:
        // the lens folds away families full of material.
        if (! fam.folded)
            continue;
        for (int i = std::max (0, fam.firstLane); i < fam.firstLane + fam.laneCount && i < n; ++i)
            L.lanes[(size_t) i].hidden = true;
    }

    int v = 0;
    for (const auto& p : L.lanes)
        v += p.hidden ? 0 : 1;
    // The folded lanes have to be marked and counted first: the base height divides the area among
    // the shown lanes only.
    L.baseLaneHeight = baseLaneHeight (n, f, v, area.getHeight(), in.laneScale);
    // A lane of its own height stays inside the area, so it can be seen whole.
    const int tallest = std::max (18, area.getHeight());
    auto heightOf = [&] (int i)
    {
        const int own = in.lanes[(size_t) i].heightOverride;
        return std::min (own >= 0 ? own : L.baseLaneHeight, tallest);
    };
    L.contentHeight = 20 * f;
    for (int i = 0; i < n; ++i)
        L.contentHeight += L.lanes[(size_t) i].hidden ? 0 : heightOf (i);

    L.vScrollShown = L.contentHeight > area.getHeight();
    const double scroll = L.vScrollShown ? std::max (0.0, in.scrollStart) : 0.0;
    if (L.vScrollShown)
    {
        L.vScrollBar = area.removeFromRight (10);
        // These strips were cut before the bar was known to be needed, so they lose the same 10 px
        // to keep their right ends level with the lanes.
        for (auto* r : { &L.navigator, &L.hearStrip, &L.hScrollBar })
            r->setWidth (std::max (0, r->getWidth() - 10));
    }
    L.lanesRect = area;

    auto clampY = [&] (int y) { return juce::jlimit (area.getY(), std::max (area.getY(), area.getBottom()), y); };
    int y = area.getY() - (int) scroll;
    size_t fi = 0;
    for (int i = 0; i < n; ++i)
    {
        // Families must come in order of firstLane: one that never matches holds back those behind
        // it until the closing loop. A loop, not a single test, lets families that start at the
        // same lane each get a header, and familyHeaders keeps the index order of the families.
        while (fi < in.families.size() && in.families[fi].firstLane == i)
        {
            const bool on = y + 19 >= area.getY() && y < area.getBottom();
            L.familyHeaders.push_back (on ? R (area.getX(), y + 1, area.getWidth(), 18) : R (area.getX(), clampY (y), 0, 0));
            y += 20;
            ++fi;
        }
        auto& p = L.lanes[(size_t) i];
        // Adding the scroll back gives the row's offset in the unscrolled content, which stays the
        // same while scrolling. A hidden lane gets one too, with height left at 0.
        p.contentTop = y - (area.getY() - (int) scroll);
        if (p.hidden)
        {
            p.bounds = { area.getX(), clampY (y), 0, 0 };
            continue;
        }
        const int h = heightOf (i);
        p.height = h;
        if (y < area.getBottom() && y + h > area.getY())
        {
            p.bounds = box (area.getX(), y + 2, area.getWidth(), h - 4);
            // Both values count from the lane's top edge, 2 px below its row. For an area from 100
            // to 500 and a 60 px row at 80, sliceTop is 18 and sliceHeight 56.
            p.sliceTop = std::max (0, area.getY() - (y + 2));
            p.sliceHeight = std::min (h - 4, area.getBottom() - (y + 2));
        }
        else
            p.bounds = { area.getX(), clampY (y), 0, 0 };
        y += h;
    }
    // Families after the last lane still take their header row.
    for (; fi < in.families.size(); ++fi, y += 20)
        L.familyHeaders.push_back (R (area.getX(), clampY (y), 0, 0));

    if (n == 0)
        L.dropZoneRect = area;
    else if (! L.vScrollShown && area.getBottom() - y >= 40)
        L.dropZoneRect = { area.getX(), y, area.getWidth(), area.getBottom() - y };
}

// The rows cut here, apart from the device row and the docked mixer, must add up to
// arrangementFixedRows, because keepLaneFloor reserves that sum before this runs.
void layoutArrangement (const MainAreaInputs& in, R M, MainAreaLayout& L)
{
    L.ruler = M.removeFromTop (24);
    const int stripW = std::min (59, std::min (210, L.ruler.getWidth()) - 8);
    if (stripW > 0)
    {
        const int x = L.ruler.getX() + 4, y = L.ruler.getY() + 3, h = std::max (0, L.ruler.getHeight() - 6);
        L.shorterRowsButton = { x, y, 19, h };
        L.fitRowsButton = { x + 20, y, 19, h };
        L.tallerRowsButton = { x + 40, y, 19, h };
    }
    M.removeFromTop (2);
    auto row = M.removeFromTop (30);
    L.songSummaryLabel = box (row.getX() + 8, row.getY() + 1, std::min (210, row.getWidth()) - 16, 28);
    L.navigator = row.withTrimmedLeft (std::min (210, row.getWidth()));
    L.hearStripPlotInset = 210;
    M.removeFromTop (2);

    L.hearStrip = M.removeFromBottom (46);
    L.jogWheelShown = in.windowWidth >= 1560 && L.hearStripPlotInset >= 120;
    if (L.jogWheelShown)
        L.jogWheel = { L.hearStrip.getX() + L.hearStripPlotInset - 52, L.hearStrip.getY() + 2, 42, 42 };

    M.removeFromBottom (3);
    L.deviceRow = M.removeFromBottom (L.deviceRowHeight);
    L.deviceRowShown = true;
    M.removeFromBottom (3);

    // Judged on the height left after the other rows, so the dock never pushes the lanes under
    // their floor: at 560 it takes 150 and a 4 px gap. From 600 it takes a quarter, up to 200.
    if (in.mixDockOn && M.getHeight() >= 560)
    {
        L.mixDockShown = true;
        L.mixDockPanel = M.removeFromBottom (M.getHeight() <= 599 ? 150 : std::min (200, M.getHeight() / 4));
        M.removeFromBottom (4);
    }

    L.hScrollBar = M.removeFromBottom (10).withTrimmedLeft (214);
    layoutLanes (in, M, L);
}
} // namespace

int deviceRowHeight (bool folded, float reveal)
{
    if (folded)
        return 18;
    const float r = juce::jlimit (0.0f, 1.0f, reveal);
    // The curve rises fast and then settles: a reveal of 0.5 already gives 75% of the 134 px, so
    // 18 + 101 = 119.
    return 18 + (int) std::lround ((2.0f - r) * r * 134.0f);
}

int baseLaneHeight (int n, int f, int v, int areaHeight, float laneScale)
{
    if (n == 0)
        return juce::jlimit (18, 320, (int) std::lround (laneScale * 60.0f));
    const int b = juce::jlimit (22, 140, (areaHeight - 20 * f) / std::max (1, v));
    // The scale applies after the 22 to 140 clamp, so a scaled lane can go below 22 but not below
    // 18: 22 at scale 0.5 gives 18.
    return juce::jlimit (18, 320, (int) std::lround (laneScale * (float) b));
}

int errorStackHeight (int k)
{
    if (k <= 0)
        return 0;
    // Five toasts take 3 * 44 + 16 = 148.
    return std::min (k, 3) * 44 + (k > 3 ? 16 : 0);
}

MainAreaLayout layoutMainArea (const MainAreaInputs& in)
{
    MainAreaLayout L;
    auto M = in.main;
    layoutRailsAndPanels (in, M, L);

    switch (in.view)
    {
        case MainView::pianoRoll:
            L.backButton = box (M.getX() + 2, M.getY() + 2, std::min (110, M.getWidth()) - 4, std::min (26, M.getHeight()) - 4);
            L.pianoRoll = M.withTrimmedTop (std::min (26, M.getHeight()));
            break;
        case MainView::mixer: L.mixerPanel = M; break;
        case MainView::factory: L.factoryPanel = M; break;
        case MainView::score: L.scorePage = M; break;
        case MainView::live: layoutLive (in, M, L); break;
        case MainView::arrangement: layoutArrangement (in, M, L); break;
    }

    // Past this blend the lanes are only flagged as not shown; their rectangles stay computed.
    L.lanesShown = in.view == MainView::arrangement && ! (in.agentOn && in.stageBlend > 0.6f);
    if (! L.lanesShown)
        L.vScrollShown = false;

    const int k = in.toastCount;
    if (k > 0)
    {
        const int h = errorStackHeight (k);
        const int bottom = in.promptBoxShown && in.promptBoxTop >= 101 ? in.promptBoxTop : in.windowHeight - 12;
        // Two toasts in a 1000 px high window without the prompt box start at 988 - 88 - 6 = 894.
        // The top stops at 40, so in a very low window the stack runs downwards past its usual
        // bottom.
        L.errorStack = { in.windowWidth - 370, std::max (40, bottom - h - 6), 360, h };
    }
    return L;
}
} // namespace mainwindow
