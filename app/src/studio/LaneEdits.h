#pragma once
// The song edits the lanes' gestures ask for, by row: the lane stack binds
// each new lane's callbacks to these (lanes/LaneStack), the editing side
// fills them (editing/TrackDesk), so neither floor reaches the other. A
// member left empty leaves the lane's callback unset, as though the lane
// offered no such gesture. The refusals (the take guard, the song limits)
// are the operations' own. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
struct LaneEdits
{
    // A track lane: its menu's "Selection" submenu (the block menu), its
    // clips, its drum steps, its header's track commands and its mute.
    std::function<juce::PopupMenu()> blockMenu;
    std::function<void (int track, int clip, int operation, double value)> clipEdit;
    std::function<void (int track, std::vector<int> clips, double beats, bool copy)> clipsEdit;
    std::function<void (int track, double beat)> toggleStep, cycleAccent;
    std::function<void (int track)> deleteTrack, duplicateTrack, clearLoopNotes, duplicateLoopBars;
    std::function<void (int track, const juce::String& text)> rename, colour;
    std::function<void (int track, bool on)> mute;
    // The track at `source` goes before the one at `insertion`, one undo step
    // (a header drag released, a header's up and down items).
    std::function<void (int source, int insertion)> moveTrack;
    // The block drag released: the first lane's beat at a window x, the track
    // lanes' bounds in window coordinates, the two points, alt held.
    std::function<void (std::function<double (int x)> xToBeat, std::vector<juce::Rectangle<int>> trackLanes,
                        juce::Point<int> from, juce::Point<int> to, bool clone)> blockDrag;
    // The modulation menu of a track (bus -1) or of a return bus (track -1),
    // shown at the row's lane (null: at the mouse).
    std::function<void (int track, int bus, juce::Component* target)> modsMenu;
    // The piano roll on a track of the song (the song side first: guard and
    // undo step), and read-only on a take layer (its index among the take's tracks).
    std::function<void (int track)> openRoll;
    std::function<void (int takeTrack)> openLayerRoll;
    // A track lane's takes chip (its banked takes' menu) and its history item
    // (the time machine filtered to that lane).
    std::function<void (int track)> takesMenu, history;

    // A bus row (bus b, mute row = track count + b): the mute with its undo
    // step, an automation point grabbed and moved (one drag, one undo step;
    // `refreshRow` runs with the bus whose automation changed), the delete item.
    std::function<void (int row, bool on)> busMute;
    std::function<void()> busAutomationGrab;
    std::function<void (int bus, int lane, int point, double beat, double value, int mode,
                        std::function<void (int bus)> refreshRow)> busAutomationEdit;
    std::function<void (int bus)> deleteBus;

    // A family header's trim step: the family's gain after it (none: refused).
    std::function<std::optional<double> (const juce::String& family, double deltaDb)> trimFamily;
};

// What a take layer's row answers to an edit, from its lane or from a desk
// strip: the layer is the take's until it is kept.
inline juce::String takeLayerRefusal (bool takePending)
{
    return takePending ? "this layer arrives with the take - KEEP to make it real"
                       : "the agent is still composing this layer - it lands with the proposal";
}
} // namespace mivodaw::studio
