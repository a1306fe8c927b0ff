#pragma once
// Mute and solo of song tracks from the factory port strip, the score page,
// the lanes' and the mixer strips' buttons, over the engine link's two sets.
// Every operation ends with the engine push (all tracks set, not only the one
// that changed) and the session's mute-and-solo notice, which every surface
// showing the buttons follows; mute is also the track's "muted" flag in the
// song (saved by the countdown), solo lives only as long as the window. Only
// a row's M button (setRowMute) takes an undo step. Indices outside the song
// change nothing. Message thread.
#include "studio/EngineLink.h"
#include "studio/SongSession.h"

namespace mivodaw::studio
{
// A lane row's M and S (a song track, or a bus row: track count + bus), as
// the lane header and its mixer strip both press them. Mute: one undo step,
// the song track's flag and save countdown; solo: the set alone. Nothing
// for a row below 0.
void setRowMute (SongSession&, int row, bool on);
void setRowSolo (SongSession&, int row, bool on);

class MuteSolo
{
public:
    MuteSolo (SongSession&, EngineLink&);

    // The port strip redraws; the status line. Each may be empty.
    std::function<void()> markPortStrip;
    std::function<void (const juce::String&)> setStatus;

    void toggleMuteAction (int track);            // "<name> muted" / " unmuted"
    void toggleSoloAction (int track);            // "<name> solo" / " solo off"
    void setStripMuteAction (int track, bool muted);
    void setStripSoloAction (int track, bool soloed);
    // A lane's S button: the set and the engine only (any row index >= 0,
    // bus rows included).
    void laneSoloAction (int row, bool on);
    // A lane family's M and S: every member track (lanes first .. first +
    // count - 1, stopping at the song's tracks) muted or unmuted, soloed or
    // not, one engine push. Mute is the tracks'
    // flag too (saved by the countdown, no undo step); solo is the set alone.
    void familyMuteAction (int first, int count, bool on);
    void familySoloAction (int first, int count, bool on);

private:
    bool valid (int track) const noexcept;
    void push();
    // The family's member tracks in or out of a set, then the engine push.
    void setFamily (std::set<int>&, int first, int count, bool on, const std::function<void (int track)>& alsoEach);

    SongSession& session;
    EngineLink& engine;
};
} // namespace mivodaw::studio
