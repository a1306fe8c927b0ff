#pragma once
// A song holds whatever numbers its file or a paste carried: a note a billion
// beats long, a start a trillion pixels off the screen at the current zoom, a
// velocity of 1e308. A painter holds every coordinate it computes from such a
// number to a band a little wider than what it draws before the number becomes
// a float or an int, so the renderer only ever meets finite coordinates it can
// hold (a cast of a double past an int's range is undefined, and an infinite
// rectangle takes the renderer down), and the work of a paint stays bounded
// by the area it draws, not by the values it meets.
#include <cmath>
#include <limits>

namespace theme
{
// How far past the drawn area a held coordinate may lie: far enough that a
// shape cut by the edge keeps its look (rounded ends, strokes), small enough
// for any float and int arithmetic on it.
inline constexpr double paintReachMargin = 4096.0;

// `v` held to lo..hi; NaN gives lo.
constexpr double heldTo (double v, double lo, double hi) noexcept
{
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

// A coordinate held to the band around 0..extent.
constexpr float heldCoordinate (double v, double extent) noexcept
{
    return (float) heldTo (v, -paintReachMargin, extent + paintReachMargin);
}

// A share a painter shows (a velocity, a play chance): within 0..1, and 0
// for what is no number.
constexpr double shownShare (double v) noexcept { return heldTo (v, 0.0, 1.0); }

// A number held to an int's range before the cast (NaN gives lo).
constexpr int heldInt (double v, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) noexcept
{
    return (int) heldTo (v, (double) lo, (double) hi);
}

// A span from `start` that is `length` long, in coordinates: as given while it
// lies within the band around 0..extent, else with both ends held to it (its
// width at least 0).
struct HeldSpan
{
    float start = 0.0f, width = 0.0f;
};
constexpr HeldSpan heldSpan (double start, double length, double extent) noexcept
{
    const double end = start + length;
    if (start >= -paintReachMargin && length >= 0.0 && end <= extent + paintReachMargin)
        return { (float) start, (float) length };
    const float s = heldCoordinate (start, extent), e = heldCoordinate (end, extent);
    return { s, e > s ? e - s : 0.0f };
}
} // namespace theme
