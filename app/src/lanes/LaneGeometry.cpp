/*
 * Maps beats and pitches to pixels in a lane and answers which part of the lane a point falls on.
 * The horizontal mapping rests on effectivePixelsPerBeat and the lane's own header width, so
 * beatToX and xToBeat must keep the same origin. Vertically, pitchSpanOf sets the range,
 * noteLayout turns it into row sizes, and noteBox, the note hit tests and pitchAtY work from that
 * layout. No state is kept between calls. The clip and note searches run from the back of the
 * list, so a later item wins over an earlier one it overlaps.
 */
#include "lanes/LaneGeometry.h"
#include <cmath>
#include <limits>

namespace mivodaw::lanes
{
int headerWidth (const LaneView& v) noexcept
{
    return juce::jmin (v.width, headerColumn);
}

double effectivePixelsPerBeat (const LaneView& v) noexcept
{
    if (v.pixelsPerBeat > 0.0)
        return v.pixelsPerBeat;

    // The 8 px are the 4 px gap after the header and as much at the right end. A lane 1018 px wide
    // leaves 800 px, so 16 beats get 50 px each. The 0.01 floor below keeps xToBeat from dividing
    // by zero on a lane with no room.
    const double area = juce::jmax (0, v.width - headerWidth (v) - 8);
    return juce::jmax (0.01, area / juce::jmax (1.0, v.lengthBeats));
}

float beatToX (const LaneView& v, double beat) noexcept
{
    const double left = headerWidth (v) + 4;
    return (float) (left + (beat - v.viewStartBeat) * effectivePixelsPerBeat (v));
}

double xToBeat (const LaneView& v, int x) noexcept
{
    const double left = headerWidth (v) + 4;
    return v.viewStartBeat + (x - left) / effectivePixelsPerBeat (v);
}

bool inHeightGrip (const LaneView& v, int x, int y) noexcept
{
    return x < headerColumn && y >= v.height - gripHeight;
}

bool inReorderGrip (const LaneView& v, int x, int y) noexcept
{
    // Stops where the height grip begins, so no point lies in both grips.
    return x < gripWidth && y < v.height - gripHeight;
}

namespace
{
// Hands out `want` px of what is left (never more).
int take (int& left, int want) noexcept
{
    // Because left shrinks with each call, the order of the calls is the order of priority: in a
    // narrow header the later controls are the first to lose width.
    const int got = juce::jlimit (0, juce::jmax (0, left), want);
    left -= got;
    return got;
}

HeaderLayout tallLayout (int headerW, int h) noexcept
{
    HeaderLayout l;
    l.name = { 21, 1, 177, 18 };
    const int rowY = h - 17;
    // At a header width of 210 this starts with 198 px: mute gets 6..28, solo 30..52, gain 56..128
    // and pan 130..202.
    int left = juce::jmax (0, headerW - 12);
    int x = 6;
    const int m = take (left, 22);
    l.mute = { x, rowY, m, 16 };
    x += m + take (left, 2);
    const int s = take (left, 22);
    l.solo = { x, rowY, s, 16 };
    x += s + take (left, 4);
    const int g = take (left, 72);
    l.gain = { x, rowY, g, 16 };
    x += g + 2;
    l.pan = { x, rowY, juce::jmax (0, left - 4), 16 };
    // At heights 34 and 35 the bounds are still set, but both sliders stay hidden.
    l.gainVisible = l.panVisible = h >= 36;
    return l;
}

HeaderLayout compactLayout (int headerW, int h) noexcept
{
    HeaderLayout l;
    const int r = juce::jmin (h - 4, 18);
    const int rowY = (h - r) / 2;
    // Mute and solo are placed from the right end and the name gets what remains. At width 210 and
    // height 30, a is 176 and b is 34, which puts mute at 166..182 and solo at 184..200.
    const int a = juce::jmax (0, juce::jmax (0, headerW - 24) - 10);
    const int b = juce::jmin (a, 34);
    const int mw = juce::jmin (a, 16);
    l.mute = { 24 + a - b, rowY, mw, r };
    int rest = b - mw;
    const int gap = juce::jmin (2, rest);
    l.solo = { l.mute.getRight() + gap, rowY, rest - gap, r };
    int remaining = a - b;
    remaining -= juce::jmin (3, remaining);
    // Gain takes a third of the remaining width, at most 60 px. In the same example 139 px remain,
    // so gain covers 117..163 and the name 24..115. Pan has no place in this layout and keeps its
    // empty bounds.
    if (h >= 24 && remaining >= 111)
    {
        const int g = juce::jmin (remaining / 3, 60);
        l.gain = { 24 + remaining - g, rowY, g, r };
        l.gainVisible = true;
        remaining -= g;
    }
    l.name = { 24, rowY, juce::jmax (0, remaining - 2), r };
    return l;
}
} // namespace

HeaderLayout headerLayout (int width, int height) noexcept
{
    const int headerW = juce::jmin (width, headerColumn);
    return height >= 34 ? tallLayout (headerW, height) : compactLayout (headerW, height);
}

ChipRow chipRow (int laneHeight) noexcept
{
    const auto l = headerLayout (headerColumn, laneHeight);
    const int below = l.name.getBottom(), above = l.mute.getY();
    ChipRow row;
    // At height 50 the name ends at 19 and the controls start at 33, so the row moves up to 19 and
    // shrinks to 14 px. From height 54 on it keeps its default place and size.
    row.y = juce::jmin (row.y, juce::jmax (below, above - row.height));
    row.height = juce::jlimit (0, row.height, above - row.y);
    return row;
}

double effectiveClipLength (const SongAudioClip& c, double songLengthBeats) noexcept
{
    return c.lengthBeats > 0.0 ? c.lengthBeats : juce::jmax (0.5, songLengthBeats - c.startBeat);
}

ClipHit clipAt (const LaneView& v, const SongTrack* track, int x, int y) noexcept
{
    if (track == nullptr || y <= 4 || x < headerColumn || y >= v.height - 4)
        return {};

    for (int c = (int) track->audioClips.size() - 1; c >= 0; --c)
    {
        const auto& clip = track->audioClips[(size_t) c];
        const double xs = beatToX (v, clip.startBeat);
        const double xe = beatToX (v, clip.startBeat + effectiveClipLength (clip, v.lengthBeats));
        // The 6 px of reach outside the clip let an edge be grabbed from either side; within them
        // a later clip also wins over the body of an earlier neighbour.
        if (x < xs - 6 || x > xe + 6)
            continue;
        // The left edge is tested first, so it wins where a narrow clip has both edges in reach:
        // on a clip drawn at 300..308, x 303 trims the start and x 307 the end.
        if (std::abs (x - xs) <= 6)
            return { c, 2 };
        if (std::abs (x - xe) <= 6)
            return { c, 3 };
        if (x >= xs && x <= xe)
            return { c, 1 };
    }
    return {};
}

PitchSpan pitchSpanOf (const SongTrack* track, const TrackChanges* changes) noexcept
{
    PitchSpan p;
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    auto consider = [&] (const std::vector<SongNote>& notes) {
        for (const auto& n : notes)
        {
            lo = juce::jmin (lo, drawnPitch (n.pitch));
            hi = juce::jmax (hi, drawnPitch (n.pitch));
        }
    };
    if (track != nullptr)
        consider (track->notes);
    if (changes != nullptr)
    {
        consider (changes->added);
        consider (changes->removed);
    }
    // Without notes hi stays below lo and the defaults hold. Pitches 60 to 64 widen to 56..68. The
    // span is thus never under 12, which noteBox relies on when it divides by it.
    if (hi >= lo)
    {
        p.lowest = lo;
        p.span = hi - lo;
        if (p.span < 12)
        {
            p.lowest = (hi + lo) / 2 - 6;
            p.span = 12;
        }
    }
    return p;
}

NoteLayout noteLayout (int laneHeight, const SongTrack* track, const TrackChanges* changes)
{
    NoteLayout l;
    const auto pitches = pitchSpanOf (track, changes);
    l.lowest = pitches.lowest;
    l.span = pitches.span;

    l.innerHeight = juce::jmax (0, laneHeight - 8);
    if (l.innerHeight >= 44)
    {
        // A lane 200 px high with span 12 has 192 px inside, and 182 / 13 gives rows of 14 px and
        // boxes of 20. Lanes with less than 44 px inside keep the default sizes.
        l.rowHeight = juce::jlimit (8, 22, (l.innerHeight - 10) / (l.span + 1));
        l.boxHeight = l.rowHeight + 6;
    }
    return l;
}

juce::Rectangle<float> noteBox (const LaneView& v, const NoteLayout& l, const SongNote& n) noexcept
{
    const float x0 = beatToX (v, n.start) - 2.0f;
    float w = (float) (effectivePixelsPerBeat (v) * n.len - 1.0);
    // The two cases meet at 6 px, the least width of a box, so even a very short note can be hit.
    w = w > 2.0f ? w + 4.0f : 6.0f;
    // Leaves room for one whole box (the row plus 6 px), so the highest pitch starts at y 4 and
    // the lowest ends 4 px above the lane's bottom.
    const float travel = (float) juce::jmax (0, l.innerHeight - 6 - l.rowHeight);
    const float y0 = 4.0f + (1.0f - (float) (drawnPitch (n.pitch) - l.lowest) / (float) l.span) * travel;
    return { x0, y0, w, (float) l.boxHeight };
}

namespace
{
bool boxHits (const juce::Rectangle<float>& b, int x, int y) noexcept
{
    return b.getX() <= x && x < b.getRight() && b.getY() <= y && y < b.getBottom();
}
} // namespace

int noteAt (const LaneView& v, const SongTrack* track, int x, int y)
{
    if (track == nullptr || track->notes.empty() || x < headerColumn)
        return -1;

    const auto l = noteLayout (v.height, track, nullptr);
    for (int i = (int) track->notes.size() - 1; i >= 0; --i)
        if (boxHits (noteBox (v, l, track->notes[(size_t) i]), x, y))
            return i;
    return -1;
}

bool overSelectedNote (const LaneView& v, const SongTrack* track, const TrackChanges* changes,
                       const std::set<size_t>& selected, int x, int y)
{
    if (track == nullptr || selected.empty() || x < headerColumn)
        return false;

    const auto l = noteLayout (v.height, track, changes);
    // Indices past the end of the notes are skipped, so a selection that outlived a shorter note
    // list is harmless here.
    for (auto i : selected)
        if (i < track->notes.size() && boxHits (noteBox (v, l, track->notes[i]), x, y))
            return true;
    return false;
}

int pitchAtY (const NoteLayout& l, int y) noexcept
{
    const float travel = (float) (l.innerHeight - 6 - l.rowHeight);
    // 7 is the 4 px top margin plus half of the 6 px a box has over its row. With lowest 60, span
    // 12 and a travel of 172, y 93 gives t 0.5 and pitch 66.
    float t = (float) (y - 7);
    // With next to no travel t stays in pixels, which avoids a division by zero; the clamp below
    // bounds the result.
    if (travel > 1.0f)
        t /= travel;
    const float p = (float) l.lowest + std::round ((1.0f - t) * (float) l.span);
    return juce::jlimit (0, 127, (int) p);
}
int laneUnder (const std::vector<juce::Range<int>>& laneSpans, int trackCount, int y)
{
    const int n = std::min ((int) laneSpans.size(), trackCount);
    for (int i = 0; i < n; ++i)
        if (laneSpans[(size_t) i].contains (y))
            return i;
    return -1;
}

double dropBeatAt (int x, const LaneTime& lane)
{
    // Has to agree with headerWidth and effectivePixelsPerBeat, or a drop would land beside the
    // beat drawn under the pointer.
    const int header = std::min (lane.width, 210);
    double ppb = lane.pixelsPerBeat;
    if (ppb <= 0.0)
    {
        const double room = std::max (0, lane.width - header - 8);
        ppb = std::max (0.01, lane.lengthBeats > 1.0 ? room / lane.lengthBeats : room);
    }
    // With left 100, width 1018, 50 px a beat and the view starting at beat 8, x 514 is 200 px
    // into the beat area and gives beat 12.
    const int offset = x - lane.left - header - 4;
    return std::max (0.0, offset / ppb + lane.viewStartBeat);
}
} // namespace mivodaw::lanes
