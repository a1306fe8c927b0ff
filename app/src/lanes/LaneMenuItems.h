#pragma once
// The menu bar's items that act on the selected lane, as the lane's own
// header and menu do: "edit.deleteTrack" (its caption names the track),
// "edit.pianoRoll" and "view.menuPianoRoll" (refused while a take waits for
// its verdict), "edit.duplicateRegion" and "edit.clearRegion" (while the loop
// makes a region); "view.menuPianoRoll" is ticked while the roll shows (the
// view's RollOnShow). Each runs the selected lane's own callback, so a lane
// that refuses (a take heard, a take layer) refuses from the menu too. Every new
// lane also gets its "Change sound" sub-menu and its rack button through
// the operations' links (the track menus and the rack fill them).
// "settings.rebuild" remakes the engine from the song and the lanes over it,
// "engine rebuilt" on the status line. Bound after the table's default menus
// exist. Message thread.
#include "lanes/LaneStack.h"
#include "studio/WindowActions.h"

namespace mivodaw::lanes
{
struct LaneMenuSeams
{
    std::function<juce::String (const juce::String&)> deleteCaption; // the delete item's words for a track's name ("" for none)
    std::function<bool (double loopStart, double loopEnd)> regionUsable; // whether the loop makes a region
};

// The selected lane's song track, -1 for none (or one past the song's tracks).
int selectedSongTrack (const LaneStack&, const Song&);

void bindLaneMenuItems (LaneStack&, studio::Studio&, studio::WindowActions&, LaneMenuSeams);
} // namespace mivodaw::lanes
