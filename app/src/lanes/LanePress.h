#pragma once
// What a press on a lane means, as a function of the point, the modifiers,
// the K key, what lies under the pointer and which hooks the lane has. The
// component gathers a PressInput, asks pressOutcome and carries out the
// answer (a hook call, a menu, or gesture state for its drag and release).
#include "lanes/LaneGeometry.h"
#include <algorithm>
#include <optional>

namespace mivodaw::lanes
{
// An automation point under the pointer, with its lane's value range.
struct AutomationHit
{
    int lane = -1, point = -1;
    double lo = 0.0, hi = 1.0;
};

// The value range of an automation lane (widened by 1 each way when flat).
std::pair<double, double> automationRange (const SongAuto&) noexcept;
// Where a value of a lane ranging lo..hi sits in a lane of this height (the
// band between 8 px from the top and 16 px from the bottom): paint and hit
// tests share it.
inline double automationY (int laneHeight, double lo, double hi, double value) noexcept
{
    const double band = std::max (laneHeight - 8, 0) - 8;
    return (1.0 - (value - lo) / (hi - lo)) * band + 8.0;
}
// The nearest point within 8 px (first found on ties), if any.
std::optional<AutomationHit> automationHit (const LaneView&, const SongTrack*, int x, int y);
// The value a press adds at y to a lane of range lo..hi: the top above the
// curve area, the bottom below it.
double automationPressValue (int y, int laneHeight, double lo, double hi) noexcept;

// The 16th-note step of a beat.
double drumStepOf (double beat) noexcept;

struct PressInput
{
    int x = 0, y = 0;
    LaneView view;
    bool shift = false, ctrl = false, alt = false, right = false, kHeld = false;
    const SongTrack* track = nullptr;

    ClipHit clip;            // clipAt of the point
    int noteUnder = -1;      // noteAt of the point
    bool onSelectedBlock = false;
    bool showsDrumSteps = false;
    bool clipIsSelected = false; // the clip under the pointer is in the lane's clip selection
    bool hasClipSelection = false;
    std::optional<AutomationHit> autoHit;

    juce::Rectangle<int> fxChip, takesChip, modsChip, moreChip;
    int hiddenChipCount = 0;

    bool haveReorder = false, haveMarquee = false, haveClipClicked = false, haveAutomationEdit = false,
         haveNoteToggled = false, haveBlockDrag = false, haveClipEdit = false, haveAccentEdit = false,
         haveAccentCycle = false;
};

struct PressOutcome
{
    enum Action
    {
        none,
        resize,
        reorder,
        toggleClip,      // clip: onClipClicked(clip, true) or a local toggle
        marquee,
        grabPoint,       // autoHit: the drag handler moves it
        addPoint,        // beat, value to lane 0 (mode 2)
        deletePoint,     // autoHit (mode 3)
        toggleNote,      // note
        blockDrag,
        laneMenu,
        openRack,
        takesChip,
        moreMenu,
        modsChip,
        accentCycle,     // beat = the step
        accentEdit,      // beat = the step
        clipMenu,        // clip
        splitClip,       // clip, beat (op 6)
        dragClip,        // clip, zone; selectClip when it was not selected
        clearClips
    } action = none;

    bool laneClicked = false; // onLaneClicked(ctrl) runs first
    int clip = -1, zone = 0, note = -1;
    bool selectClip = false;
    double beat = 0.0, value = 0.0;
    AutomationHit point;
};

PressOutcome pressOutcome (const PressInput&);
} // namespace mivodaw::lanes
