// The lane canvas: tint, phrase stripes, grid, section marks, pattern
// brackets, audio clips with waveforms, note blocks, notes or drum step
// cells, the take's ghosts and the automation curves, rendered into one
// image per change.
#include "lanes/LaneGeometry.h"
#include "lanes/LanePaint.h"
#include "lanes/PixelBlend.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/PaintReach.h"
#include "theme/PaintTiming.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace mivodaw::lanes
{
float smoothstep (float t) noexcept
{
    t = juce::jlimit (0.0f, 1.0f, t);
    return t * t * (3.0f - 2.0f * t);
}

double canvasPixelsPerBeat (const LanePaintState& s)
{
    if (s.pixelsPerBeat > 0.0)
        return s.pixelsPerBeat;
    const int hw = juce::jmin (s.width, 210);
    return juce::jmax (0.01, juce::jmax (0, s.width - hw - 8) / juce::jmax (1.0, s.lengthBeats));
}

bool isDrumLane (const SongTrack* t)
{
    if (t == nullptr)
        return false;
    if (t->sourceKind == "sample" && t->sourceRef.containsIgnoreCase ("drum"))
        return true;
    const auto name = t->name.toLowerCase();
    for (auto* word : { "kick", "snare", "hat", "clap", "perc", "808", "drum", "shaker", "rim" })
        if (name.contains (word))
            return true;
    return false;
}

bool decideDrumSteps (const SongTrack* t, double px, int& state)
{
    if (t == nullptr || ! isDrumLane (t))
        return false;
    if (state < 0)
        state = px >= 22.0 ? 1 : 0;
    else if (state == 0 && px >= 24.2)
        state = 1;
    else if (state == 1 && px < 19.8)
        state = 0;
    return state == 1;
}

int decideGridLevel (double px, int& level)
{
    if (level < 0)
        level = px < 1.75 ? 0 : (px < 7.0 ? 1 : 2);
    else
    {
        if (level < 2 && px >= 7.7)
            level = 2;
        else if (level < 1 && px >= 1.925)
            level = 1;
        if (level == 2 && px < 6.3)
            level = 1;
        if (level == 1 && px < 1.575)
            level = 0;
    }
    return level;
}

double relativeLuminance (juce::Colour c)
{
    auto lin = [] (float v) { return v <= 0.03928f ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin (c.getFloatRed()) + 0.7152 * lin (c.getFloatGreen()) + 0.0722 * lin (c.getFloatBlue());
}

juce::Colour noteColourFor (juce::Colour c)
{
    if (relativeLuminance (c) >= 0.205)
        return c;
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 12; ++i)
    {
        const float t = (lo + hi) * 0.5f;
        if (relativeLuminance (c.interpolatedWith (juce::Colours::white.withAlpha (c.getFloatAlpha()), t)) >= 0.205)
            hi = t;
        else
            lo = t;
    }
    return c.interpolatedWith (juce::Colours::white.withAlpha (c.getFloatAlpha()), hi);
}

float PitchLayout::yOf (int pitch) const noexcept
{
    return (1.0f - (float) (drawnPitch (pitch) - low) / (float) range) * juce::jmax (0.0f, (float) canvasHeight - 6.0f - noteHeight)
           + 3.0f;
}

PitchLayout pitchLayoutFor (const SongTrack* track, const TrackChanges* changes, int ch)
{
    PitchLayout l;
    l.canvasHeight = ch;
    const auto pitches = pitchSpanOf (track, changes);
    l.low = pitches.lowest;
    l.range = pitches.span;
    l.noteHeight = ch < 44 ? 8.0f : juce::jlimit (8.0f, 22.0f, (float) (ch - 10) / (float) (l.range + 1));
    return l;
}

std::vector<BeatSpan> noteBlocks (const std::vector<SongNote>& notes, const std::vector<double>& sectionBeats,
                                  const std::function<double (double)>& barToBeatFn,
                                  const std::function<double (double)>& beatToBarFn)
{
    auto barToBeat = [&] (double b) { return barToBeatFn ? barToBeatFn (b) : b * 4.0; };
    auto beatToBar = [&] (double b) { return beatToBarFn ? beatToBarFn (b) : b / 4.0; };
    const double bar = juce::jmax (1.0, barToBeat (1.0) - barToBeat (0.0));

    std::vector<BeatSpan> spans;
    spans.reserve (notes.size());
    for (const auto& n : notes)
    {
        // A start that is no number has no place; an end that is none is the shortest block.
        if (! std::isfinite (n.start))
            continue;
        const double end = n.start + juce::jmax (n.len, 0.05);
        spans.push_back ({ n.start, end >= n.start ? end : n.start + 0.05 });
    }
    std::sort (spans.begin(), spans.end(),
               [] (const BeatSpan& a, const BeatSpan& b) { return a.start != b.start ? a.start < b.start : a.end < b.end; });

    std::vector<BeatSpan> blocks;
    for (const auto& s : spans)
    {
        if (! blocks.empty() && s.start <= blocks.back().end + 0.999 * bar)
            blocks.back().end = juce::jmax (blocks.back().end, s.end);
        else
            blocks.push_back (s);
    }
    std::vector<BeatSpan> out;
    for (auto b : blocks)
    {
        b.start = barToBeat (std::floor (beatToBar (b.start) + 1.0e-6));
        b.end = barToBeat (std::ceil (beatToBar (b.end) - 1.0e-6));
        if (b.end <= b.start)
            b.end = b.start + bar;
        std::vector<double> cuts;
        for (double sb : sectionBeats)
            if (sb > b.start + 1.0e-6 && sb < b.end - 1.0e-6)
                cuts.push_back (sb);
        std::sort (cuts.begin(), cuts.end());
        double from = b.start;
        for (double c : cuts)
        {
            out.push_back ({ from, c });
            from = c;
        }
        out.push_back ({ from, b.end });
    }
    return out;
}

//==============================================================================
NarrowNote narrowNote (NoteBox b, juce::Colour c, float displayScale)
{
    // Narrow notes sit on whole device pixels so they stay crisp when dense.
    const float s = displayScale > 0.01f ? displayScale : 1.0f;
    const float px = std::round (b.x * s), py = std::round (b.y * s);
    const float pw = juce::jmax (2.0f, std::round (b.w * s)), ph = juce::jmax (2.0f, std::round (b.h * s));
    const float alpha = c.getFloatAlpha();
    return { { px / s, py / s, pw / s, ph / s },
             { px / s, py / s, pw / s, juce::jmax (1.0f, std::round (ph * 0.28f)) / s },
             c.withAlpha (juce::jmin (1.0f, alpha + 0.25f)),
             juce::Colours::white.withAlpha (alpha * 0.28f) };
}

void paintNote (juce::Graphics& g, NoteBox b, juce::Colour c, bool outlineOnly, bool highlighted, float a,
                float displayScale)
{
    float x = b.x, y = b.y, nw = b.w, nh = b.h;
    if (a < 0.995f)
    {
        c = c.withMultipliedAlpha (juce::jmax (0.0f, a));
        if (! outlineOnly)
            y -= (1.0f - a) * 4.0f;
    }
    const float k = juce::jmin (0.42f * nw, juce::jmax (2.5f, 0.3f * nh));
    if (outlineOnly)
    {
        g.setColour (c);
        g.drawRoundedRectangle (x, y, nw, nh, k, 1.4f);
        return;
    }
    if (nw <= 4.5f && ! highlighted)
    {
        const auto n = narrowNote ({ x, y, nw, nh }, c, displayScale);
        g.setColour (n.bodyColour);
        g.fillRect (n.body);
        g.setColour (n.shineColour);
        g.fillRect (n.shine);
        return;
    }
    if (nw >= 6.0f)
    {
        float gl = (nw - 6.0f) / 12.0f;
        gl = gl > 1.0f ? 0.3f : gl * 0.3f;
        if (gl > 0.003f)
        {
            g.setColour (c.withMultipliedAlpha (gl));
            g.fillRoundedRectangle (x - 1.5f, y - 1.5f, nw + 3.0f, nh + 3.0f, 4.0f);
        }
    }
    g.setColour (c);
    g.fillRoundedRectangle (x, y, nw, nh, k);
    if (nw >= 5.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (c.getFloatAlpha() * 0.22f));
        g.fillRoundedRectangle (x + 0.5f, y + 0.5f, nw - 1.0f, juce::jmin (0.38f * nh, 4.0f), 1.8f);
    }
    const float e = juce::jmin (1.0f, (nw - 4.0f) / 6.0f);
    if (e > 0.01f)
    {
        g.setColour (juce::Colours::black.withAlpha (e * juce::jlimit (0.0f, 1.0f, a) * 0.25f));
        g.drawRoundedRectangle (x, y, nw, nh, k, 0.8f);
    }
    if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillRoundedRectangle (x, y, nw, nh, 2.5f);
        g.setColour (juce::Colours::white.withAlpha (0.92f));
        g.drawRoundedRectangle (x - 1.0f, y - 1.0f, nw + 2.0f, nh + 2.0f, 3.0f, 1.1f);
    }
}

NoteBox noteBoxFor (const NoteContext& c, const SongNote& n)
{
    NoteBox b;
    const auto x = theme::heldSpan ((n.start - c.firstBeat) * c.pixelsPerBeat, n.len * c.pixelsPerBeat,
                                    (c.visibleEndBeat - c.firstBeat) * c.pixelsPerBeat);
    b.x = x.start;
    b.w = juce::jmax (x.width - 1.0f, 2.0f);
    const float t = c.contentHeight;
    const float u = t < 44.0f ? 8.0f : juce::jlimit (8.0f, 22.0f, (t - 10.0f) / (float) (c.pitchSpan + 1));
    b.y = (1.0f - (float) ((double) drawnPitch (n.pitch) - c.lowestPitch) / (float) juce::jmax (1, c.pitchSpan))
              * juce::jmax (t - 6.0f - u, 0.0f)
          + 3.0f;
    b.h = c.blockHeight;
    return b;
}

void paintLaneNote (juce::Graphics& g, const NoteContext& c, const SongNote& n, juce::Colour colour, bool outlineOnly,
                    bool highlighted, float velocity)
{
    if (n.start + n.len < c.firstBeat || n.start > c.visibleEndBeat)
        return;
    paintNote (g, noteBoxFor (c, n), colour, outlineOnly, highlighted, velocity, c.displayScale);
}

void paintBeatRange (juce::Graphics& g, int laneX, int laneWidth, int laneHeight, double firstBeat, double ppb,
                     double startBeat, double lengthBeats)
{
    const auto span = theme::heldSpan ((startBeat - firstBeat) * ppb, lengthBeats * ppb, laneWidth);
    const float x = (float) (laneX + juce::jmin (laneWidth, 210) + 4) + span.start;
    const float w = juce::jmax (3.0f, span.width);
    const juce::Rectangle<float> r (x, 6.0f, w, (float) (laneHeight - 12));
    g.setColour (theme::accent.withAlpha (0.16f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (theme::accent.withAlpha (0.9f));
    g.drawRoundedRectangle (r, 4.0f, 1.4f);
}

//==============================================================================
namespace
{
// The renderer's blend of one colour at a share of a pixel (0..1).
inline void blendShare (juce::PixelARGB& pixel, juce::PixelARGB colour, float share) noexcept
{
    const int level = (int) (share * 255.0f + 0.5f);
    if (level >= 255)
        pixel.blend (colour);
    else if (level > 0)
        pixel.blend (colour, (juce::uint32) level);
}

inline float clamp01 (float x) noexcept
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// The share of a pixel on the inner side of a straight edge at signed distance s
// from its centre, for an edge whose unit normal has components a <= b: the
// pixel's area cut by the edge, a ramp with rounded ends as wide as (a + b).
struct EdgeProfile
{
    float half = 0.5f, inner = 0.5f, curve = 0.0f, slope = 1.0f;
    EdgeProfile (float a, float b) noexcept : half (0.5f * (a + b)), inner (0.5f * (b - a)), curve (a > 1.0e-6f ? 0.5f / (a * b) : 0.0f), slope (1.0f / b) {}
    float operator() (float s) const noexcept
    {
        if (s <= -half)
            return 0.0f;
        if (s >= half)
            return 1.0f;
        if (s < -inner)
            return (s + half) * (s + half) * curve;
        if (s > inner)
            return 1.0f - (half - s) * (half - s) * curve;
        return 0.5f + s * slope;
    }
};

// One curve's lines (a faint 3.6 px band, a 1.5 px line over it, round joins, flat
// ends) in colour c, written straight into ARGB pixels: each pixel takes the share
// of each line its centre's distance to the points' polyline gives (within a level
// or two of the renderer's strokes at their edges). Points in order of x.
// (Kept out of line: inlined into the curve painter its loops run slower.)
[[gnu::noinline]] void strokeCurvePixels (juce::Image::BitmapData& pixels, const std::vector<juce::Point<float>>& points, juce::Colour c)
{
    constexpr float wide = 1.8f, thin = 0.75f; // half widths
    constexpr float reach = wide + 0.71f;      // a pixel centre further away is untouched
    const auto band = c.withAlpha (0.2f).getPixelARGB(), line = c.withAlpha (0.85f).getPixelARGB();
    const int n = (int) points.size() - 1; // segments
    if (n < 1 || pixels.height < 1)
        return;
    struct Segment
    {
        float ax, ay, dx, dy, length, inverse; // inverse: 1 / length, 0 for a point
        EdgeProfile edge;
    };
    std::vector<Segment> segments;
    segments.reserve ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto a = points[(size_t) i], b = points[(size_t) i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt (dx * dx + dy * dy);
        const float inverse = length > 1.0e-6f ? 1.0f / length : 0.0f;
        const float nx = std::abs (dy) * inverse, ny = std::abs (dx) * inverse;
        segments.push_back ({ a.x, a.y, dx, dy, length, inverse, EdgeProfile (juce::jmin (nx, ny), juce::jmax (nx, ny)) });
    }
    // One column's shares of the two lines, the largest any segment gives a pixel.
    std::vector<float> wideShares ((size_t) pixels.height, 0.0f), thinShares ((size_t) pixels.height, 0.0f);
    const int firstColumn = juce::jmax (0, (int) std::floor (points.front().x - reach));
    const int endColumn = juce::jmin (pixels.width, (int) std::ceil (points.back().x + reach) + 1);
    int lo = 0, hi = 0;
    for (int column = firstColumn; column < endColumn; ++column)
    {
        const float cx = (float) column + 0.5f;
        while (lo < n && segments[(size_t) lo].ax + segments[(size_t) lo].dx < cx - reach)
            ++lo;
        hi = juce::jmax (hi, lo);
        while (hi < n && segments[(size_t) hi].ax <= cx + reach)
            ++hi;
        int columnTop = pixels.height, columnEnd = 0;
        for (int i = lo; i < hi; ++i)
        {
            const auto& s = segments[(size_t) i];
            // The rows this segment passes within reach of the column.
            float top, bottom;
            if (s.dx <= 1.0e-6f)
                top = juce::jmin (s.ay, s.ay + s.dy), bottom = juce::jmax (s.ay, s.ay + s.dy);
            else
            {
                const float y0 = s.ay + s.dy * clamp01 ((cx - reach - s.ax) / s.dx), y1 = s.ay + s.dy * clamp01 ((cx + reach - s.ax) / s.dx);
                top = juce::jmin (y0, y1), bottom = juce::jmax (y0, y1);
            }
            const int firstRow = juce::jmax (0, (int) std::ceil (top - reach - 0.5f));
            const int endRow = juce::jmin (pixels.height, (int) std::floor (bottom + reach - 0.5f) + 1);
            if (firstRow >= endRow)
                continue;
            columnTop = juce::jmin (columnTop, firstRow);
            columnEnd = juce::jmax (columnEnd, endRow);
            const bool flatStart = i == 0, flatEnd = i == n - 1;
            const float px = cx - s.ax;
            for (int row = firstRow; row < endRow; ++row)
            {
                const float py = (float) row + 0.5f - s.ay;
                const float along = (px * s.dx + py * s.dy) * s.inverse; // from the segment's start, in px
                float wideShare, thinShare;
                if ((along < 0.0f && ! flatStart) || (along > s.length && ! flatEnd) || s.inverse == 0.0f)
                {
                    // Around a join: the distance to the point (a round join).
                    const float qx = along > 0.0f && s.inverse != 0.0f ? px - s.dx : px, qy = along > 0.0f && s.inverse != 0.0f ? py - s.dy : py;
                    const float d = std::sqrt (qx * qx + qy * qy);
                    if (d >= reach)
                        continue;
                    wideShare = clamp01 (wide + 0.5f - d);
                    thinShare = clamp01 (thin + 0.5f - d);
                }
                else
                {
                    // Beside the segment: the pixel's share between the line's two edges, cut by a flat end.
                    const float d = (py * s.dx - px * s.dy) * s.inverse, distance = std::abs (d);
                    if (distance >= wide + s.edge.half)
                        continue;
                    float end = 1.0f;
                    if (flatStart)
                        end = s.edge (along);
                    if (flatEnd)
                        end = juce::jmin (end, s.edge (s.length - along));
                    if (flatStart && flatEnd)
                        end = juce::jmin (end, s.length);
                    wideShare = (distance <= wide - s.edge.half ? 1.0f : s.edge (wide - d) - s.edge (-wide - d)) * end;
                    thinShare = distance >= thin + s.edge.half ? 0.0f : (s.edge (thin - d) - s.edge (-thin - d)) * end;
                }
                wideShares[(size_t) row] = juce::jmax (wideShares[(size_t) row], wideShare);
                thinShares[(size_t) row] = juce::jmax (thinShares[(size_t) row], thinShare);
            }
        }
        for (int row = columnTop; row < columnEnd; ++row)
        {
            auto& pixel = *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
            blendShare (pixel, band, wideShares[(size_t) row]);
            blendShare (pixel, line, thinShares[(size_t) row]);
            wideShares[(size_t) row] = thinShares[(size_t) row] = 0.0f;
        }
    }
}

// A handle (dot of radius 2.4 in `dot`, ring 0.9 px wide in `ring`) written likewise.
[[gnu::noinline]] void handlePixels (juce::Image::BitmapData& pixels, juce::Point<float> centre, juce::Colour dot, juce::Colour ring)
{
    constexpr float radius = 2.4f, outer = radius + 0.45f, inner = radius - 0.45f;
    const auto dotPixel = dot.getPixelARGB(), ringPixel = ring.getPixelARGB();
    const int x0 = juce::jmax (0, (int) std::floor (centre.x - outer - 0.5f)), x1 = juce::jmin (pixels.width, (int) std::ceil (centre.x + outer + 0.5f));
    const int y0 = juce::jmax (0, (int) std::floor (centre.y - outer - 0.5f)), y1 = juce::jmin (pixels.height, (int) std::ceil (centre.y + outer + 0.5f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const float dx = (float) x + 0.5f - centre.x, dy = (float) y + 0.5f - centre.y;
            const float d = std::sqrt (dx * dx + dy * dy);
            auto& pixel = *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            blendShare (pixel, dotPixel, clamp01 (radius + 0.5f - d));
            blendShare (pixel, ringPixel, clamp01 (outer + 0.5f - d) - clamp01 (inner + 0.5f - d));
        }
}
// A curve's points as drawn, in runs of joined points: each segment cut where it
// leaves the band around the view (so the part drawn keeps its slope however
// far off its ends lie), a segment wholly outside it left out.
template <typename YOf>
std::vector<std::vector<juce::Point<float>>> curveRuns (const std::vector<SongAutoPoint>& points, double viewStartBeat,
                                                        double pixelsPerBeat, double width, YOf&& yOf)
{
    const double lo = -theme::paintReachMargin, hi = width + theme::paintReachMargin;
    // Far enough off that the slope seen inside the band no longer changes.
    const auto xOf = [&] (const SongAutoPoint& p) { return theme::heldTo ((p.beat - viewStartBeat) * pixelsPerBeat, -1.0e15, 1.0e15); };
    std::vector<std::vector<juce::Point<float>>> runs;
    const auto put = [&runs] (double x, float y, bool joined) {
        if (! joined || runs.empty())
            runs.emplace_back();
        runs.back().push_back ({ (float) x, y });
    };
    if (points.size() == 1)
    {
        const double x = xOf (points.front());
        if (x >= lo && x <= hi)
            put (x, yOf (points.front()), false);
        return runs;
    }
    bool joined = false;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const double x0 = xOf (points[i]), x1 = xOf (points[i + 1]);
        const float y0 = yOf (points[i]), y1 = yOf (points[i + 1]);
        const double a = std::max (std::min (x0, x1), lo), b = std::min (std::max (x0, x1), hi);
        if (a > b)
        {
            joined = false;
            continue;
        }
        const auto yAt = [&] (double x) { return x1 == x0 ? y0 : (float) (y0 + (y1 - y0) * ((x - x0) / (x1 - x0))); };
        const double from = x0 <= x1 ? a : b, to = x0 <= x1 ? b : a;
        const bool cutAtStart = from != x0;
        put (from, cutAtStart ? yAt (from) : y0, joined && ! cutAtStart);
        put (to, to != x1 ? yAt (to) : y1, true);
        joined = to == x1;
    }
    // Points shared by two segments were put twice: once is enough.
    for (auto& run : runs)
        run.erase (std::unique (run.begin(), run.end()), run.end());
    return runs;
}
} // namespace

CurveDrawn paintAutomationCurves (juce::Graphics& g, const std::vector<SongAuto>& lanes, juce::Colour base,
                                  bool dashed, bool animate, const CurveView& v,
                                  const std::map<juce::String, double>& arrivals, bool arrivalAnimation,
                                  bool stillMode)
{
    CurveDrawn drawn;
    const float A = v.areaHeight;
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        const auto& lane = lanes[k];
        if (lane.points.empty() || v.viewStartBeat > lane.points.back().beat
            || lane.points.front().beat > v.visibleEndBeat)
            continue;
        const auto c = base.withRotatedHue (0.13f * (float) k);
        float alpha = 1.0f;
        if (animate && ! stillMode && arrivalAnimation)
            if (auto it = arrivals.find ("C" + lane.target); it != arrivals.end())
            {
                const float t = (float) ((v.nowMs - it->second) / arrivalFadeMs);
                alpha = t > 1.0f ? 1.0f : smoothstep (t);
            }
        drawn.lastAlpha = alpha;
        const bool layer = alpha < 0.995f;
        if (layer)
            g.beginTransparencyLayer (alpha);

        double lo = lane.points.front().v, hi = lo;
        for (const auto& p : lane.points)
        {
            lo = juce::jmin (lo, p.v);
            hi = juce::jmax (hi, p.v);
        }
        if (hi - lo < 1.0e-9)
        {
            lo -= 1.0;
            hi += 1.0;
        }
        // Values at the ends of the double range span more than a double holds: halved first.
        const bool halved = ! std::isfinite (hi - lo);
        auto py = [&] (const SongAutoPoint& p) {
            const double t = halved ? (0.5 * p.v - 0.5 * lo) / (0.5 * hi - 0.5 * lo) : (p.v - lo) / (hi - lo);
            return 4.0f + (A - 8.0f) * (float) (1.0 - theme::heldTo (t, 0.0, 1.0));
        };
        const double width = (v.visibleEndBeat - v.viewStartBeat) * v.pixelsPerBeat;
        auto px = [&] (const SongAutoPoint& p) { return theme::heldCoordinate ((p.beat - v.viewStartBeat) * v.pixelsPerBeat, width); };
        const auto runs = curveRuns (lane.points, v.viewStartBeat, v.pixelsPerBeat, width, py);
        // The curve as a path for the renderer's strokes (not needed where it goes straight to pixels).
        auto pathOf = [&] {
            juce::Path path;
            for (const auto& run : runs)
            {
                path.startNewSubPath (run.front());
                for (size_t i = 1; i < run.size(); ++i)
                    path.lineTo (run[i]);
                if (run.size() == 1)
                    path.lineTo (run.front() + juce::Point<float> (0.01f, 0.0f));
            }
            return path;
        };

        const bool inOrder = std::is_sorted (lane.points.begin(), lane.points.end(),
                                             [] (const SongAutoPoint& a, const SongAutoPoint& b) { return a.beat < b.beat; });
        // The handles shown: points inside the view, each at least 5 px right of
        // the last one shown.
        const auto forEachShownHandle = [&] (auto&& draw)
        {
            float lastX = -1.0e9f;
            for (const auto& p : lane.points)
            {
                if (p.beat < v.viewStartBeat || p.beat > v.visibleEndBeat)
                    continue;
                const float x = px (p);
                if (x < lastX + 5.0f)
                    continue;
                lastX = x;
                draw (x, py (p));
            }
        };
        if (v.pixels != nullptr && ! dashed && ! layer && inOrder)
        {
            // In order of x, the part that reaches the band around the view is one run.
            for (auto points : runs)
            {
                if (points.size() == 1)
                    points.push_back (points.front() + juce::Point<float> (0.01f, 0.0f));
                strokeCurvePixels (*v.pixels, points, c);
            }
            forEachShownHandle ([&] (float x, float y)
            {
                handlePixels (*v.pixels, { x, y }, c.brighter (0.2f), theme::base0);
                ++drawn.handles;
            });
        }
        else if (dashed)
        {
            const auto path = pathOf();
            juce::Path dashedPath;
            const float dashes[] = { 4.0f, 3.0f };
            juce::PathStrokeType (1.6f).createDashedStroke (dashedPath, path, dashes, 2);
            g.setColour (c.withAlpha (0.85f));
            g.fillPath (dashedPath);
        }
        else
        {
            const auto path = pathOf();
            g.setColour (c.withAlpha (0.2f));
            g.strokePath (path, juce::PathStrokeType (3.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
            g.setColour (c.withAlpha (0.85f));
            g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));
            // The handles go out in batches, each one fill of their dots and one of their
            // rings (a ring as drawEllipse makes it: two circles, even-odd). Handles that
            // share no pixel draw the same pixels that way as one by one; a handle that
            // would share one with the batch starts the next.
            juce::Path dots, rings;
            std::vector<juce::Rectangle<int>> batch;
            auto flush = [&] {
                if (batch.empty())
                    return;
                g.setColour (c.brighter (0.2f));
                g.fillPath (dots);
                g.setColour (theme::base0);
                rings.setUsingNonZeroWinding (false);
                g.fillPath (rings);
                dots.clear();
                rings.clear();
                batch.clear();
            };
            constexpr float ring = 0.9f;
            // A handle's pixels in the target: its ring's outer edge (plus the 1/256 px the
            // renderer rounds edges to) in device pixels; a pixel more off whole pixels.
            const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
            const float margin = std::abs (deviceScale - 1.0f) < 1.0e-4f ? 0.0f : 1.0f;
            forEachShownHandle ([&] (float x, float y)
            {
                const juce::Rectangle<float> dot (x - 2.4f, y - 2.4f, 4.8f, 4.8f);
                const auto reach = (dot.expanded (ring * 0.5f + 0.01f) * deviceScale).expanded (margin).getSmallestIntegerContainer();
                if (! v.batchHandles || std::any_of (batch.begin(), batch.end(), [&] (const auto& r) { return r.intersects (reach); }))
                    flush();
                dots.addEllipse (dot);
                rings.addEllipse (dot.expanded (ring * 0.5f));
                rings.addEllipse (dot.reduced (ring * 0.5f));
                batch.push_back (reach);
                ++drawn.handles;
            });
            flush();
        }

        const auto font = theme::fontOf (9.0f, juce::Font::bold);
        const float tw = theme::textWidth (font, lane.target);
        const float left = juce::jmax (2.0f, px (lane.points.front()) + 2.0f);
        const float top = 2.0f + 12.0f * (float) k;
        // The relief painter keeps its sprite (with room for the shadow) in the sheet store.
        theme::drawReliefBox (g, theme::base5.interpolatedWith (c, 0.14f), { left, top, tw + 16.0f, 11.0f }, 2.0f, 2.0f,
                              0.8f, 0.35f, 14.0f, 0.25f, 1.0f, 0.4f);
        g.setColour (theme::text.withAlpha (0.92f));
        g.setFont (font);
        g.drawText (lane.target, juce::Rectangle<float> (left + 8.0f, top, tw + 2.0f, 11.0f),
                    juce::Justification::centredLeft, false);
        if (layer)
            g.endTransparencyLayer();
        ++drawn.lanes;
    }
    return drawn;
}

void stampArrivals (LanePaintCache& cache, const TrackChanges* changes, double nowMs, bool arrivalAnimation,
                    bool stillMode)
{
    if (changes == nullptr || stillMode)
        return;
    const double stamp = arrivalAnimation ? nowMs : nowMs - arrivalFadeMs;
    auto insert = [&] (const juce::String& key) {
        if (cache.arrivals.emplace (key, stamp).second && arrivalAnimation)
            cache.animateUntil = juce::jmax (cache.animateUntil, nowMs + arrivalFadeMs);
    };
    for (const auto& n : changes->added)
        insert (noteKey (n));
    for (const auto& n : changes->removed)
        insert ("R" + noteKey (n));
    for (const auto& a : changes->automation)
        insert ("C" + a.target);
}

bool canvasAnimating (const LanePaintCache& cache, const ReviewPulse* pulse, const SongTrack* track)
{
    if (cache.renderedAtMs < cache.animateUntil)
        return true;
    // A pulse that started after the last render has not been seen yet.
    return pulse != nullptr && pulse->stampMs > 0.0 && track != nullptr && cache.renderedAtMs < pulse->stampMs + ReviewPulse::lengthMs
           && pulse->notesByTrack.count (track->name) > 0;
}

//==============================================================================
namespace
{
// Canvas-sized pictures a lane let go of (its cache gone, as when the lanes are
// built again for a song), handed to the next lane that needs one of that size:
// its pages are mapped already, so a fresh lane's first render does not fault them
// in again. Message thread.
PicturePool& canvasPictures()
{
    static PicturePool pool (64, (size_t) 48 << 20);
    return pool;
}

struct Timed
{
    explicit Timed (const char* label) : timer (label) {}
    ~Timed() { theme::notePaintTime (timer); }
    theme::PaintTimer timer;
};

// The canvas's tint: a vertical wash of the lane colour, stronger when selected.
void paintTint (juce::Graphics& g, const LanePaintState& s, float cw, float ch)
{
    const auto lc = s.colour;
    g.setGradientFill (juce::ColourGradient (lc.withAlpha (s.selected ? 0.136f : 0.085f), 0, 0,
                                             lc.withAlpha (s.selected ? 0.0512f : 0.032f), 0, ch, false));
    g.fillRect (0.0f, 0.0f, cw, ch);
    if (s.selected)
    {
        g.setGradientFill (juce::ColourGradient (lc.withAlpha (0.14f), 0, 0, lc.withAlpha (0.0f), 0, 12, false));
        g.fillRect (0.0f, 0.0f, cw, 12.0f);
    }
}

// The colours a fill straight down gives each row of a `height` px column, as the
// renderer makes them: `paint` fills a one pixel wide column of transparent pixels
// (a gradient straight down gives every pixel of a row the same colour).
template <typename Paint>
std::vector<juce::PixelARGB> rowColours (int height, Paint&& paint)
{
    juce::Image column (juce::Image::ARGB, 1, juce::jmax (1, height), true);
    {
        juce::Graphics g (column);
        paint (g);
    }
    std::vector<juce::PixelARGB> rows ((size_t) height);
    const juce::Image::BitmapData data (column, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        rows[(size_t) y] = *reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
    return rows;
}

// Blends each row's colour over the rows [top, top + rows.size()) of an ARGB image.
void blendRows (juce::Image& image, int top, const std::vector<juce::PixelARGB>& rows)
{
    juce::Image::BitmapData out (image, juce::Image::BitmapData::readWrite);
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const int y = top + i;
        if (y < 0 || y >= out.height || rows[(size_t) i].getAlpha() == 0)
            continue;
        blendRun (reinterpret_cast<juce::uint32*> (out.getLinePointer (y)), out.width, rows[(size_t) i].getNativeARGB());
    }
}

// Blends one premultiplied colour over whole pixels [x, x + w) x [y, y + h) of an
// ARGB image (already cut to it), as the renderer fills a rectangle at a share
// `level` of 255 (the colour's alpha scaled first; an opaque result replaces).
void blendBlock (juce::Image::BitmapData& pixels, int x, int y, int w, int h, juce::PixelARGB colour, int level = 255) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    colour.multiplyAlpha (level);
    const juce::uint32 s = colour.getNativeARGB();
    auto* line = pixels.getPixelPointer (x, y);
    for (int row = 0; row < h; ++row, line += pixels.lineStride)
    {
        auto* p = reinterpret_cast<juce::uint32*> (line);
        if (colour.getAlpha() >= 0xff)
            std::fill (p, p + w, s);
        else
            blendRun (p, w, s);
    }
}

// Fills a rectangle with one colour straight into an ARGB image's pixels, as the
// software renderer fills it through a rectangle clip: edges on 1/256 px, the
// pixels an edge cuts blended at their share, cut to the image.
void fillRectPixels (juce::Image::BitmapData& pixels, juce::Rectangle<float> area, juce::PixelARGB colour) noexcept
{
    const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (area);
    const int clipRight = pixels.width, clipBottom = pixels.height;
    if (! (f.totalBottom > 0 && f.totalTop < clipBottom && f.totalRight > 0 && f.totalLeft < clipRight))
        return;
    auto pixel = [&] (int x, int y, int level) {
        reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->blend (colour, (juce::uint32) level);
    };
    const int y1 = juce::jmax (0, f.top), h = juce::jmin (f.bottom, clipBottom) - y1;
    if (f.isOnePixelWide())
    {
        if (f.topAlpha != 0 && f.totalTop >= 0)
            pixel (f.left, f.totalTop, f.topAlpha);
        blendBlock (pixels, f.left, y1, 1, h, colour);
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            pixel (f.left, f.bottom, f.bottomAlpha);
        return;
    }
    const int clippedLeft = juce::jmax (f.left, 0), clippedWidth = juce::jmin (f.right, clipRight) - clippedLeft;
    const bool doLeft = f.leftAlpha != 0 && f.totalLeft >= 0, doRight = f.rightAlpha != 0 && f.right < clipRight;
    auto edgeRow = [&] (int y, int alpha, int leftCorner, int rightCorner) {
        if (doLeft)
            pixel (f.totalLeft, y, leftCorner);
        blendBlock (pixels, clippedLeft, y, clippedWidth, 1, colour, alpha);
        if (doRight)
            pixel (f.right, y, rightCorner);
    };
    if (f.topAlpha != 0 && f.totalTop >= 0)
        edgeRow (f.totalTop, f.topAlpha, f.getTopLeftCornerAlpha(), f.getTopRightCornerAlpha());
    if (h == 1)
        edgeRow (y1, 255, f.leftAlpha, f.rightAlpha);
    else if (h > 1)
    {
        if (doLeft)
            blendBlock (pixels, f.totalLeft, y1, 1, h, colour, f.leftAlpha);
        blendBlock (pixels, clippedLeft, y1, clippedWidth, h, colour);
        if (doRight)
            blendBlock (pixels, f.right, y1, 1, h, colour, f.rightAlpha);
    }
    if (f.bottomAlpha != 0 && f.bottom < clipBottom)
        edgeRow (f.bottom, f.bottomAlpha, f.getBottomLeftCornerAlpha(), f.getBottomRightCornerAlpha());
}

// Blends a colour over a rectangle of an ARGB image's pixels, as the renderer fills it.
void blendRect (juce::Image::BitmapData& pixels, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection ({ 0, 0, pixels.width, pixels.height });
    blendBlock (pixels, area.getX(), area.getY(), area.getWidth(), area.getHeight(), colour.getPixelARGB());
}

// Where the background's parts go: into a hash of what they show, or onto the
// canvas. A render walks them once for the hash and paints them only when the
// hash is new; otherwise it starts from the stored background.
struct BackgroundKeyer
{
    PaintKey key;
    void fill (juce::Rectangle<float> r, juce::Colour c)
    {
        key.add ((double) r.getX()).add ((double) r.getY()).add ((double) r.getWidth()).add ((double) r.getHeight()).add (c);
    }
    void sectionMark (float x) { key.add (1).add ((double) x); }
    void bracket (float x0, float x1, const juce::String& id) { key.add (2).add ((double) x0).add ((double) x1).add (id); }
    void block (float x, float w, int bars) { key.add (3).add ((double) x).add ((double) w).add (bars); }
};

// The stripes and grid lines as a list of fills (each as tall as the canvas).
struct ColumnFills
{
    float ch = 0.0f;
    std::vector<std::pair<juce::Rectangle<float>, juce::PixelARGB>> fills;
    bool allWhole = true; // every fill spans the rows 0 to ch exactly
    void fill (juce::Rectangle<float> r, juce::Colour c)
    {
        allWhole = allWhole && r.getY() == 0.0f && r.getBottom() == ch;
        fills.push_back ({ r, c.getPixelARGB() });
    }
};

// Each row of the canvas set to its tint colour (as the tint's fills give it over
// transparent pixels), then the column fills blended over it as the renderer fills
// them. A fill as tall as the canvas treats every row alike, so rows of one tint
// colour come out equal: each is made once and copied.
void tintAndColumnsByRows (juce::Image& canvas, const LanePaintState& s, int cw, int ch, const ColumnFills& columns)
{
    const auto rows = rowColours (ch, [&] (juce::Graphics& g) { paintTint (g, s, 1.0f, (float) ch); });
    juce::Image::BitmapData out (canvas, juce::Image::BitmapData::readWrite);
    if (! columns.allWhole || ch < 2)
    {
        for (int y = 0; y < ch; ++y)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
            std::fill (line, line + cw, rows[(size_t) y]);
        }
        for (const auto& [r, colour] : columns.fills)
            fillRectPixels (out, r, colour);
        return;
    }
    // Each fill's row as runs of one blended colour, in order: the partly covered
    // left pixel, the whole ones, the partly covered right pixel (as fillRectPixels
    // fills them over more than one row).
    struct Run
    {
        int x, w;
        juce::uint32 pixel;
        bool replace;
    };
    std::vector<Run> runs;
    runs.reserve (columns.fills.size() * 3);
    auto add = [&] (int x, int w, juce::PixelARGB colour, int level) {
        x = juce::jmax (0, x);
        w = juce::jmin (w, out.width - x);
        if (w <= 0)
            return;
        colour.multiplyAlpha (level);
        runs.push_back ({ x, w, colour.getNativeARGB(), colour.getAlpha() >= 0xff });
    };
    for (const auto& [r, colour] : columns.fills)
    {
        const juce::RenderingHelpers::FloatRectangleRasterisingInfo f (r);
        if (! (f.totalRight > 0 && f.totalLeft < out.width))
            continue;
        if (f.isOnePixelWide())
        {
            add (f.left, 1, colour, 255);
            continue;
        }
        if (f.leftAlpha != 0 && f.totalLeft >= 0)
            add (f.totalLeft, 1, colour, f.leftAlpha);
        add (f.left, f.right - juce::jmax (f.left, 0), colour, 255);
        if (f.rightAlpha != 0 && f.right < out.width)
            add (f.right, 1, colour, f.rightAlpha);
    }
    for (int y = 0; y < ch; ++y)
    {
        auto* line = reinterpret_cast<juce::uint32*> (out.getLinePointer (y));
        if (y > 0 && rows[(size_t) y].getNativeARGB() == rows[(size_t) y - 1].getNativeARGB())
        {
            std::memcpy (line, out.getLinePointer (y - 1), (size_t) cw * sizeof (juce::uint32));
            continue;
        }
        std::fill (line, line + cw, rows[(size_t) y].getNativeARGB());
        for (const auto& run : runs)
        {
            auto* p = line + run.x;
            if (run.replace)
                std::fill (p, p + run.w, run.pixel);
            else
                blendRun (p, run.w, run.pixel);
        }
    }
}

struct BackgroundPainter
{
    juce::Graphics& g;
    juce::Colour lane;
    float ch;
    // Set on whole pixels (display scale 1, the graphics neither moved nor clipped): a
    // note block's middle columns are blended into these pixels row by row.
    juce::Image::BitmapData* pixels = nullptr;
    void fill (juce::Rectangle<float> r, juce::Colour c)
    {
        g.setColour (c);
        g.fillRect (r);
    }
    // Fills a rounded rectangle whose top and height are whole pixels: with pixels, its
    // columns clear of the rounded ends row by row (each row one colour, as the
    // renderer's vertical gradient or plain colour gives it) and the ends through the
    // renderer; the same pixels as the renderer's fill of the whole.
    template <typename SetFill>
    void fillRounded (juce::Rectangle<float> r, float corner, SetFill&& setFill)
    {
        // (The renderer's fill of a shape cut by the image's edge leaves the edge columns
        // short of full: those stay with it.)
        const int first = (int) std::ceil (r.getX() + corner), end = juce::jmin (pixels != nullptr ? pixels->width - 1 : 0, (int) std::floor (r.getRight() - corner));
        const int top = (int) r.getY(), rows = (int) r.getHeight();
        if (pixels == nullptr || end - juce::jmax (1, first) < 16 || (float) top != r.getY() || (float) rows != r.getHeight()
            || r.getHeight() < 2.0f * corner)
        {
            setFill (g);
            g.fillRoundedRectangle (r, corner);
            return;
        }
        const auto colours = rowColours (top + rows, [&] (juce::Graphics& gc) {
            setFill (gc);
            gc.fillRect (juce::Rectangle<int> (0, top, 1, rows));
        });
        const int from = juce::jmax (1, first);
        for (int y = juce::jmax (0, top); y < juce::jmin (pixels->height, top + rows); ++y)
            blendRun (reinterpret_cast<juce::uint32*> (pixels->getPixelPointer (from, y)), end - from, colours[(size_t) y].getNativeARGB());
        const juce::Graphics::ScopedSaveState keep (g);
        g.excludeClipRegion ({ from, top, end - from, rows });
        setFill (g);
        g.fillRoundedRectangle (r, corner);
    }
    void sectionMark (float x)
    {
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.11f), x, 0, theme::accent.withAlpha (0.0f), x + 32.0f, 0, false));
        g.fillRect (x, 0.0f, 32.0f, ch);
        g.setColour (theme::accent.interpolatedWith (theme::text, 0.35f).withAlpha (0.45f));
        g.drawVerticalLine ((int) x, 0.0f, ch);
    }
    void bracket (float x0, float x1, const juce::String& id)
    {
        const float w = x1 - x0;
        g.setColour (lane.withAlpha (0.6f));
        g.fillRect (x0 + 1.0f, 1.0f, juce::jmax (2.0f, w - 2.0f), 1.4f);
        g.fillRect (x0 + 1.0f, 1.0f, 1.4f, 5.0f);
        g.fillRect (x1 - 2.4f, 1.0f, 1.4f, 5.0f);
        if (w > 46.0f)
        {
            g.setColour (lane.withAlpha (0.85f));
            g.setFont (theme::monoFont (7.5f));
            g.drawText (id, juce::Rectangle<float> (x0 + 5.0f, 2.0f, w - 8.0f, 9.0f), juce::Justification::topLeft, true);
        }
    }
    void block (float x, float w, int bars)
    {
        const float h = ch - 6.0f;
        fillRounded ({ x, 3.0f, w, h }, 4.0f, [&] (juce::Graphics& gc) {
            gc.setGradientFill (juce::ColourGradient (lane.withAlpha (0.15f), 0, 3, lane.withAlpha (0.07f), 0, 3 + h, false));
        });
        fillRounded ({ x, 3.0f, w, juce::jlimit (0.0f, 11.0f, h) }, 4.0f, [&] (juce::Graphics& gc) { gc.setColour (lane.withAlpha (0.12f)); });
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRoundedRectangle (x + 1.0f, 3.5f, juce::jmax (2.0f, w - 2.0f), 1.0f, 0.5f);
        g.setColour (lane.brighter (0.2f).withAlpha (0.45f));
        g.drawRoundedRectangle (x, 3.0f, w, h, 4.0f, 1.0f);
        if (w > 64.0f && h > 20.0f)
        {
            g.setColour (lane.brighter (0.45f).withAlpha (0.85f));
            g.setFont (theme::monoFont (7.5f));
            g.drawText (juce::String (bars) + (bars == 1 ? " BAR" : " BARS"), juce::Rectangle<float> (x + 6.0f, 4.0f, w - 12.0f, 9.0f),
                        juce::Justification::centredRight, true);
        }
    }
};

// What the track's own curves are drawn from: points, view, area and size.
std::uint64_t curvesKeyFor (const std::vector<SongAuto>& lanes, const CurveView& v, int pw, int ph, float scale)
{
    PaintKey h;
    h.add (pw).add (ph).add ((double) scale).add (theme::colourSafe);
    h.add (v.viewStartBeat).add (v.pixelsPerBeat).add (v.visibleEndBeat).add ((double) v.areaHeight);
    h.add ((std::uint64_t) lanes.size());
    for (const auto& lane : lanes)
    {
        h.add ((std::uint64_t) lane.target.hashCode64());
        h.add ((std::uint64_t) lane.points.size());
        for (const auto& p : lane.points)
            h.add ((double) p.beat).add ((double) p.v);
    }
    return h.value;
}

// The track's own curves (never animated): the first render of what they show
// draws them straight onto the canvas; from the next render of the same curves
// on they come from a layer of their own, drawn once and laid over the canvas
// pixel by pixel as the renderer lays an image (the empty pixels skipped). A
// lane's first paint so makes no layer it would not use again.
// The track's own curves drawn with `g` into `image`: on whole pixels (`direct`: display
// scale 1) their lines and handles go straight into the image's pixels.
void paintOnCanvas (juce::Graphics& g, juce::Image& image, const std::vector<SongAuto>& lanes, CurveView v, bool direct)
{
    static const std::map<juce::String, double> noArrivals;
    std::optional<juce::Image::BitmapData> pixels;
    if (direct)
        pixels.emplace (image, juce::Image::BitmapData::readWrite), v.pixels = &*pixels;
    paintAutomationCurves (g, lanes, theme::orange, false, false, v, noArrivals, false, true);
}

void overlayCurves (juce::Graphics& g, LanePaintCache& cache, int pw, int ph, float scale, const std::vector<SongAuto>& lanes,
                    const CurveView& v)
{
    if (lanes.empty())
    {
        cache.curves = {};
        cache.curvesKey = 0;
        return;
    }
    const auto key = curvesKeyFor (lanes, v, pw, ph, scale);
    if (key != cache.curvesKey)
    {
        cache.curvesKey = key;
        cache.curves = {};
        cache.curveRuns.clear();
        ++cache.curvesRenders;
        paintOnCanvas (g, cache.canvas, lanes, v, std::abs (scale - 1.0f) < 1.0e-4f);
        return;
    }
    if (! cache.curves.isValid())
    {
        cache.curves = juce::Image (juce::Image::ARGB, pw, ph, true);
        juce::Graphics gc (cache.curves);
        gc.addTransform (juce::AffineTransform::scale (scale));
        paintOnCanvas (gc, cache.curves, lanes, v, std::abs (scale - 1.0f) < 1.0e-4f);
        ++cache.curvesRenders;
        // Where the layer has pixels: thin lines and handles, a few short runs a row.
        cache.curveRuns.clear();
        const juce::Image::BitmapData layer (cache.curves, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < ph; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (layer.getLinePointer (y));
            for (int x = 0; x < pw;)
            {
                if (row[x].getAlpha() == 0)
                {
                    ++x;
                    continue;
                }
                const int first = x;
                while (x < pw && row[x].getAlpha() != 0)
                    ++x;
                cache.curveRuns.push_back ({ y, first, x });
            }
        }
    }
    const juce::Image::BitmapData from (cache.curves, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (cache.canvas, juce::Image::BitmapData::readWrite);
    for (const auto& [y, first, end] : cache.curveRuns)
    {
        blendPixels (reinterpret_cast<juce::uint32*> (to.getLinePointer (y)) + first,
                     reinterpret_cast<const juce::uint32*> (from.getLinePointer (y)) + first, end - first);
    }
}

struct Canvas
{
    const LanePaintState& s;
    LanePaintCache& cache;
    juce::Graphics& g;
    float cw, ch, scale;
    double ppb, viewEnd;

    // Held to a band around the canvas: a note or clip may reach far past it.
    float xOf (double b) const { return theme::heldCoordinate ((b - s.viewStartBeat) * ppb, cw); }
    theme::HeldSpan spanOf (double b, double lengthBeats) const
    {
        return theme::heldSpan ((b - s.viewStartBeat) * ppb, lengthBeats * ppb, cw);
    }
    double barToBeat (double bar) const { return s.barToBeat != nullptr && *s.barToBeat ? (*s.barToBeat) (bar) : bar * 4.0; }
    double beatToBar (double beat) const { return s.beatToBar != nullptr && *s.beatToBar ? (*s.beatToBar) (beat) : beat / 4.0; }
    // The review pulse on this lane: the note keys it lists and how far each has
    // eased back (0 green, 1 its own colour); none outside the pulse.
    const std::set<juce::String>* pulsing = nullptr;
    float pulseMix = 1.0f;

    void reviewPulse()
    {
        const auto* p = s.reviewPulse;
        if (p == nullptr || p->stampMs <= 0.0 || s.stillMode || s.track == nullptr)
            return;
        const double age = juce::jmax (0.0, s.nowMs - p->stampMs);
        if (age >= ReviewPulse::lengthMs)
            return;
        auto it = p->notesByTrack.find (s.track->name);
        if (it == p->notesByTrack.end() || it->second.empty())
            return;
        pulsing = &it->second;
        pulseMix = smoothstep ((float) (age / ReviewPulse::lengthMs));
        cache.animateUntil = juce::jmax (cache.animateUntil, p->stampMs + ReviewPulse::lengthMs);
    }
    juce::Colour pulsed (const SongNote& n, juce::Colour own) const
    {
        if (pulsing == nullptr || pulsing->count (noteKey (n)) == 0)
            return own;
        return theme::green.withAlpha (0.92f).interpolatedWith (own, pulseMix);
    }

    float fadeFor (const juce::String& key) const
    {
        if (s.stillMode || ! s.animateGhosts)
            return 1.0f;
        auto it = cache.arrivals.find (key);
        if (it == cache.arrivals.end())
            return 1.0f;
        return smoothstep ((float) ((s.nowMs - it->second) / arrivalFadeMs));
    }

    template <typename Out>
    void stripesAndGrid (Out& out, int level) const
    {
        int phrase = (int) std::floor (std::floor (beatToBar (s.viewStartBeat)) / 4.0);
        const auto stripe = juce::Colours::white.withAlpha (0.045f);
        for (int guard = 0; guard < 100000; ++guard, ++phrase)
        {
            const double b0 = barToBeat (phrase * 4.0);
            if (b0 > viewEnd)
                break;
            if (phrase % 2 == 0)
            {
                const float x0 = xOf (b0), x1 = xOf (barToBeat ((phrase + 1) * 4.0));
                out.fill (juce::Rectangle<float> (x0, 0.0f, x1 - x0, ch), stripe);
            }
        }

        const auto barLine = theme::base8.brighter (0.4f), beatLine = theme::base6.brighter (0.45f);
        auto line = [&] (double b, bool strong) {
            out.fill ({ xOf (b) - (strong ? 0.75f : 0.5f), 0.0f, strong ? 1.5f : 1.0f, ch }, strong ? barLine : beatLine);
        };
        if (level == 2)
        {
            for (double b = std::floor (s.viewStartBeat); b <= viewEnd; b += 1.0)
            {
                const double nearest = barToBeat (std::round (beatToBar (b)));
                line (b, std::abs (nearest - b) < 1.0e-6);
            }
        }
        else
        {
            const int step = level == 1 ? 1 : 4;
            int bar = (int) std::floor (juce::jmax (0.0, beatToBar (s.viewStartBeat)));
            bar -= bar % step;
            for (int guard = 0; guard < 100000; ++guard, bar += step)
            {
                const double b = barToBeat (bar);
                if (b > viewEnd)
                    break;
                line (b, level == 0 || bar % 4 == 0);
            }
        }
    }

    template <typename Out>
    void sectionsAndPatterns (Out& out) const
    {
        if (s.sectionBeats != nullptr)
            for (double b : *s.sectionBeats)
                if (s.viewStartBeat + 1.0e-6 < b && b <= viewEnd)
                    out.sectionMark (xOf (b));
        if (s.patternBlocks != nullptr)
            for (const auto& p : *s.patternBlocks)
                if (! (p.startBeat > viewEnd || p.endBeat <= s.viewStartBeat))
                    out.bracket (xOf (p.startBeat), xOf (p.endBeat), p.patternId);
    }

    // Shading along the top and bottom edges.
    static juce::ColourGradient topShade() { return { juce::Colours::black.withAlpha (0.22f), 0, 0, juce::Colours::black.withAlpha (0.0f), 0, 7, false }; }
    juce::ColourGradient bottomShade() const
    {
        return { juce::Colours::white.withAlpha (0.0f), 0, ch - 6.0f, juce::Colours::white.withAlpha (0.02f), 0, ch, false };
    }
    void edges (bool byRows)
    {
        if (byRows)
        {
            // Each shaded row blended in its one colour (the canvas is ch whole rows high;
            // rows the shading leaves out come back transparent and are skipped).
            blendRows (cache.canvas, 0, rowColours ((int) ch, [&] (juce::Graphics& gc) {
                           gc.setGradientFill (topShade());
                           gc.fillRect (0.0f, 0.0f, 1.0f, 7.0f);
                       }));
            blendRows (cache.canvas, 0, rowColours ((int) ch, [&] (juce::Graphics& gc) {
                           gc.setGradientFill (bottomShade());
                           gc.fillRect (0.0f, ch - 6.0f, 1.0f, 6.0f);
                       }));
            return;
        }
        g.setGradientFill (topShade());
        g.fillRect (0.0f, 0.0f, cw, 7.0f);
        g.setGradientFill (bottomShade());
        g.fillRect (0.0f, ch - 6.0f, cw, 6.0f);
    }

    void clips()
    {
        const auto& t = *s.track;
        const float hb = ch - 12.0f;
        for (size_t i = 0; i < t.audioClips.size(); ++i)
        {
            const auto& clip = t.audioClips[i];
            const double L = clip.lengthBeats > 0.0 ? clip.lengthBeats : juce::jmax (0.5, s.lengthBeats - clip.startBeat);
            if (clip.startBeat + L < s.viewStartBeat || clip.startBeat > viewEnd)
                continue;
            // The drawn body is held to a band around the canvas; the waveform maps the
            // clip's true extent.
            const auto span = spanOf (clip.startBeat, L);
            const float x = span.start, width = juce::jmax (6.0f, span.width - 1.0f);
            const double trueX = (clip.startBeat - s.viewStartBeat) * ppb, trueWidth = juce::jmax (6.0, L * ppb - 1.0);
            const juce::Rectangle<float> body (x, 6.0f, width, hb);
            g.setGradientFill (juce::ColourGradient (s.colour.withAlpha (0.28f), 0, 6, s.colour.withAlpha (0.13f), 0,
                                                     6 + hb, false));
            g.fillRoundedRectangle (body, 4.0f);
            g.setColour (s.colour.withAlpha (0.22f));
            g.fillRoundedRectangle (x, 6.0f, width, juce::jlimit (0.0f, 12.0f, hb), 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawHorizontalLine (7, x + 3.0f, x + width - 3.0f);
            if (s.selectedClips != nullptr && s.selectedClips->count ((int) i) > 0)
            {
                g.setColour (theme::accent.withAlpha (0.85f));
                g.drawRoundedRectangle (x + 0.5f, 6.5f, width - 1.0f, hb - 1.0f, 4.0f, 1.4f);
            }

            const auto file = juce::File::isAbsolutePath (clip.file) ? juce::File (clip.file)
                                                                      : s.projectRoot.getChildFile (clip.file);
            std::shared_ptr<const Peaks> peaks = s.peaks ? s.peaks (file) : nullptr;
            const int state = peaks != nullptr ? peaks->state : -1;
            if (s.waveProofLines)
            {
                std::printf ("[waves] paint=%s state=%d\n", file.getFileName().toRawUTF8(), state);
                std::fflush (stdout);
            }
            const auto wave = s.colour.brighter (0.35f);
            if (state == 0)
            {
                g.setColour (wave.withAlpha (0.3f));
                g.drawHorizontalLine ((int) (hb * 0.5f + 6.0f), juce::jmax (0.0f, x), juce::jmin (cw, x + width));
            }
            else if (peaks != nullptr && state == 1 && peaks->lengthSeconds > 0.0 && ! peaks->bins.empty())
            {
                const double spb = clip.sourceBpm > 0.0 ? 60.0 / clip.sourceBpm : (s.tempo > 1.0 ? 60.0 / s.tempo : 60.0);
                const double clipSeconds = spb * L;
                const float centre = 6.0f + hb * 0.5f, half = hb * 0.5f - 2.0f;
                const int nb = (int) peaks->bins.size();
                g.setColour (wave.withAlpha (0.85f * juce::jlimit (0.0f, 1.0f, s.waveAlpha)));
                for (int c = juce::jmax (0, (int) x), end = juce::jmin ((int) cw, (int) (x + width)); c < end; ++c)
                {
                    const double time = (c - trueX) / trueWidth * clipSeconds + clip.offsetSec;
                    const double at = time / peaks->lengthSeconds * nb;
                    if (! (at >= 0.0 && at < nb))
                        continue;
                    const int bucket = (int) at;
                    const float v = peaks->bins[(size_t) bucket];
                    const float a = half * (v < 0.02f ? 0.02f : (v > 1.0f ? 1.0f : v));
                    g.drawVerticalLine (c, centre - a, centre + a);
                }
            }
            auto labelColour = s.colour.brighter (0.15f).withAlpha (0.75f);
            g.setColour (labelColour);
            g.drawRoundedRectangle (body, 4.0f, 1.0f);
            auto fade = [&] (double beats, bool in) {
                if (beats <= 0.0)
                    return;
                const float f = juce::jmin ((float) (beats * ppb), width);
                juce::Path tri;
                if (in)
                    tri.addTriangle (x, 6.0f, x + f, 6.0f, x, 6.0f + hb);
                else
                    tri.addTriangle (x + width - f, 6.0f, x + width, 6.0f, x + width, 6.0f + hb);
                g.setColour (juce::Colours::black.withAlpha (0.34f));
                g.fillPath (tri);
                labelColour = theme::accent.withAlpha (0.8f);
                g.setColour (labelColour);
                if (in)
                    g.drawLine (x, 6.0f + hb, x + f, 6.0f, 1.3f);
                else
                    g.drawLine (x + width - f, 6.0f, x + width, 6.0f + hb, 1.3f);
            };
            fade (clip.fadeInBeats, true);
            fade (clip.fadeOutBeats, false);
            if (std::abs (clip.gainDb) > 0.05)
            {
                labelColour = theme::text.withAlpha (0.7f);
                g.setColour (labelColour);
                g.setFont (theme::fontOf (8.5f));
                g.drawText ((clip.gainDb > 0 ? "+" : "") + juce::String (clip.gainDb, 1),
                            juce::Rectangle<float> (x + 4.0f, 8.0f + juce::jmax (0.0f, hb - 4.0f - 11.0f),
                                                    juce::jmax (0.0f, width - 8.0f), juce::jlimit (0.0f, 11.0f, hb - 4.0f)),
                            juce::Justification::bottomRight, true);
            }
            g.setColour (labelColour);
            g.setFont (theme::fontOf (9.0f));
            const juce::Rectangle<float> label (x + 4.0f, 8.0f, juce::jmax (0.0f, width - 8.0f), juce::jmax (0.0f, hb - 4.0f));
            g.drawText (file.getFileNameWithoutExtension(), label, juce::Justification::topLeft, true);
            if (clip.sourceBpm > 0.0)
                g.drawText ("~" + juce::String (juce::roundToInt (clip.sourceBpm)) + "->" + juce::String (juce::roundToInt (s.tempo)),
                            label, juce::Justification::topRight, false);
        }
    }

    template <typename Out>
    void blocks (Out& out, const std::vector<BeatSpan>& spans) const
    {
        for (const auto& b : spans)
        {
            if (b.end < s.viewStartBeat || b.start > viewEnd)
                continue;
            const auto x = spanOf (b.start, b.end - b.start);
            out.block (x.start, juce::jmax (4.0f, x.width - 1.0f), theme::heldInt (std::round (beatToBar (b.end) - beatToBar (b.start)), 0));
        }
    }

    void ghostMix()
    {
        const bool active = s.changes != nullptr && (! s.changes->added.empty() || ! s.changes->removed.empty());
        const int target = active ? 1 : 0;
        if (cache.ghostTarget < 0 || s.stillMode || ! s.animateGhosts)
        {
            cache.ghostTarget = target;
            cache.ghostMix = (float) target;
            return;
        }
        if (target != cache.ghostTarget)
        {
            cache.ghostFrom = cache.ghostMix;
            cache.ghostTarget = target;
            cache.ghostSinceMs = s.nowMs;
            cache.animateUntil = juce::jmax (cache.animateUntil, s.nowMs + ghostEaseMs);
        }
        const float t = (float) ((s.nowMs - cache.ghostSinceMs) / ghostEaseMs);
        cache.ghostMix = t > 1.0f ? (float) target : cache.ghostFrom + ((float) target - cache.ghostFrom) * smoothstep (t);
    }

    void notes (const PitchLayout& pl, juce::Colour nc)
    {
        const auto& t = *s.track;
        auto boxOf = [&] (const SongNote& n) {
            const auto x = spanOf (n.start, n.len);
            return NoteBox { x.start, pl.yOf (n.pitch), juce::jmax (2.0f, x.width - 1.0f), pl.noteHeight };
        };
        auto visible = [&] (const SongNote& n) { return ! (n.start + n.len < s.viewStartBeat || n.start > viewEnd); };
        // On whole pixels (display scale 1) the narrow notes, most of a dense lane, go
        // straight into the canvas's pixels: the blends the renderer makes for their
        // two rectangles, without its cost per call.
        std::optional<juce::Image::BitmapData> direct;
        if (cache.directNotesOn && std::abs (scale - 1.0f) < 1.0e-4f)
            direct.emplace (cache.canvas, juce::Image::BitmapData::readWrite);
        auto* pixels = direct ? &*direct : nullptr;
        for (size_t i = 0; i < t.notes.size(); ++i)
        {
            const auto& n = t.notes[i];
            if (! visible (n))
                continue;
            const float vel = (float) theme::shownShare (n.vel);
            const float chance = (float) theme::shownShare (n.chance);
            const float alpha = (0.86f - cache.ghostMix * 0.34f + vel * 0.14f) * (0.35f + 0.65f * chance);
            const auto c = pulsed (n, nc.brighter (vel * 0.1f).withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
            const bool lit = s.selectedNotes != nullptr && s.selectedNotes->count (i) > 0;
            const auto box = boxOf (n);
            if (pixels != nullptr && box.w <= 4.5f && ! lit)
            {
                // narrowNote's body and shine at display scale 1, on whole pixels already.
                const float a = c.getFloatAlpha(), h = juce::jmax (2.0f, std::round (box.h));
                const juce::Rectangle<int> body ((int) std::round (box.x), (int) std::round (box.y), (int) juce::jmax (2.0f, std::round (box.w)), (int) h);
                blendRect (*pixels, body, c.withAlpha (juce::jmin (1.0f, a + 0.25f)));
                blendRect (*pixels, body.withHeight ((int) juce::jmax (1.0f, std::round (h * 0.28f))), juce::Colours::white.withAlpha (a * 0.28f));
            }
            else
                paintNote (g, box, c, false, lit, 1.0f, scale);
        }
        if (s.changes == nullptr)
            return;
        for (const auto& n : s.changes->removed)
            if (visible (n))
                paintNote (g, boxOf (n), theme::pink.withAlpha (0.75f), true, false, fadeFor ("R" + noteKey (n)), scale);
        for (const auto& n : s.changes->added)
            if (visible (n))
                paintNote (g, boxOf (n), theme::green.withAlpha (0.92f), false, false, fadeFor (noteKey (n)), scale);
    }

    void steps (juce::Colour nc)
    {
        const auto& t = *s.track;
        auto hitIn = [] (const std::vector<SongNote>& notes, double st) -> int {
            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i].start >= st - 1.0e-6 && notes[i].start < st + 0.25 - 1.0e-6)
                    return (int) i;
            return -1;
        };
        const float m = 1.0f - 0.55f * cache.ghostMix;
        const float cy = 0.2f * ch, chh = 0.6f * ch, w = (float) (0.25 * ppb - 2.0);
        for (double st = std::floor (4.0 * s.viewStartBeat) / 4.0; st <= viewEnd; st += 0.25)
        {
            const float x = xOf (st) + 1.0f;
            const juce::Rectangle<float> cell (x, cy, w, chh);
            const int hit = hitIn (t.notes, st);
            if (hit < 0)
            {
                g.setColour (theme::base0.withAlpha (0.5f));
                g.fillRoundedRectangle (cell, 3.0f);
                const bool onBeat = st - std::floor (st) < 1.0e-6;
                g.setColour (onBeat ? theme::base8 : theme::base6);
                g.drawRoundedRectangle (cell, 3.0f, 1.0f);
            }
            else
            {
                const auto& note = t.notes[(size_t) hit];
                const float v = (float) theme::shownShare (note.vel);
                const auto hc = pulsed (note, nc);
                g.setColour (hc.withAlpha ((0.14f * v + 0.16f) * m * hc.getFloatAlpha()));
                g.fillRoundedRectangle (cell.expanded (1.5f), 4.0f);
                g.setGradientFill (juce::ColourGradient (hc.brighter (0.1f).withAlpha ((0.38f * v + 0.62f) * m * hc.getFloatAlpha()), 0, cy,
                                                         hc.darker (0.12f).withAlpha ((0.4f * v + 0.55f) * m * hc.getFloatAlpha()), 0, cy + chh, false));
                g.fillRoundedRectangle (cell, 3.0f);
                g.setColour (juce::Colours::white.withAlpha ((0.25f * v + 0.2f) * m));
                g.fillRoundedRectangle (x + 1.0f, cy + 1.0f, juce::jmax (1.0f, w - 2.0f), 2.0f, 1.0f);
                if (s.selectedNotes != nullptr && s.selectedNotes->count ((size_t) hit) > 0)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.92f));
                    g.drawRoundedRectangle (cell.expanded (1.0f), 4.0f, 1.2f);
                }
            }
            if (s.changes == nullptr)
                continue;
            if (int r = hitIn (s.changes->removed, st); r >= 0)
            {
                const float f = fadeFor ("R" + noteKey (s.changes->removed[(size_t) r]));
                g.setColour (theme::pink.withAlpha (0.1f * f));
                g.fillRoundedRectangle (cell, 3.0f);
                g.setColour (theme::pink.withAlpha (0.7f * f));
                g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, 1.1f);
            }
            if (int a = hitIn (s.changes->added, st); a >= 0)
            {
                const auto& n = s.changes->added[(size_t) a];
                const float f = fadeFor (noteKey (n)), v = (float) theme::shownShare (n.vel);
                const float d = (1.0f - f) * 2.5f + (hit >= 0 ? 2.5f : 0.0f);
                const auto in = cell.reduced (d);
                g.setGradientFill (juce::ColourGradient (theme::green.brighter (0.05f).withAlpha ((0.4f * v + 0.5f) * f), 0,
                                                         in.getY(), theme::green.darker (0.12f).withAlpha ((0.35f * v + 0.4f) * f),
                                                         0, in.getBottom(), false));
                g.fillRoundedRectangle (in, 3.0f);
                g.setColour (theme::green.brighter (0.25f).withAlpha (0.85f * f));
                g.drawRoundedRectangle (in, 3.0f, 1.0f);
            }
        }
    }
};
} // namespace

void renderCanvas (const LanePaintState& s, LanePaintCache& cache, int cwi, int chi, float scale)
{
    // The grid's and the drum steps' holds keep a zoom near a threshold from
    // flickering; a canvas of another size (the window resized) decides them
    // afresh, as a lane of that size opened now would.
    if (cache.canvasWidth != cwi || cache.canvasHeight != chi)
        cache.gridLevel = cache.stepModeState = -1;
    cache.needsRedraw = false;
    cache.renderedAtMs = s.nowMs;
    // The playhead's echo is made from the same notes: a note moved, resized or
    // re-pitched (the count unchanged) must not leave its old echo behind.
    cache.echoTiles.clear();
    cache.echoKey = 0;
    cache.echoOwnKey = 0;
    cache.canvasWidth = cwi;
    cache.canvasHeight = chi;
    cache.canvasScale = scale;
    cache.canvasColourSafe = theme::colourSafe;
    ++cache.canvasRenders;
    cache.pitch = {};
    cache.pitch.canvasHeight = 0;
    if (cwi < 2 || chi < 2)
    {
        cache.canvas = {};
        return;
    }
    const int pw = juce::jmax (1, (int) std::ceil (cwi * scale - 0.001f));
    const int ph = juce::jmax (1, (int) std::ceil (chi * scale - 0.001f));
    if (! cache.canvas.isValid() || cache.canvas.getWidth() != pw || cache.canvas.getHeight() != ph
        || cache.canvas.getFormat() != juce::Image::ARGB)
    {
        cache.canvas = {}; // handed back first, so a lane of the same size takes its own again
        cache.canvas = canvasPictures().take (pw, ph);
    }

    juce::Graphics g (cache.canvas);
    g.addTransform (juce::AffineTransform::scale (scale));
    const double ppb = canvasPixelsPerBeat (s);
    Canvas c { s, cache, g, (float) cwi, (float) chi, scale, ppb, cwi / ppb + s.viewStartBeat };
    const int level = decideGridLevel (ppb, cache.gridLevel);
    const bool drumSteps = s.track != nullptr && decideDrumSteps (s.track, ppb, cache.stepModeState);
    std::vector<BeatSpan> spans;
    // Audio clips are drawn between the edge shading and the note blocks, so the blocks
    // join the background only on a lane without clips.
    const bool blocksInBackground = s.track != nullptr && s.track->audioClips.empty();
    {
        Timed t ("canvas.background");
        if (s.track != nullptr && ! drumSteps && ! s.track->notes.empty())
        {
            static const std::vector<double> none;
            static const std::function<double (double)> fourBeats;
            spans = noteBlocks (s.track->notes, s.sectionBeats != nullptr ? *s.sectionBeats : none,
                                s.barToBeat != nullptr ? *s.barToBeat : fourBeats, s.beatToBar != nullptr ? *s.beatToBar : fourBeats);
        }
        BackgroundKeyer keyer;
        keyer.key.add (pw).add (ph).add ((double) scale).add (s.colour).add (s.selected).add (level).add (theme::accent).add (theme::colourSafe);
        c.stripesAndGrid (keyer, level);
        c.sectionsAndPatterns (keyer);
        keyer.key.add (blocksInBackground);
        if (blocksInBackground)
            c.blocks (keyer, spans);
        const auto key = keyer.key.value;
        if (key != cache.backgroundKey || ! cache.background.isValid() || cache.background.getBounds() != cache.canvas.getBounds())
        {
            // A background is stored from its second render on: a lane painted once
            // (most lanes of a fresh song) makes no copy it would not use.
            const bool store = key == cache.backgroundSeenKey;
            cache.backgroundSeenKey = key;
            cache.backgroundKey = store ? key : 0;
            ++cache.backgroundRenders;
            const bool byRows = cache.rowFillsOn && std::abs (scale - 1.0f) < 1.0e-4f;
            BackgroundPainter painter { g, s.colour, (float) chi };
            if (byRows)
            {
                // The tint and the stripes and grid lines over it (every one a column
                // the canvas's height): a row made once for each tint colour.
                ColumnFills columns;
                columns.ch = (float) chi;
                c.stripesAndGrid (columns, level);
                tintAndColumnsByRows (cache.canvas, s, cwi, chi, columns);
            }
            else
            {
                cache.canvas.clear (cache.canvas.getBounds());
                paintTint (g, s, (float) cwi, (float) chi);
                c.stripesAndGrid (painter, level);
            }
            c.sectionsAndPatterns (painter);
            c.edges (byRows);
            std::optional<juce::Image::BitmapData> pixels;
            if (byRows && blocksInBackground)
                pixels.emplace (cache.canvas, juce::Image::BitmapData::readWrite), painter.pixels = &*pixels;
            if (blocksInBackground)
                c.blocks (painter, spans);
            if (store && (! cache.background.isValid() || cache.background.getBounds() != cache.canvas.getBounds()))
                cache.background = juce::Image (juce::Image::ARGB, pw, ph, false);
            if (store)
                copyImageInto (cache.background, 0, 0, cache.canvas, cache.canvas.getBounds());
        }
        else
            copyImageInto (cache.canvas, 0, 0, cache.background, cache.background.getBounds());
    }
    if (s.track == nullptr)
        return;
    {
        Timed t ("canvas.clips");
        c.clips();
    }
    if (! blocksInBackground && ! spans.empty())
    {
        Timed t ("canvas.blocks");
        BackgroundPainter painter { g, s.colour, (float) chi };
        c.blocks (painter, spans);
    }
    const auto pl = pitchLayoutFor (s.track, s.changes, chi);
    cache.pitch = pl;
    c.ghostMix();
    c.reviewPulse();
    const auto nc = noteColourFor (s.colour);
    {
        Timed t ("canvas.notes");
        if (drumSteps)
            c.steps (nc);
        else
            c.notes (pl, nc);
    }

    Timed t ("canvas.curves");
    const CurveView cv { s.viewStartBeat, ppb, c.viewEnd, s.nowMs, (float) chi };
    if (cache.curvesLayerOn)
        overlayCurves (g, cache, pw, ph, scale, s.track->automation, cv);
    else if (! s.track->automation.empty())
        paintOnCanvas (g, cache.canvas, s.track->automation, cv, std::abs (scale - 1.0f) < 1.0e-4f);
    if (s.changes != nullptr && ! s.changes->automation.empty())
        paintAutomationCurves (g, s.changes->automation, theme::green2, true, true, cv, cache.arrivals,
                               s.arrivalAnimation, s.stillMode);
}
} // namespace mivodaw::lanes
