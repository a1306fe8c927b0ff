#pragma once
// The song edits of the lanes and of the panels that edit a track, as one
// desk over the services: it fills the lane stack's edits (a track lane's
// clips, drum steps, header commands and mute; a bus row's mute, automation
// points and deletion; the header drag's move, the block drag, the family
// trim, the modulation menus), the window's operations for the rack's chain
// edits, the preset browser's source, the swing commit, the mixer's rename
// dialog and a take card's track, and adds tracks from the rail and from a
// preset. Each edit
// runs over the studio's edit context as it stands (editContextNow: the
// grid chooser, the playhead, the view and the engine's loop through the
// operations' edit surface). The window fills the seams that are its own
// (where the rename dialog sits, the roll page; the rack's subject comes
// through the operations' links); a seam
// left empty reads as nothing or leaves its gesture unbound. Message thread.
#include "editing/EditContext.h"
#include "studio/LaneEdits.h"
#include "studio/TrackMenuEdits.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <memory>

namespace mivodaw::editing
{
struct TrackDeskSeams
{
    juce::Component* dialogParent = nullptr;      // the rename dialog is centred over it
    // The roll page shown on a track of `song` (read-only for a take
    // layer's preview) with the drum layout and the back button's text.
    std::function<void (Song* song, int track, bool readOnly, bool drumLayout, const juce::String& backText)> showRoll;
    Song* rollPreview = nullptr;     // the one-track song a take layer's roll shows
    std::function<void()> stageDown; // the stage veil comes down (before a card's roll opens)
};

class TrackDesk
{
public:
    TrackDesk (studio::Studio&, studio::WindowActions&);
    ~TrackDesk();

    // Fills the lanes' edits and the operations' track hooks, over the window's seams.
    void bind (TrackDeskSeams, studio::LaneEdits& lanes);
    // Fills the track menus' edits: the add-track pick and a sound pick.
    void bindMenus (studio::TrackMenuEdits&);

    // The edit context now (editContextNow over the desk's studio and operations).
    EditContext context() const;

    // The modulation menu of a track (bus -1) or of a return bus (track -1),
    // refused while the take is on the stand; shown at `target` (null: the mouse).
    void modsMenu (int track, int bus, juce::Component* target);
    // The mixer's rename dialog for a track: one at a time (opening another
    // closes this one); its answer renames the track with an undo step.
    void renameChannelDialog (int track);
    bool renameDialogShowing() const noexcept { return renameDialog != nullptr; }
    // The piano roll on a track of the song (the song side first: the
    // guard, unless forced, and the undo step), and read-only on a layer of
    // the pending take (a one-track preview song); each with the take's
    // record of that track found by name while a take is pending or composed.
    void openPianoRoll (int track, bool force);
    void openTakeLayerRoll (int takeTrack);
    // A take card's track: the stage veil comes down first; a track of the
    // edited song opens as an edit (guard, undo step), a layer only the take
    // on show has opens read-only (`live`: a live card's); a retired one
    // says so on the status line.
    void openCardTrack (int index, const juce::String& name, bool live);
    // A track added from a rail item (at the drop beat) or with a preset's plug-in.
    void addTrackFromRail (const juce::String& category, const juce::String& item, double beat);
    void addPresetTrack (const juce::String& pluginRef, const juce::String& presetName);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    TrackDeskSeams seams;
    std::unique_ptr<juce::AlertWindow> renameDialog;
    // The menus' and the dialog's answers act only while the desk lives.
    std::shared_ptr<int> life = std::make_shared<int> (0);
};
} // namespace mivodaw::editing
