#pragma once
// The quick edits made on lane headers and the inspector: mute and solo,
// a bus row's mute, a track's send level, and the points of a return bus's
// automation drawn on its bus row; and the song-wide timing commits of the
// header and the ruler: swing, tempo map and meter map. Message thread.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The inspector's buttons: which 0 mutes (one undo step, the track's flag,
// the save countdown), anything else solos (the set alone, no undo step).
void toggleMuteSolo (EditContext&, int track, int which);

// A track lane's M button: one undo step; a song track's flag follows.
void laneMute (EditContext&, int track, bool on);

// A bus row's M button (row = track count + bus): one undo step of an
// unchanged song, so any undo drops the bus-row mute again.
void busRowMute (EditContext&, int row, bool on);

// Every send of the track to the bus takes the level, or one new send to it
// (post-fader). No undo step; the save countdown, the song to the engine.
void setSendLevel (EditContext&, int track, const juce::String& bus, double levelDb);
// The desk's send cell while it is dragged: the song's sends alone (a bus
// the song has, a finite level), the engine and the file following when the
// cell is let go. No undo step: the press took it.
void draftSendLevel (EditContext&, int track, const juce::String& bus, double levelDb);
// The level into every send of the list to the bus, or one new post-fader send.
void writeSend (std::vector<SongSend>& sends, const juce::String& bus, double levelDb);

// A bus row's automation points: 0 drags a point (the first step of a drag
// takes the undo step; the beat stays between its neighbours), 1 ends the
// drag (saved, the engine brought along), 2 adds one (after points at the
// same beat), 3 deletes one (an emptied lane goes). Nothing at all while a
// take waits on the stand. `refreshRow` brings the bus row's copy along.
class BusAutomationEditor
{
public:
    enum Mode { drag = 0, dragEnd = 1, add = 2, remove = 3 };
    // The drag in progress already took its undo step.
    bool dragUndoPushed = false;
    // A press on a point begins a new drag.
    void pointGrabbed() noexcept { dragUndoPushed = false; }

    void apply (EditContext&, int bus, int lane, int point, double beat, double value, int mode,
                const std::function<void (int bus)>& refreshRow);
};

// The header's swing control let go: "[ui] swing -> 0.570".
void commitSwing (EditContext&, double amount);

// The ruler's edited maps: stored sorted by bar, and the ruler's copy comes
// back in that order. "[ui] tempo map -> <n> point(s)".
void commitTempoMap (EditContext&, std::vector<SongTempoPoint>& rulerPoints);
void commitMeterMap (EditContext&, std::vector<SongMeterPoint>& rulerPoints);
} // namespace mivodaw::editing
