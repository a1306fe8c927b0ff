#pragma once
// What the user has selected, one service for every panel: the current lane
// (selectedTrack, the track whose header was clicked last), the lanes picked
// by their headers, and the block: notes and audio clips across tracks, by
// index into the edited song's vectors as they were when the block was made.
// Every reader skips indices that no longer exist.
//
// A note selection survives a rebuild or an undo by identity: captured as
// (track name, start, pitch) and found again in the new song.
//
// Whoever changes it says what changed (changed()); its listeners hear it in
// the order they connected. Message thread.
#include "song/Song.h"
#include "studio/IndexSet.h"
#include "studio/Listeners.h"
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <set>

namespace mivodaw::studio
{
struct NoteRef
{
    juce::String trackName;
    double start = 0.0;
    int pitch = 60;
};

// What changed in the selection: the lanes picked (or the current lane),
// the pointed track, the block (or the notes under it moved, so its marks
// are shown again). One notice may say several.
struct SelectionChange
{
    enum Part : unsigned
    {
        lanes = 1u << 0,
        pointedTrack = 1u << 1,
        block = 1u << 2,
    };
    unsigned parts = 0;
    bool has (Part p) const noexcept { return (parts & p) != 0; }
};

class Selection
{
public:
    int selectedTrack = -1;          // the current lane; -1 for none
    std::set<int> laneSelection;     // lanes selected by their headers
    bool trackSelectionOn = false;   // the header selection is active
    // The pointed track, which recording, the piano roll, the inspector and the
    // other single-track commands act on: 0 until a track is pointed; a
    // ctrl-press that empties the lane selection leaves it, and it goes with
    // its track when tracks are deleted or moved. The window reads it as
    // `rollTrackIndex`.
    int pointedTrack = 0;
    // A pointing marked the pointed lane: it stays marked while the lane
    // selection is empty (not so before the first pointing).
    bool pointedMarked = false;
    // The one lane marked besides the lane selection (-1 for none).
    int markedTrack() const noexcept { return selectedTrack >= 0 ? selectedTrack : pointedMarked ? pointedTrack : -1; }
    std::map<int, NoteIndices> noteSelection; // track -> note indices (entries never empty)
    std::map<int, ClipIndices> clipSelection;    // track -> audio-clip indices (entries never empty)

    // The rubber band, in window coordinates.
    juce::Point<int> marqueeStart, marqueeEnd;
    bool marqueeActive = false;

    bool blockEmpty() const noexcept { return noteSelection.empty() && clipSelection.empty(); }
    size_t noteCount() const noexcept;
    size_t clipCount() const noexcept;

    // The selected notes by identity, in track order then index order; stale
    // tracks and indices are skipped.
    std::vector<NoteRef> captureSelection (const Song&) const;
    // Selects the remembered notes found again in the song (same track name,
    // start within 1e-6, same pitch); the note selection is replaced.
    void restoreSelection (const Song&, const std::vector<NoteRef>&);

    // Everything becomes the block; the status text, or "" without tracks.
    juce::String selectAll (const Song&);
    // Empties the block; false when it was already empty. The header
    // selection and the current lane stay.
    bool clearBlock();
    // Esc clears the block only when notes are selected.
    bool escClearsBlock() const noexcept { return ! noteSelection.empty(); }

    // Adds or removes one note; the entry goes when it empties.
    void toggleNote (int track, size_t note);
    // Another view's note selection taken whole (negative indices and empty sets left out).
    void setNoteSelection (const std::map<int, std::set<int>>& notes);
    // A clip click: -1 clears the track's clips, extend adds, otherwise the
    // clip alone becomes the block (every other clip and note dropped).
    void clickClip (int track, int clip, bool extend);

    // Drops indices that the song no longer has.
    void dropStale (const Song&);

    // A track's sets, empty when it has none.
    const NoteIndices& notesOf (int track) const;
    const ClipIndices& clipsOf (int track) const;

    // The listeners, in the order they connected; each stays while its connection lives.
    Connection listen (Listeners<SelectionChange>::Listener listener) { return listeners.add (std::move (listener)); }
    // Tells the listeners what changed (nothing for an empty notice).
    void changed (SelectionChange change) const
    {
        if (change.parts != 0)
            listeners.broadcast (change);
    }

private:
    Listeners<SelectionChange> listeners;
};

// "selected ALL: <t> tracks, <n> notes[ + <c> clips] - drag a lit note to carry it all (esc clears)"
juce::String selectAllText (size_t tracks, size_t notes, size_t clips);
} // namespace mivodaw::studio
