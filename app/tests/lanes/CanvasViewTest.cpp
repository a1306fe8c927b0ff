// The canvas's horizontal window: fit, zoom steps, clamps, ranges and seeks.
#include "lanes/CanvasView.h"
#include <gtest/gtest.h>

using namespace mivodaw::lanes;

namespace
{
// Sets only the length and leaves the meter map at its default, which counts as 4 beats a bar: 10
// bars make 40 beats.
mivodaw::Song songOfBars (double bars)
{
    mivodaw::Song s;
    s.lengthBars = bars;
    return s;
}
} // namespace

TEST (CanvasView, WidthLengthAndFit)
{
    EXPECT_EQ (canvasWidth (1600, false, false), 1362);
    EXPECT_EQ (canvasWidth (1600, true, false), 1362 - 336);
    EXPECT_EQ (canvasWidth (1600, true, true), 1362 - 336 - 206);
    // 700 - 238 - 336 - 206 would be -80, so the width stops at a floor of 60 px.
    EXPECT_EQ (canvasWidth (700, true, true), 60);

    auto song = songOfBars (1);
    EXPECT_DOUBLE_EQ (songLengthBeats (song, nullptr), 4.0);
    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (400, 4.0), 100.0);
    // A length under one beat counts as one, which keeps an empty song from dividing by zero.
    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (400, 0.0), 400.0);
    EXPECT_DOUBLE_EQ (fitPixelsPerBeat (400, 1.0), 400.0);
    song.meterMap = { { 0.0, 3, 4 } };
    song.lengthBars = 6;
    // The meter map sets the beats in a bar: 6 bars of 3/4 are 18 beats, not 24.
    EXPECT_DOUBLE_EQ (songLengthBeats (song, nullptr), 18.0);

    // A longer take on the stand widens the range.
    auto take = songOfBars (10);
    EXPECT_DOUBLE_EQ (songLengthBeats (song, &take), 40.0);
    CanvasView v { 0.0, 100.0 };
    const auto s = syncCanvas (v, 400, songLengthBeats (song, &take));
    // At 100 px a beat the view is closer than fit (400 / 40 = 10), so the range gets 32 beats
    // past the longer song: 40 + 32.
    EXPECT_DOUBLE_EQ (s.rangeEnd, 72.0);
}

TEST (CanvasView, NewViewIsFittedAndHandsOnZero)
{
    CanvasView v;
    v.viewStartBeat = 7.0;
    // A pixelsPerBeat of 0 stands for fitted; the leftover start of 7 must not shift such a view,
    // and its range ends with the song, without the extra 32 beats.
    const auto s = syncCanvas (v, 1000, 32.0);
    EXPECT_FALSE (s.scrollShown);
    EXPECT_EQ (s.start, 0.0);
    EXPECT_EQ (s.handedPixelsPerBeat, 0.0);
    EXPECT_DOUBLE_EQ (s.visible, 32.0);
    EXPECT_EQ (s.hearWindow, std::make_pair (-1.0, -1.0));
    EXPECT_DOUBLE_EQ (s.rangeEnd, 32.0);
}

TEST (CanvasView, ZoomInThenOutReturnsToFit)
{
    const int W = 1000;
    const double L = 32.0, F = W / L;
    CanvasView v;
    zoomCanvasStep (v, W, L, true, 16.0, +1.0);
    EXPECT_DOUBLE_EQ (v.pixelsPerBeat, F * 1.18);
    EXPECT_TRUE (v.zoomed (W, L));
    zoomCanvasStep (v, W, L, true, 16.0, -1.0);
    // Multiplying and then dividing by 1.18 can leave a rounding error, hence the tolerance here
    // and the exact check after the next step.
    EXPECT_NEAR (v.pixelsPerBeat, F, 1.0e-9);
    // A step whose target falls below fit lands exactly on it, fitted.
    zoomCanvasStep (v, W, L, true, 16.0, -1.0);
    EXPECT_EQ (v.pixelsPerBeat, F);
    EXPECT_FALSE (v.zoomed (W, L));
    EXPECT_EQ (v.viewStartBeat, 0.0);
    EXPECT_FALSE (syncCanvas (v, W, L).scrollShown);
}

TEST (CanvasView, ZoomCapsAt640AndKeepsTheAnchor)
{
    const int W = 1000;
    const double L = 400.0;
    CanvasView v;
    // Fit is 2.5 px a beat, so about 34 steps reach the cap; the rest check that it holds.
    for (int i = 0; i < 60; ++i)
        zoomCanvasStep (v, W, L, true, 200.0, +1.0);
    EXPECT_EQ (v.pixelsPerBeat, 640.0);

    // The anchor beat keeps its place on screen (away from the clamps).
    CanvasView a { 100.0, 10.0 };
    const double before = (10.0 - 100.0) * 10.0;
    zoomCanvasStep (a, W, L, true, 110.0, +1.0);
    const double xBefore = (110.0 - 100.0) * 10.0, xAfter = (110.0 - a.viewStartBeat) * a.pixelsPerBeat;
    // Beat 110 stays 100 px from the left edge: at 11.8 px a beat the start moves to about 101.5.
    EXPECT_NEAR (xAfter, xBefore, 1.0e-9);
    (void) before;
}

TEST (CanvasView, StartClampsToSongPlus32LessVisible)
{
    // 16 beats, 400 px, zoom 100: V = 4, start at most 44.
    struct Case
    {
        double start, expected;
    } cases[] = { { 50.0, 44.0 }, { 44.0, 44.0 }, { 10.0, 10.0 }, { -3.0, 0.0 } };
    for (const auto& c : cases)
    {
        CanvasView v { c.start, 100.0 };
        const auto s = syncCanvas (v, 400, 16.0);
        EXPECT_DOUBLE_EQ (s.visible, 4.0);
        // The clamped start is written back into the view itself, not only returned.
        EXPECT_DOUBLE_EQ (v.viewStartBeat, c.expected) << c.start;
        EXPECT_TRUE (s.scrollShown);
        EXPECT_DOUBLE_EQ (s.rangeEnd, 48.0);
    }
}

TEST (CanvasView, ScrollStepsAQuarterOfTheVisibleSpan)
{
    CanvasView v { 20.0, 100.0 };
    zoomCanvasStep (v, 400, 64.0, false, 0.0, +1.0); // V = 4
    // One step up goes left by a quarter of 4 beats, 20 to 19; the zoom flag is off, so the scale
    // stays.
    EXPECT_DOUBLE_EQ (v.viewStartBeat, 19.0);
    zoomCanvasStep (v, 400, 64.0, false, 0.0, -2.0);
    EXPECT_DOUBLE_EQ (v.viewStartBeat, 21.0);
}

TEST (CanvasView, HearWindowFractions)
{
    // A window within about a thousandth of the whole song counts as all of it and gives the -1
    // pair.
    EXPECT_EQ (hearWindowOf (0.0, 99.9, 100.0), std::make_pair (-1.0, -1.0));
    const auto w = hearWindowOf (0.0, 99.8, 100.0);
    EXPECT_NEAR (w.second, 0.998, 1e-12);
    // 90 + 40 runs past the end, so the second fraction stops at 1.
    EXPECT_EQ (hearWindowOf (90.0, 40.0, 100.0), std::make_pair (0.9, 1.0));
}

TEST (CanvasView, ShowRangeAndRulerSeek)
{
    CanvasView v;
    // Too short a range is refused and leaves the view untouched, still fitted.
    EXPECT_FALSE (showCanvasRange (v, 1000, 64.0, 8.0, 0.01, 800));
    EXPECT_EQ (v.pixelsPerBeat, 0.0);
    EXPECT_TRUE (showCanvasRange (v, 1000, 64.0, 8.0, 4.0, 800));
    EXPECT_DOUBLE_EQ (v.pixelsPerBeat, 200.0);
    EXPECT_DOUBLE_EQ (v.viewStartBeat, 8.0);
    EXPECT_TRUE (showCanvasRange (v, 1000, 64.0, 8.0, 0.5, 800));
    // 800 px over half a beat asks for 1600, which the zoom cap cuts to 640.
    EXPECT_EQ (v.pixelsPerBeat, 640.0);
    EXPECT_TRUE (showCanvasRange (v, 1000, 64.0, 8.0, 200.0, 800));
    EXPECT_DOUBLE_EQ (v.pixelsPerBeat, 1000.0 / 64.0); // never under fit
    EXPECT_EQ (v.viewStartBeat, 0.0);

    // Ruler seek: right of the window scrolls to beat - 8; on screen stays.
    CanvasView z { 10.0, 10.0 };
    EXPECT_DOUBLE_EQ (followStartAfterSeek (z, 200.0, 1300), 192.0); // right edge at 10 + 1000 / 10
    EXPECT_DOUBLE_EQ (followStartAfterSeek (z, 110.0, 1300), 10.0);
    // Beat 5 lies left of the window; 5 - 8 is negative, so the start stops at 0.
    EXPECT_DOUBLE_EQ (followStartAfterSeek (z, 5.0, 1300), 0.0);
    CanvasView fitted;
    EXPECT_DOUBLE_EQ (followStartAfterSeek (fitted, 1000.0, 1300), 0.0); // the right test never fires
}
