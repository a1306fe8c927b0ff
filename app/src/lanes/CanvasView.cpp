/*
 * Works out zooming, scrolling and jumping on the arrangement canvas. A stored zoom counts while
 * it is above the fit value; otherwise the whole song is spread over the width and the start is 0.
 * zoomCanvasStep and showCanvasRange write the view first and then run syncCanvas, which clamps
 * the start against the zoom just stored. followStartAfterSeek leaves the view alone, so its
 * caller has to store the result.
 */
#include "lanes/CanvasView.h"
#include <algorithm>

namespace mivodaw::lanes
{
namespace
{
// zoomBack is 1 / zoomStep, so a step in and a step out cancel unless a limit cuts one of them.
constexpr double zoomStep = 1.18, zoomBack = 0.8474576271186441, maxZoom = 640.0;
} // namespace

int canvasWidth (int windowWidth, bool agentOn, bool filesOn)
{
    return std::max (60, windowWidth - 238 - (agentOn ? 336 : 0) - (filesOn ? 206 : 0));
}

double fitPixelsPerBeat (int W, double L)
{
    // A song of one beat or less counts as one beat, which also keeps an empty song from dividing
    // by zero.
    return L > 1.0 ? (double) W / L : (double) W;
}

double CanvasView::effectivePixelsPerBeat (int W, double L) const
{
    return zoomed (W, L) ? pixelsPerBeat : fitPixelsPerBeat (W, L);
}

double CanvasView::visibleBeats (int W, double L) const
{
    return zoomed (W, L) ? (double) W / pixelsPerBeat : L;
}

std::pair<double, double> hearWindowOf (double start, double visible, double L)
{
    if (L <= 0.0)
        return { -1.0, -1.0 };
    const double a = std::clamp (start / L, 0.0, 1.0), b = std::clamp ((start + visible) / L, 0.0, 1.0);
    if (b - a >= 0.999)
        return { -1.0, -1.0 };
    return { a, b };
}

CanvasSync syncCanvas (CanvasView& view, int W, double L)
{
    CanvasSync s;
    s.visible = view.visibleBeats (W, L);
    if (! view.zoomed (W, L))
        view.viewStartBeat = 0.0;
    else
    {
        s.scrollShown = true;
        // With L = 100 and 20 beats visible the start may reach 112, which brings 32 beats past
        // the end into view.
        view.viewStartBeat = view.viewStartBeat < 0.0 ? 0.0 : std::min (view.viewStartBeat, std::max (0.0, L + 32.0 - s.visible));
        s.handedPixelsPerBeat = view.pixelsPerBeat;
    }
    s.start = view.viewStartBeat;
    s.rangeEnd = view.pixelsPerBeat > 0.0 ? L + 32.0 : L;
    s.hearWindow = hearWindowOf (view.viewStartBeat, s.visible, L);
    return s;
}

void zoomCanvasStep (CanvasView& view, int W, double L, bool byFactor, double anchorBeat, double amount)
{
    if (byFactor)
    {
        const double F = fitPixelsPerBeat (W, L);
        const double C = view.effectivePixelsPerBeat (W, L);
        const double T = amount > 0.0 ? C * zoomStep : C * zoomBack;
        const double N = F > T ? F : std::min (maxZoom, T);
        // Keeps the anchor beat at its pixel: with start 20, anchor 40, C = 10 and N = 11.8 it
        // lies 200 px in before and after, and the start becomes about 23.05.
        view.viewStartBeat = anchorBeat - (anchorBeat - view.viewStartBeat) * C / N;
        view.pixelsPerBeat = N;
    }
    else
        view.viewStartBeat -= view.visibleBeats (W, L) * amount * 0.25;
    syncCanvas (view, W, L);
}

bool showCanvasRange (CanvasView& view, int W, double L, double startBeat, double spanBeats, int contentWidth)
{
    if (spanBeats <= 0.01)
        return false;
    const double F = fitPixelsPerBeat (W, L);
    const double Z = (double) contentWidth / spanBeats;
    view.pixelsPerBeat = F > Z ? F : std::min (maxZoom, Z);
    view.viewStartBeat = startBeat;
    syncCanvas (view, W, L);
    return true;
}

double followStartAfterSeek (const CanvasView& view, double beat, int componentWidth)
{
    beat = std::max (0.0, beat);
    // With no zoom stored the 0.01 floor puts the right edge far away, so a seek in a fitted view
    // does not move the start.
    const double right = view.viewStartBeat + (componentWidth - 300) / std::max (view.pixelsPerBeat, 0.01);
    if (beat < view.viewStartBeat || beat > right)
        return std::max (beat - 8.0, 0.0);
    return view.viewStartBeat;
}
} // namespace mivodaw::lanes
