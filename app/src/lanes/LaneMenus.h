#pragma once
// The lane menu, its colour submenu, the header's overflow menu and the
// audio clip menu as item lists (caption, id, enabled, ticked, colour),
// built fresh from the lane's state each time; toPopupMenu turns a list into
// a juce::PopupMenu and the lane acts on the chosen id.
#include "song/Song.h"
#include "theme/MenuItems.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

namespace mivodaw::lanes
{
using MenuItem = theme::MenuItem;
using MenuItems = theme::MenuItems;
using theme::toPopupMenu;

// Lane menu ids: the row of the menu table, faces of effects from faceBase.
namespace laneMenuId
{
enum
{
    openRoll = 1, selection, changeSound, fxRack, faceInstrument, faceEffect, renameTrack, duplicateTrack, mute, solo,
    moveUp, moveDown, selectAllNotes, duplicateLoopBars, clearLoopNotes, channelColour, history, deleteTrack,
    faceBase = 1000, swatchBase = 9000, autoColour = 9010,
    moreTakes = 601, moreMotion = 602, moreSends = 603
};
}

struct LaneMenuInput
{
    const SongTrack* track = nullptr;
    bool selectionHasItems = false; // fillSelectionMenu gave at least one item
    bool haveSoundMenu = false, haveRename = false, haveDuplicateTrack = false, haveMute = false,
         haveSolo = false, haveMoveTrack = false, haveSelectAllNotes = false, haveDuplicateLoopBars = false,
         haveClearLoopNotes = false, haveColour = false, haveHistory = false;
    bool muteOn = false, soloOn = false;
};
MenuItems laneMenuItems (const LaneMenuInput&);

// The source a menu names: the reference, or the kind when it is empty.
juce::String sourceText (const SongTrack&);

// The lane palette's ten swatches, then "Auto (position ring)".
MenuItems colourSwatchItems();
// "#rrggbb" of swatch k; "" for the automatic colour (any other id).
juce::String colourForSwatchId (int id);

// The header's overflow menu (the chips that did not fit).
struct MoreChipInput
{
    int takes = 0, modulators = 0, sends = 0;
    bool takesChipShown = false, modsChipShown = false;
    bool haveTakesChip = false, haveModsChip = false;
};
MenuItems moreChipItems (const MoreChipInput&);

// Clip menu ids: gain 100 + k, fade in 200 + k, fade out 300 + k, curve 400 + k.
namespace clipMenuId
{
enum { gainBase = 100, fadeInBase = 200, fadeOutBase = 300, curveBase = 400, split = 500, duplicate, remove };
}
inline constexpr double clipGainChoices[] = { -12.0, -6.0, -3.0, 0.0, 3.0, 6.0 };
inline constexpr double clipFadeChoices[] = { 0.0, 0.5, 1.0, 2.0 };
inline const char* const clipFadeCurves[] = { "linear", "convex", "concave", "s" };

MenuItems clipMenuItems (const SongAudioClip&, double songLengthBeats, double playheadBeat);

// The edit a clip menu id asks for: (op, value) of onClipEdit.
std::optional<std::pair<int, double>> clipMenuEdit (int id, const SongAudioClip&, double songLengthBeats,
                                                   double playheadBeat);

} // namespace mivodaw::lanes
