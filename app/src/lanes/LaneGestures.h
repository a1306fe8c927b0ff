#pragma once
// What a lane gesture decides after the press, as plain functions: the clip
// drag preview, what the release edits, where the wheel goes, what a drop
// carries, and the automation value under the pointer. The component only
// feeds them pointer positions and calls the hooks they name.
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace mivodaw::lanes
{
// A clip drag as the press recorded it.
struct ClipDrag
{
    int clip = -1;
    int zone = 0; // 1 move, 2 trim the start, 3 trim the end
    double grabBeat = 0.0;
    double origStart = 0.0, origLength = 0.0;
    double previewStart = 0.0, previewLength = 0.0;
};

// The snap step a drag uses: never below a 64th note.
double dragSnap (double snapBeats) noexcept;

struct DragPreview
{
    double start = 0.0, length = 0.0;
    double groupDelta = 0.0; // moves only: how far the selected clips of other lanes are shown moved
};
DragPreview clipDragPreview (const ClipDrag&, double pointerBeat, double snapBeats) noexcept;

// What a released clip gesture asks for.
struct ReleaseEdit
{
    enum Kind { nothing, clipEdit, clipsMove } kind = nothing;
    int clip = -1, op = 0;
    double value = 0.0;
    std::vector<int> clips; // clipsMove: ascending
    double delta = 0.0;
    bool copy = false;
    bool clearGroupPreview = false; // an unchanged drag tells the other lanes to drop their previews
};
ReleaseEdit clipReleaseEdit (const ClipDrag&, const std::vector<int>& selectedClipsAscending,
                             bool clipsSelectedElsewhere, bool mixedSelection, bool altHeld, bool haveClipEdit,
                             bool haveClipsMove);

// Where a wheel turn goes.
struct WheelRoute
{
    enum Target { lanes, scroll, timeline } target = timeline;
    double delta = 0.0;
    bool zoom = false; // lanes: resize instead of scroll
    bool ctrl = false; // timeline: zoom about the beat
    bool scrollThenTimeline = false; // try the vertical scroll first, the timeline when it refuses
};
WheelRoute routeWheel (int x, double deltaX, double deltaY, bool ctrl, bool shift, bool haveLaneWheel);

// A dropped description: its kind (line 0), payload (line 1) and beat.
struct DropItem
{
    juce::String kind, payload;
    double beat = 0.0;
};
bool acceptsDragDescription (const juce::String& description);
std::optional<DropItem> parseDrop (const juce::String& description, int x, double beatAtX);

// The value under the pointer in an automation lane of range lo..hi (the
// drag form: clamped to the range).
double automationDragValue (int y, int laneHeight, double lo, double hi) noexcept;
} // namespace mivodaw::lanes
