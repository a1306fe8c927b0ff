/*
 * Computes the rectangles of the window's header, toolbar and body from its size alone. Each step
 * cuts a piece off what the steps before left over, so the order of the cuts is the layout: moving
 * one shifts everything after it. The transport plate goes first in the header because it sets the
 * wide-header flag that the right-hand part reads. The status label is placed last of all: in the
 * header, at the end of a wide toolbar, or left empty with a flag for the strip.
 */
#include "mainwindow/HeaderLayout.h"

namespace mainwindow
{
// The width limit is the one at which layoutHeader moves the menu bar into the header row.
bool machinedFrameSized (int width, int height) noexcept { return width >= 1400 && height > 600; }

namespace
{
using R = juce::Rectangle<int>;

// Takes h0 by reference: the plate's width is cut from it, and the right-hand part gets the
// remainder.
void layoutTransportPlate (HeaderLayout& L, R& h0, int W)
{
    // The plate grows in steps: 600 px up to a window width of 1559, 632 from 1560 and 710 from
    // 1700.
    L.plateWidth = W < 1560 ? 600 : W < 1700 ? 632 : 710;
    L.buttonSize = W < 1560 ? 44 : 54;
    L.wideHeader = W >= 1700;

    L.transportPlateRect = h0.removeFromLeft (L.plateWidth);
    auto p = L.transportPlateRect.reduced (8, 4);
    const int s = L.buttonSize;
    L.playButton = p.removeFromLeft (s).reduced (1);
    L.recButton = p.removeFromLeft (s).reduced (1);
    L.loopButton = p.removeFromLeft (s).reduced (1);

    if (L.wideHeader)
    {
        p.removeFromLeft (4);
        auto nav = p.removeFromLeft (78).reduced (0, 13);
        L.homeButton = nav.removeFromLeft (26).reduced (1, 0);
        L.backBarButton = nav.removeFromLeft (26).reduced (1, 0);
        L.forwardBarButton = nav.removeFromLeft (26).reduced (1, 0);
        p.removeFromLeft (6);
        L.displayWidth = 160;
    }
    else
    {
        p.removeFromLeft (6);
        L.displayWidth = 176;
    }

    L.transportLcd = p.removeFromLeft (L.displayWidth).reduced (0, 1);
    p.removeFromLeft (6);
    L.bpmLabel = p.removeFromLeft (84).reduced (0, 3);
    L.tapButton = p.removeFromLeft (36).reduced (1, 5);
    L.clkButton = p.removeFromLeft (36).reduced (1, 5);
    if (L.wideHeader)
        L.clickKnob = p.removeFromLeft (22).reduced (1, 16);
    L.keysButton = p.removeFromLeft (36).reduced (1, 5);
    // Takes whatever the fixed widths leave, so it pays for any control added before it. After the
    // margins that is 64, 66 or 56 px for the three plate widths.
    L.swingSlider = p.reduced (4, 10).withTrimmedTop (5);
}

void layoutHeaderRight (HeaderLayout& L, R r, int W)
{
    // Works inwards from the right edge, so the controls cut first keep their width and the status
    // label, last in line, absorbs the shortage.
    const int top = L.header.getY(), hh = L.header.getHeight();

    L.agentButton = r.removeFromRight (84).reduced (2, 9);
    L.gearButton = r.removeFromRight (34).reduced (3, 12);
    L.historyButton = r.removeFromRight (84).reduced (2, 9);
    L.masterPot = r.removeFromRight (48).reduced (1, 2);

    if (L.wideHeader)
    {
        const auto column = r.removeFromRight (30);
        const int half = hh / 2;
        // With the 62 px header both halves are 31 px, which gives two buttons of 23 px with 4 px
        // above and below each.
        L.dimButton = { column.getX() + 2, top + 4, 26, std::max (0, half - 8) };
        L.peakResetButton = { column.getX() + 2, top + half + 4, 26, std::max (0, hh - half - 8) };
    }

    int om = 0;
    if (W >= 1640)
    {
        // From 1640 up the chip sits to the right of the meter and is dropped when space is short.
        // A 1678 px window has exactly 190 px here: 66 go to the chip and its gap, and the meter
        // gets 124.
        if (r.getWidth() >= (L.wideHeader ? 202 : 190))
        {
            L.earsChipRect = r.removeFromRight (62).withY (top + 12).withHeight (std::max (0, hh - 24));
            r.removeFromRight (4);
        }
        om = std::min (180, r.getWidth());
    }
    else
    {
        // Holds back 140 px for the chip, its gap and the label, which can turn the result
        // negative; the next step mends that.
        om = std::min (134, r.getWidth() - 140);
    }

    // Keeps the meter at 30 px or more, but within what is left. A 1600 px window has 112 px here:
    // 112 - 140 is -28, raised to 30.
    om = std::min (std::max (om, 30), r.getWidth());
    L.outMeterRect = r.removeFromRight (om).reduced (7, 3);

    if (L.wideHeader)
        L.cpuMeterRect = r.removeFromRight (12).reduced (1, 8);

    if (W < 1640)
    {
        // Below 1640 the chip goes to the left of the meter instead, and is placed whatever space
        // remains.
        r.removeFromRight (4);
        L.earsChipRect = r.removeFromRight (62).withY (top + 12).withHeight (std::max (0, hh - 24));
    }

    const auto label = r.reduced (12, 0);
    L.statusLabel = { label.getX(), top + (hh - 18) / 2, label.getWidth(), 18 };
}

void layoutNarrowToolbar (HeaderLayout& L, R q)
{
    L.viewSwitch = q.removeFromLeft (360).reduced (0, 1);
    q.removeFromLeft (10);
    L.libraryButton = q.removeFromLeft (56).reduced (2);
    L.presetRailButton = q.removeFromLeft (64).reduced (2);
    q.removeFromLeft (10);
    L.undoButton = q.removeFromLeft (34).reduced (2);
    L.redoButton = q.removeFromLeft (34).reduced (2);
    q.removeFromLeft (10);
    L.songPickBox = q.removeFromLeft (150).reduced (2);
    L.newSongButton = q.removeFromLeft (58).reduced (2);
    // The chip and the four controls after it need 346 px. With less than 421 left its rectangle
    // stays empty and the others move up.
    if (q.getWidth() >= 421)
        L.saveChip = q.removeFromLeft (46).reduced (2, 4);
    L.addTrackButton = q.removeFromLeft (72).reduced (2);
    L.exportButton = q.removeFromLeft (64).reduced (2);
    L.connectButton = q.removeFromLeft (68).reduced (2);
    L.snapBox = q.removeFromLeft (96).reduced (2, 3);
}

void layoutWideToolbar (HeaderLayout& L, R q)
{
    L.viewSwitch = q.removeFromLeft (360).reduced (0, 1);
    q.removeFromLeft (8);

    // A well: the recessed plate behind a group; its content sits 12 px in
    // from the left and 10 px in from the right.
    auto well = [&] (const char* name, int contentWidth)
    {
        // The 30 extra px are the content's margins and the gap to the next well: RAILS takes 150
        // px for 120 of content, its plate is 140 wide, and the next well starts 10 px further on.
        const auto w = q.removeFromLeft (contentWidth + 30);
        L.headerWells.push_back ({ { w.getX(), w.getY() + 1, std::max (0, w.getWidth() - 10), std::max (0, w.getHeight() - 2) }, name });
        return w.withTrimmedLeft (12).withTrimmedRight (10);
    };

    auto rails = well ("RAILS", 120);
    L.libraryButton = rails.removeFromLeft (56).reduced (2);
    L.presetRailButton = rails.removeFromLeft (64).reduced (2);

    auto edit = well ("EDIT", 96);
    L.undoButton = edit.removeFromLeft (34).reduced (2);
    L.redoButton = edit.removeFromLeft (34).reduced (2);
    L.undoCountRect = edit.removeFromLeft (28).reduced (2, 7);

    auto song = well ("SONG", 254);
    L.songPickBox = song.removeFromLeft (150).reduced (2);
    L.newSongButton = song.removeFromLeft (58).reduced (2);
    L.saveChip = song.removeFromLeft (46).reduced (2, 4);

    auto build = well ("BUILD", 204);
    L.addTrackButton = build.removeFromLeft (72).reduced (2);
    L.exportButton = build.removeFromLeft (64).reduced (2);
    L.connectButton = build.removeFromLeft (68).reduced (2);

    auto grid = well ("GRID", 124);
    L.snapBox = grid.removeFromLeft (96).reduced (2, 3);
    L.gridKnob = grid.removeFromLeft (26).reduced (1, 3);
    L.gridKnobShown = true;

    // The groups before this use 1316 px. A 1440 px window has 104 left, enough for the status
    // alone; the room button joins from 1486.
    if (q.getWidth() >= 150)
    {
        const auto s = q.removeFromLeft (146);
        L.headerWells.push_back ({ { s.getX(), s.getY() + 1, 136, std::max (0, s.getHeight() - 2) }, "SYNC" });
        L.roomButton = { s.getX() + 92, s.getY() + 5, 50, std::max (0, s.getHeight() - 10) };
        L.roomButtonShown = true;
        L.headerStatusRect = { s.getX() + 14, s.getY(), 68, s.getHeight() };
    }
    else if (q.getWidth() >= 104)
    {
        const auto s = q.removeFromLeft (98);
        L.headerWells.push_back ({ { s.getX(), s.getY() + 1, 88, std::max (0, s.getHeight() - 2) }, "SYNC" });
        L.headerStatusRect = { s.getX() + 14, s.getY(), 74, s.getHeight() };
    }

    // A status label squeezed in the header moves to the free end of the row.
    if (L.statusLabel.getWidth() < 160 && q.getWidth() >= 160)
        L.statusLabel = { q.getX() + 14, q.getY() + 8, q.getWidth() - 28, std::max (0, q.getHeight() - 16) };
}
} // namespace

HeaderLayout layoutHeader (int W, int H)
{
    HeaderLayout L;
    W = std::max (0, W);
    H = std::max (0, H);

    R b (0, 0, W, H);
    // Overlays get the whole window, so this is set before anything is cut off.
    L.overlays = b;
    L.headerInfoRect = b.removeFromBottom (20);
    // Inside the frame, under the content (which ends 10 px above the strip's place).
    if (machinedFrameSized (W, H))
        L.headerInfoRect = L.headerInfoRect.translated (0, -machinedFrameDepth).reduced (machinedFrameDepth, 0);

    R h0;
    // A narrow window gives the menu bar a row of its own. From 1400 up it shares the header, and
    // the brand shrinks to 52 px until 1600 to make room for it.
    if (W < 1400)
    {
        L.menuBar = b.removeFromTop (26);
        b = b.reduced (10);
        h0 = b.removeFromTop (62);
        L.header = h0;
        L.brand = h0.removeFromLeft (200);
    }
    else
    {
        b = b.reduced (10);
        h0 = b.removeFromTop (62);
        L.header = h0;
        L.brand = h0.removeFromLeft (W >= 1600 ? 200 : 52);
        L.menuBar = h0.removeFromLeft (380).reduced (0, 17);
        h0.removeFromLeft (6);
    }

    layoutTransportPlate (L, h0, W);
    layoutHeaderRight (L, h0, W);

    b.removeFromTop (3);
    L.toolbar = b.removeFromTop (34);
    // The toolbar is 20 px narrower than the window, so this too changes at a window width of
    // 1400.
    L.wideToolbar = L.toolbar.getWidth() >= 1380;
    if (L.wideToolbar)
        layoutWideToolbar (L, L.toolbar);
    else
        layoutNarrowToolbar (L, L.toolbar);

    // Must follow the toolbar, which may have moved the label. A moved label is 28 px narrower
    // than the free space, so it stays there from 188 px up; 170 free gives 142, and the strip
    // takes the text.
    L.statusInStrip = L.statusLabel.getWidth() < 160;
    if (L.statusInStrip)
        L.statusLabel = {};
    // All that is left: in a 1600 by 900 window it starts at 10, 109 and measures 1580 by 761.
    L.body = b;
    return L;
}
} // namespace mainwindow
