/*
 * Turns a hearing tool's text into a picture and computes where that picture, its bar lines and
 * its playhead stand in a strip of a given size. Parsing is lenient about single values, which
 * fall back to 0, and strict about the frame: without an object holding a grid there is no
 * picture. The geometry functions share one layout, a left edge from the ears panel's width and 6
 * pixels kept free at the right, so a change to one must be made in the others. Nothing here keeps
 * state between calls.
 */
#include "ears/HearRules.h"
#include "base/Json.h"
#include "base/ProjectPaths.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mivodaw::ears
{
namespace
{
int hearLevelOf (const juce::var& v)
{
    // Text is not read as a number, even when it holds digits; true counts as 1.
    if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()))
        return 0;
    const double d = (double) v;
    // Positive infinity is the loudest level; negative infinity and NaN are 0, since NaN > 0 is
    // false.
    if (! std::isfinite (d))
        return d > 0 ? 9 : 0;
    // Clamped while still a double, so a huge number cannot overflow the int: 7.9 gives 7, 12
    // gives 9 and -3 gives 0.
    return (int) juce::jlimit (0.0, 9.0, std::trunc (d));
}

std::vector<int> hearLevelsOf (const juce::var& row)
{
    // A row that is no array comes back empty rather than being left out, so the rows above it
    // keep their band.
    std::vector<int> levels;
    if (const auto* a = row.getArray())
    {
        levels.reserve ((std::size_t) a->size());
        for (const auto& v : *a)
            levels.push_back (hearLevelOf (v));
    }
    return levels;
}

double hearNumberOf (const juce::var& v)
{
    // Unlike a level, a bool is no number here. The 0 returned for anything unusable reads as
    // "unknown" further on: no tempo, or no length.
    if (! (v.isInt() || v.isInt64() || v.isDouble()))
        return 0.0;
    const double d = (double) v;
    return std::isfinite (d) ? d : 0.0;
}
} // namespace

std::optional<HearPicture> parseHearOutput (const juce::String& output)
{
    const int from = output.indexOfChar ('{');
    if (from < 0)
        return std::nullopt;
    // The object ends at its last "}": a line the tool prints after it (a
    // warning of the interpreter at exit) does not cost the picture.
    const int to = output.lastIndexOfChar ('}');
    if (to < from)
        return std::nullopt;
    const auto doc = base::parseJson (output.substring (from, to + 1));
    // The pointer leads into the array that doc keeps alive, so doc must outlast the loop below.
    // An empty grid array is accepted and gives a picture without rows, which the strip paints as
    // empty.
    const auto* grid = doc.getProperty ("grid", {}).getArray();
    if (! doc.isObject() || grid == nullptr)
        return std::nullopt;

    HearPicture p;
    p.grid.reserve ((std::size_t) grid->size());
    for (const auto& row : *grid)
        p.grid.push_back (hearLevelsOf (row));
    p.onsets = hearLevelsOf (doc.getProperty ("onsets", {}));
    p.durationSeconds = hearNumberOf (doc.getProperty ("dur_s", {}));
    p.tempo = hearNumberOf (doc.getProperty ("bpm", {}));
    return p;
}

juce::String bpmArgument (double bpm)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.6g", bpm);
    // snprintf writes the decimal sign of the current locale; a comma is turned into the point, so
    // 93.5 does not go out as "93,5".
    return juce::String (text).replaceCharacter (',', '.');
}

juce::String toolInterpreter (const juce::File& root) { return base::pythonFor (root); }

juce::StringArray hearArguments (const juce::String& interpreter, const juce::File& root, const juce::File& audio, double bpm)
{
    // Each argument is an element of its own, so a path with spaces needs no quoting. A tempo of
    // 0, below 0 or NaN leaves "--bpm" out.
    juce::StringArray a { interpreter, root.getChildFile ("tools/hear.py").getFullPathName(), audio.getFullPathName(), "--json" };
    if (bpm > 0.0)
        a.addArray (juce::StringArray { "--bpm", bpmArgument (bpm) });
    return a;
}

juce::StringArray renderArguments (const juce::String& interpreter, const juce::File& root, const juce::File& song,
                                   const juce::File& out)
{
    return { interpreter, root.getChildFile ("tools/render_cache.py").getFullPathName(), "render", song.getFullPathName(),
             out.getFullPathName() };
}

std::vector<float> columnBoundaries (int columns, const HearTimeline& t, float x0, float W)
{
    std::vector<float> xs;
    if (columns <= 0)
        return xs;
    xs.reserve ((std::size_t) columns + 1);
    const bool song = t.songMode();
    for (int k = 0; k <= columns; ++k)
    {
        // Boundaries are even in time, not in pixels. With 4 columns over 8 seconds, x0 = 6 and W
        // = 400, boundary 1 is at 2 seconds: x = 106 on the audio's own timeline, but x = 56 when
        // 2 seconds are beat 4 of a 32-beat song.
        const double at = (double) k * t.durationSeconds / (double) columns;
        double f = 0.0;
        if (song)
            f = juce::jlimit (0.0, 1.5, t.secondsToBeats (at) / t.songLengthBeats);
        else if (t.durationSeconds > 0.0)
            f = juce::jlimit (0.0, 1.0, at / t.durationSeconds);
        // NaN passes through jlimit unchanged, so a map that returns it is caught here.
        if (! std::isfinite (f))
            f = 0.0;
        xs.push_back (x0 + (float) f * W);
    }
    return xs;
}

std::vector<BarLine> barLines (double songLengthBeats, const std::function<double (int)>& beatOfBar, double dur,
                               double tempo, float x0, float W)
{
    std::vector<BarLine> lines;
    const auto add = [&lines] (double x, int n) { lines.push_back ({ (int) std::floor (x), n % 4 == 0 }); };
    if (songLengthBeats > 0.5)
    {
        // Counting starts at 1 because the left edge itself gets no line. A 16-beat song over x0 =
        // 6 and W = 400 has lines at 106, 206 and 306; bar 4 is its end and is left out.
        for (int n = 1; n <= 800; ++n)
        {
            const double b = beatOfBar != nullptr ? beatOfBar (n) : 4.0 * n;
            // Written as a negation so that a NaN from the bar map ends the loop too.
            if (! (b < songLengthBeats))
                break;
            const double x = x0 + b / songLengthBeats * W;
            if (x >= x0 + W)
                break;
            add (x, n);
        }
        return lines;
    }
    if (! (dur > 0.5 && tempo > 0.0))
        return lines;
    // Four beats of 60 / tempo seconds: 2 seconds a bar at 120, so 9 seconds of audio hold 4.5
    // bars and get 4 lines.
    const double s = 240.0 / tempo;
    const double bars = dur / s;
    // The range also turns away NaN and infinity before the cast to int.
    if (! (bars >= 1.0 && bars < 401.0))
        return lines;
    const int N = (int) bars;
    for (int n = 1; n <= N; ++n)
    {
        // The last bar may end right at the audio's end: its line is drawn.
        const double x = x0 + (n * s / dur) * W;
        if (x > x0 + W)
            break;
        add (x, n);
    }
    return lines;
}

std::optional<float> playheadX (double p, double windowStart, double windowEnd, int earsWidth, int width)
{
    if (p < 0.0)
        return std::nullopt;
    // A start below 0 or an empty span means there is no window. In a window from 0.25 to 0.75 a
    // playhead at 0.5 stands in the middle, and one at 0.2 maps to -0.1 and is hidden.
    if (windowStart >= 0.0 && windowEnd > windowStart)
    {
        p = (p - windowStart) / (windowEnd - windowStart);
        if (p < 0.0)
            return std::nullopt;
    }
    if (p > 1.0)
        return std::nullopt;
    const int L = timelineLeft (earsWidth);
    const int S = width - L - 6;
    return S <= 1 ? (float) (L + p) : (float) (L + p * S);
}

std::optional<double> seekFraction (int x, int earsWidth, int width)
{
    // The same span as the playhead's without a window: in a strip 406 wide with no ears panel, x
    // = 203 is 197 of 394 pixels, or 0.5. A press left of the span, as on the ears panel, clamps
    // to 0.
    const int L = timelineLeft (earsWidth);
    const int S = width - L - 6;
    if (S <= 1)
        return std::nullopt;
    return juce::jlimit (0.0, 1.0, (double) (x - L) / (double) S);
}

juce::String earsPanelText (bool heard, double dur, double tempo, juce::int64 songBars)
{
    if (! heard || ! (dur > 0.5))
        return "EARS";
    // The bound keeps the cast in range for absurd lengths. Fractions are cut: 95.7 seconds read
    // "1:35".
    const auto s = (juce::int64) std::min (dur, 9.0e15);
    juce::String text = juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
    if (songBars > 0)
        text << " | " << juce::String (songBars) << " BARS";
    else if (tempo > 0.0)
        text << " | " << juce::String ((juce::int64) std::floor (std::min (dur * tempo / 240.0, 9.0e15))) << " BARS";
    return text;
}

juce::int64 songBarCount (double songLengthBeats, const std::function<double (int)>& beatOfBar)
{
    if (! (songLengthBeats > 0.5) || ! std::isfinite (songLengthBeats))
        return 0;
    const auto beatAt = [&beatOfBar] (int n) { return beatOfBar != nullptr ? beatOfBar (n) : 4.0 * n; };
    // Bar lines only move later with n: the last one at or before the end.
    int low = 0, high = 1;
    // Doubling finds a bar past the end and halving closes in on the last one before it, so a long
    // song needs few calls to the map. With 30 beats, four a bar: 1, 2 and 4 fit, 8 does not; then
    // 6 and 7 fit, so the answer is 7. The small tolerance counts a bar that ends right at the
    // song's end, and the limit keeps the doubling inside an int.
    while (high < (1 << 30) && beatAt (high) <= songLengthBeats + 1e-6)
    {
        low = high;
        high *= 2;
    }
    while (high - low > 1)
    {
        const int mid = low + (high - low) / 2;
        (beatAt (mid) <= songLengthBeats + 1e-6 ? low : high) = mid;
    }
    return low;
}

std::vector<PlaceholderCell> placeholderCells (float x0, float y0, int W, int H)
{
    std::vector<PlaceholderCell> cells;
    // From the bottom up: at most 5 pixels for the onset row, then the cells, then at most 4
    // pixels free above them. A strip of 400 by 40 leaves 31 pixels for 4 rows, and gets 24
    // columns.
    const int e = std::min (5, H);
    const int d = H - e;
    const int m = std::min (4, d);
    const int c = d - m;
    const int n = std::max (c / 7, 3);
    const int q = std::max (W / 22, 24);
    const float cw = (float) W / (float) q, ch = (float) c / (float) n;
    for (int i = 1; i <= n; ++i)
        for (int j = 0; j < q; ++j)
        {
            const double u = (j + 0.5) / q;
            // Two bell curves over the width plus 0.3, less the row's height. With 4 rows, near
            // the first hump, row 3 has about 0.22 and an alpha near 0.09, while row 4 falls below
            // 0 and is left out.
            const double g = 0.42 * std::exp (-26.0 * (u - 0.3) * (u - 0.3)) + 0.34 * std::exp (-34.0 * (u - 0.74) * (u - 0.74))
                             + 0.3 - (double) (i - 1) / n;
            if (g > 0.02)
                cells.push_back ({ { x0 + (float) j * cw, (y0 + (float) d) - (float) i * ch, cw - 1.0f, ch - 1.0f },
                                   (float) std::min (0.18 * g + 0.05, 0.22) });
        }
    return cells;
}

juce::Colour levelColour (int level)
{
    const float a = juce::jlimit (0.0f, 1.0f, (float) level / 9.0f);
    // The two halves of the scale blend apart, meeting in the middle colour. Level 3 is a third of
    // the scale: two thirds of the way through the first blend, at alpha 0.5.
    const auto c = a < 0.5f ? juce::Colour (0xff2437c8).interpolatedWith (juce::Colour (0xff8a4dff), 2.0f * a)
                            : juce::Colour (0xff8a4dff).interpolatedWith (juce::Colour (0xffffe9ff), 2.0f * (a - 0.5f));
    return c.withAlpha (0.25f + 0.75f * a);
}

std::vector<juce::Rectangle<int>> hearPlayheadStrips (double from, double to, int width, int height, int inset,
                                                      double zoomStart, double zoomEnd)
{
    // The same left edge as timelineLeft gives: 7 or more is above 6 for whole pixels.
    const int left = inset >= 7 ? inset : 6;
    const int plotWidth = std::max (0, width - left - 6);
    const bool zoomed = zoomStart >= 0.0 && zoomStart < zoomEnd;
    std::vector<juce::Rectangle<int>> strips;
    for (const double f : { from, to })
    {
        if (f < 0.0)
            continue;
        const double at = zoomed ? (f - zoomStart) / (zoomEnd - zoomStart) : f;
        if (at < 0.0 || at > 1.0)
            continue;
        const int x = left + juce::roundToInt (at * plotWidth);
        // Four pixels either side of the rounded x cover the playhead's 5-pixel glow even when its
        // true x lies half a pixel away; a narrower strip could leave traces behind.
        strips.push_back ({ x - 4, 0, 9, height });
    }
    return strips;
}
} // namespace mivodaw::ears
