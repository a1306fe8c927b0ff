#pragma once
// The hand selection's gestures over the lanes: a lane header pointed (plain
// or toggled), a track picked at the device port, a lane's notes taken as
// THE BLOCK. The binder's selection is the one state they change (the plain
// rules are studio/SelectionOps'); the lanes are marked here, the rails show
// the picked tracks through the rail card desk's sinks, the pins follow
// through the producer's hook and the status line says what was picked.
// Message thread.
#include "lanes/LaneBinder.h"
#include "studio/KeySteps.h"
#include "studio/RailCards.h"
#include "studio/WindowActions.h"

namespace mivodaw::lanes
{
class HandSelection
{
public:
    HandSelection (studio::Studio&, studio::WindowActions&, LaneBinder&, juce::OwnedArray<TrackLane>& lanes, studio::RailCards&);

    // A lane header's press (the binder's hook), the device port's pick
    // (the window operations' hook) and the key on the pointed track's notes.
    void bind();
    // The binder's selection is the one the session finds again after an
    // undo or redo; from now on, while the desk lives, a change of the block
    // redraws every lane (a transpose changes notes the selection keeps) and
    // gives each its part of the selection again.
    void followBlock();

    // Marks the lanes, then the pins; the first rail shows the tracks' card
    // while the stage is up.
    void pointTrack (int track, bool toggle);
    // The device port: selects without marking the lanes (their next rebuild
    // or pointing does), shows the track rail's card in either view, takes
    // the chain cards away and says what it picked.
    void portSelect (int track, bool toggle);
    // Every note of the lane as the block, the lane pointed.
    void selectLaneNotes (int track);
    void selectPointedNotes() { selectLaneNotes (binder.selection.pointedTrack); }
    // The key path's block steps: Escape clears a block of notes, ctrl+A
    // selects every track, note and clip (the status line says how many);
    // each marks the lanes and redraws the window.
    void bindKeySteps (studio::WindowKeySteps&);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    LaneBinder& binder;
    juce::OwnedArray<TrackLane>& lanes;
    studio::RailCards& railCards;
    studio::Connection following; // the lanes' listener to the block

    void refreshPins();
    JUCE_DECLARE_NON_COPYABLE (HandSelection)
};
} // namespace mivodaw::lanes
