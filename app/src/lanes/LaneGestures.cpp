/*
 * Turns pointer, wheel and drop input into plain values that say what should happen, without
 * carrying it out. For a clip drag, clipDragPreview works out the snapped start and length, and
 * clipReleaseEdit later compares the preview held in the ClipDrag with the original. The caller
 * therefore has to store each preview back into the ClipDrag before the release.
 */
#include "lanes/LaneGestures.h"
#include <cmath>

namespace mivodaw::lanes
{
double dragSnap (double snapBeats) noexcept
{
    // The floor also keeps the divisions by the step in clipDragPreview away from zero.
    return juce::jmax (0.0625, snapBeats);
}

DragPreview clipDragPreview (const ClipDrag& d, double b, double snapBeats) noexcept
{
    const double s = dragSnap (snapBeats);
    DragPreview p { d.origStart, d.origLength, 0.0 };
    if (d.zone == 2)
    {
        // The end stays fixed while the start moves. A clip at 4 with length 4 and snap 1 becomes
        // 5 and 3 for pointer beat 5.4; at 7.9 the quarter-beat minimum holds the start at 7.75.
        const double end = d.origStart + d.origLength;
        const double q = std::round (b / s) * s;
        if (q < 0.0)
            p = { 0.0, end, 0.0 };
        else if (q > end - 0.25)
            p = { end - 0.25, 0.25, 0.0 };
        else
            p = { q, end - q, 0.0 };
    }
    else if (d.zone == 3)
    {
        // The length is snapped, not the end: a clip from 1.5 dragged to 4.2 with snap 1 gets
        // length 3 and ends at 4.5.
        p.length = juce::jmax (0.25, std::round ((b - d.origStart) / s) * s);
    }
    else if (d.zone == 1)
    {
        // Subtracting grabBeat keeps the clip under the pointer where it was grabbed: start 4,
        // grabbed at 5 and dragged to 7.3 with snap 1, lands on 6 with a delta of 2.
        const double n = juce::jmax (0.0, std::round ((b - d.grabBeat + d.origStart) / s) * s);
        p = { n, d.origLength, n - d.origStart };
    }
    return p;
}

ReleaseEdit clipReleaseEdit (const ClipDrag& d, const std::vector<int>& selected, bool elsewhere, bool mixed,
                             bool alt, bool haveClipEdit, bool haveClipsMove)
{
    ReleaseEdit r;
    const bool unchanged = std::abs (d.previewStart - d.origStart) <= 1e-6
                           && std::abs (d.previewLength - d.origLength) <= 1e-6;
    if (unchanged || ! haveClipEdit)
    {
        r.clearGroupPreview = elsewhere;
        return r;
    }

    auto single = [&] (int op, double value) {
        r.kind = ReleaseEdit::clipEdit;
        r.clip = d.clip;
        r.op = op;
        r.value = value;
    };
    if (d.zone == 2)
        single (1, d.previewStart);
    else if (d.zone == 3)
        single (2, d.previewLength);
    else if (d.zone == 1)
    {
        // A group move carries a distance, a single edit the new start itself. Without the group
        // hook only the dragged clip moves.
        if ((selected.size() > 1 || elsewhere || mixed) && haveClipsMove)
        {
            r.kind = ReleaseEdit::clipsMove;
            r.clips = selected;
            r.delta = d.previewStart - d.origStart;
            r.copy = alt;
        }
        else
            single (alt ? 7 : 0, d.previewStart);
    }
    return r;
}

WheelRoute routeWheel (int x, double deltaX, double deltaY, bool ctrl, bool shift, bool haveLaneWheel)
{
    // Vertical motion wins; horizontal motion counts only without it, with its sign turned.
    const double d = deltaY != 0.0 ? deltaY : -deltaX;
    const bool header = x < 210;
    WheelRoute r;
    r.delta = d;
    r.ctrl = ctrl;

    if (haveLaneWheel && ctrl && (shift || header))
        return { WheelRoute::lanes, d, true, false, false };
    if (haveLaneWheel && ! ctrl && header)
        return { WheelRoute::lanes, d, false, false, false };

    // The body (and the header without a lane wheel).
    if (! ctrl && ! shift && deltaY != 0.0)
    {
        r.target = WheelRoute::scroll;
        r.delta = deltaY;
        r.scrollThenTimeline = true;
        return r;
    }
    r.target = WheelRoute::timeline;
    return r;
}

bool acceptsDragDescription (const juce::String& description)
{
    return description.containsChar ('\n') && ! description.startsWith ("CTX\n");
}

std::optional<DropItem> parseDrop (const juce::String& description, int x, double beatAtX)
{
    if (! acceptsDragDescription (description))
        return std::nullopt;

    const int first = description.indexOfChar ('\n');
    const auto kind = description.substring (0, first);
    auto rest = description.substring (first + 1);
    const int second = rest.indexOfChar ('\n');
    // Lines after the second are dropped.
    const auto payload = second < 0 ? rest : rest.substring (0, second);
    return DropItem { kind, payload, x >= 210 ? juce::jmax (0.0, beatAtX) : 0.0 };
}

double automationDragValue (int y, int laneHeight, double lo, double hi) noexcept
{
    // The range runs from hi at y 8 to lo 8 px above the bottom: in a lane 116 px high, y 33 over
    // 0..1 gives 0.75.
    const int d = juce::jmax (0, laneHeight - 8) - 8;
    double t = y - 8;
    if (d > 1)
        t /= d;
    return lo + (hi - lo) * (1.0 - juce::jlimit (0.0, 1.0, t));
}
} // namespace mivodaw::lanes
