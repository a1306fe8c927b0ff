#pragma once
// The song edits the program's track menus ask for: the add-track menu's
// pick and a lane's sound menu's pick. The menus build themselves on the
// command floor (commands/TrackMenus), the editing side fills these
// (editing/TrackDesk), so neither floor reaches the other. A member left
// empty leaves its pick doing nothing. The refusals (the take guard, the
// song limits) are the operations' own. Message thread.
#include "song/Song.h"
#include <functional>

namespace mivodaw::studio
{
struct TrackMenuEdits
{
    std::function<void (SongTrack)> addTrack;
    std::function<void (int track, const juce::String& category, const juce::String& item)> setSource;
};
} // namespace mivodaw::studio
