#pragma once
// The plain rules of writing on the score: the insert length, pitches of
// diatonic steps in the page key, pitch names, the step-input letter, and the
// note operations on a song (delete, copy, paste) over a selection. Pure:
// functions of their arguments; the page brackets them with its edit hooks.
#include "score/ScorePageState.h"

namespace mivodaw::score
{
// The insert length in beats: 4 / n, x 1.5 dotted, x 2/3 triplet, within 1/12..6.
double insertBeats (int lengthDenominator, bool dotted, bool triplet);

// The key's own pitch of a diatonic step (28 is C4 = 60 in C major).
int pitchOfStep (int step, int fifths);
// A pitch moved by whole diatonic steps in the key (spelled first, the old
// accidental dropped), within 0..127.
int stepDiatonic (int pitch, int steps, const ScoreKey& key);
// "C#4": letter, accidental, octave as the key spells the pitch.
juce::String pitchName (int pitch, const ScoreKey& key);

// The pitch a step-input letter (0 a .. 6 g) writes: the key's own note of
// the letter nearest to the reference (60 when negative; the lower on a tie).
int stepLetterPitch (int letterIndex, int fifths, int reference);

// A note of the song by reference; null when an index is out of range or the
// track is locked.
const SongNote* noteAt (const Song*, NoteRef);
SongNote* noteAt (Song*, NoteRef);
bool isDrumTrack (const Song*, int track);

// Removes the referenced notes of open tracks (within a track from the last
// index down, so no removal shifts one still to come). Stale references are skipped.
void deleteNotes (Song&, const std::map<juce::String, NoteRef>& selection);

// The page's clipboard from the selection (locked and stale notes left out).
struct NoteClipboard
{
    std::vector<ClipboardNote> notes;
    double start = 0.0, span = 0.0;
};
NoteClipboard copyNotes (const Song&, const std::map<juce::String, NoteRef>& selection, double insertLength);
// Appends the clipboard at a beat (open tracks only); the new notes' references.
std::map<juce::String, NoteRef> pasteNotes (Song&, const std::vector<ClipboardNote>&, double beat);

// The hint line's description of a note; empty when none.
juce::String noteReadout (const Song*, NoteRef, const ScoreKey&);

// One arrow-key edit of the selection. Returns the last note whose pitch or
// velocity an Up/Down changed (for its audition), or (-1, -1).
enum class Arrow { up, down, left, right };
NoteRef arrowEdit (Song&, const std::map<juce::String, NoteRef>& selection, Arrow, bool shift, bool ctrl, bool alt,
                   double insertLength, const ScoreKey& key);

// The drag's offsets from the press: time in insert lengths (pixels per beat
// max (6 staff spaces, 12)), pitch steps from half staff spaces (up raises).
double dragBeatOffset (float dx, float staffSpace, double grid);
int dragPitchOffset (float dy, float staffSpace);
} // namespace mivodaw::score
