#pragma once
// The arrangement canvas's horizontal window onto the song, in beats: where
// it starts and how many pixels a beat takes (0, or anything at or below the
// fit value, means the whole song spread over the canvas). Plain arithmetic
// the window's canvas operations apply; the window publishes the result to
// the ruler, the lanes, the scroll bar, the navigator and the hear strip.
#include "lanes/LaneTexts.h" // songLengthBeats
#include "song/Song.h"
#include <utility>

namespace mivodaw::lanes
{
// The canvas width for a window: less 238, 336 more with the agent column,
// 206 more with the files rail; never below 60.
int canvasWidth (int windowWidth, bool agentOn, bool filesOn);

// Pixels per beat that spread a song of L beats over W pixels.
double fitPixelsPerBeat (int W, double L);

struct CanvasView
{
    double viewStartBeat = 0.0;
    double pixelsPerBeat = 0.0; // stored zoom; at or below fit means fitted

    bool zoomed (int W, double L) const { return pixelsPerBeat > fitPixelsPerBeat (W, L); }
    double effectivePixelsPerBeat (int W, double L) const;
    double visibleBeats (int W, double L) const;
};

// What a sync publishes, after it clamped the start.
struct CanvasSync
{
    double start = 0.0, handedPixelsPerBeat = 0.0; // (0, 0) when fitted
    bool scrollShown = false;
    double rangeEnd = 0.0;                          // the scroll bar's range 0..rangeEnd
    double visible = 0.0;                           // V
    std::pair<double, double> hearWindow { -1.0, -1.0 };
};
CanvasSync syncCanvas (CanvasView& view, int W, double L);

// One wheel or command step: a zoom about the anchor beat (byFactor), or a
// scroll by a quarter of the visible span per unit of amount.
void zoomCanvasStep (CanvasView& view, int W, double L, bool byFactor, double anchorBeat, double amount);

// Shows a span: the zoom that fits it into contentWidth (never under fit,
// never over 640). False (nothing changed) for a span of 0.01 beats or less.
bool showCanvasRange (CanvasView& view, int W, double L, double startBeat, double spanBeats, int contentWidth);

// Where the canvas starts after a ruler seek to `beat` (unchanged when the
// beat is on screen): 8 beats before it, never before the song start.
double followStartAfterSeek (const CanvasView& view, double beat, int componentWidth);

// The visible window as fractions of the song, (-1, -1) when 99.9 % shows.
std::pair<double, double> hearWindowOf (double start, double visible, double L);
} // namespace mivodaw::lanes
