// The lane menu and the clip menu: item lists from LaneMenus, turned into
// popup menus shown without blocking; the chosen id acts on the lane while
// it still exists.
#include "lanes/TrackLane.h"

using namespace mivodaw;
using namespace mivodaw::lanes;

// The selection submenu is filled before the input is gathered because its item count decides
// selectionHasItems. The have flags and toggle states are a snapshot taken at opening.
void TrackLane::showLaneMenu()
{
    juce::PopupMenu selection, sound;
    if (fillSelectionMenu)
        fillSelectionMenu (selection);

    LaneMenuInput in;
    in.track = track;
    in.selectionHasItems = selection.getNumItems() > 0;
    in.haveSoundMenu = (bool) fillSoundMenu;
    in.haveRename = (bool) onRename;
    in.haveDuplicateTrack = (bool) onDuplicateTrack;
    in.haveMute = (bool) onMute;
    in.haveSolo = (bool) onSolo;
    in.haveMoveTrack = (bool) onMoveTrack;
    in.haveSelectAllNotes = (bool) onSelectAllNotes;
    in.haveDuplicateLoopBars = (bool) onDuplicateLoopBars;
    in.haveClearLoopNotes = (bool) onClearLoopNotes;
    in.haveColour = (bool) onColour;
    in.haveHistory = (bool) onHistory;
    in.muteOn = muteButton.getToggleState();
    in.soloOn = soloButton.getToggleState();

    // The two filled submenus keep their own items and actions.
    if (fillSoundMenu && track != nullptr)
        fillSoundMenu (sound);
    juce::PopupMenu built;
    // Plain items are converted one at a time by toPopupMenu and copied across with the iterator;
    // only the two submenu entries are attached by hand. Both submenus must be filled by now,
    // since addSubMenu takes its menu by value.
    for (const auto& item : laneMenuItems (in))
    {
        if (item.id == laneMenuId::selection)
            built.addSubMenu (item.caption, selection);
        else if (item.id == laneMenuId::changeSound)
            built.addSubMenu (item.caption, sound);
        else
        {
            auto one = toPopupMenu ({ item });
            juce::PopupMenu::MenuItemIterator it (one);
            while (it.next())
                built.addItem (it.getItem());
        }
    }
    // The menu outlives this call, so its callback holds a weak reference that turns null if the
    // lane is deleted meanwhile. Id 0 means the menu closed without a choice.
    juce::WeakReference<TrackLane> self (this);
    built.showMenuAsync (juce::PopupMenu::Options(), [self] (int id) {
        if (self != nullptr && id != 0)
            self->laneMenuAction (id);
    });
}

void TrackLane::laneMenuAction (int id)
{
    using namespace laneMenuId;
    auto call = [] (const std::function<void()>& f) { if (f) f(); };
    // These range tests rely on the order of the ids: faces run from faceBase to just below
    // swatchBase, swatches from there up to and including autoColour. A face id carries a
    // zero-based index, so faceBase + 2 opens face 2, while faceInstrument passes -1.
    if (id >= swatchBase && id <= autoColour)
    {
        if (onColour)
            onColour (colourForSwatchId (id));
        return;
    }
    if (id >= faceBase && id < swatchBase)
    {
        if (onOpenFace)
            onOpenFace (id - faceBase);
        return;
    }
    switch (id)
    {
        case openRoll: call (onOpenRoll); break;
        case fxRack: call (onOpenRack); break;
        case faceInstrument: if (onOpenFace) onOpenFace (-1); break;
        case renameTrack: nameLabel.showEditor(); break;
        case duplicateTrack: call (onDuplicateTrack); break;
        case mute:
            // Flipped without a notification, so the button's own listeners stay quiet and onMute
            // gets the new state from here.
            muteButton.setToggleState (! muteButton.getToggleState(), juce::dontSendNotification);
            if (onMute) onMute (muteButton.getToggleState());
            repaint();
            break;
        case solo:
            soloButton.setToggleState (! soloButton.getToggleState(), juce::dontSendNotification);
            if (onSolo) onSolo (soloButton.getToggleState());
            repaint();
            break;
        case moveUp: if (onMoveTrack) onMoveTrack (-1); break;
        case moveDown: if (onMoveTrack) onMoveTrack (1); break;
        case selectAllNotes: call (onSelectAllNotes); break;
        case duplicateLoopBars: call (onDuplicateLoopBars); break;
        case clearLoopNotes: call (onClearLoopNotes); break;
        case history: call (onHistory); break;
        case deleteTrack: call (onDeleteTrack); break;
        default: break;
    }
}

void TrackLane::clipMenu (int clip)
{
    if (track == nullptr || clip < 0 || clip >= (int) track->audioClips.size() || ! onClipEdit)
        return;
    // Copied by value because the choice arrives later, when audioClips may have changed. The edit
    // uses the clip and lane length as they were at opening, but the playhead as it stands when
    // the item is chosen.
    const auto captured = track->audioClips[(size_t) clip];
    const double length = lengthBeats;
    juce::WeakReference<TrackLane> self (this);
    toPopupMenu (clipMenuItems (captured, length, playheadBeat))
        .showMenuAsync (juce::PopupMenu::Options(), [self, clip, captured, length] (int id) {
            if (self == nullptr || ! self->onClipEdit)
                return;
            if (auto edit = clipMenuEdit (id, captured, length, self->playheadBeat))
                self->onClipEdit (clip, edit->first, edit->second);
        });
}
