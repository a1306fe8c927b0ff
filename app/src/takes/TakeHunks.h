#pragma once
// What a take changes, cut into hunks: ranges of whole bars on one track that
// the user walks, loops, holds back and measures. Hunks are never stored;
// every caller cuts them afresh from the take's change record. Beside the cut:
// the walk over hunks (or, without a take, over the song's sections), the
// focus line, the view lead, the loop ranges the walk shares with the other
// loop commands, and the held-back notes' toggles. Plain functions.
#include "song/SongChanges.h"
#include "studio/IndexSet.h"
#include <map>
#include <set>
#include <vector>

namespace mivodaw::studio
{
class TakeStand;
}

namespace mivodaw::takes
{
struct TakeHunk
{
    double start = 0.0; // a bar line
    double end = 0.0;   // the bar line after the hunk
    int layer = -1;     // track position in the change record; -1 for a section
    int added = 0, removed = 0, moved = 0, motionPoints = 0;
    juce::String name;
    double residualDb = 999.0; // 999: not measured

    bool measured() const noexcept { return residualDb < 900.0; }
    bool inaudible() const noexcept { return residualDb <= -60.0; }
};

struct HunkSpan
{
    enum class Kind
    {
        added,
        removed,
        moved,
        motion,
        pairedMove // a move whose added note is among the added spans
    };
    double start = 0.0, end = 0.0;
    Kind kind = Kind::added;
};

// The hunks of `changes` (song against take), over the bars of `barSong`,
// named as the deck's chips are (changedTrackName, else "layer"), ordered by
// start and then by track position. `residuals` lands on the hunks only when
// it holds exactly one value per hunk.
std::vector<TakeHunk> collectHunks (const SongChanges& changes, const Song& barSong, const Song& song,
                                    const Song& take, const std::vector<double>& residuals);

// The same for the take on the stand; empty while no take is on the stand or
// auditioned.
std::vector<TakeHunk> collectHunks (const studio::TakeStand& stand, const Song& song);

// The song's sections as walk entries (layer -1), from each section's start
// to the next one's, the last to the song's end; empty ranges left out.
std::vector<TakeHunk> sectionWalkRanges (const Song& song);

//==============================================================================
// Walking.
struct WalkStep
{
    int index = -1;       // the entry to focus; -1: refused
    juce::String refusal; // the status line when refused
};

inline constexpr const char* noRangeText = "this take changes no range - only settings";
inline constexpr const char* noCardRangeText = "this card changes no range - only settings (cmd+U hears the whole take)";
inline constexpr const char* nothingToWalkText = "no take and no sections to walk - ask for an arrangement";
inline constexpr const char* allNullText =
    "no audible hunk that way - the rest null under -60 dBFS (] [ still walk everything)";

// Whether entry `walkIndex` is still the current one: inside the list and the
// loop still equal to its range.
bool isCurrentHunk (const std::vector<TakeHunk>& list, int walkIndex, double loopStart, double loopEnd);

// The entry "]" (forward) or "[" goes to from `position` (the playhead, or the
// loop start without a live edit). `audibleOnly` ("}" "{") steps past hunks
// that null out, once any hunk has been measured.
WalkStep chooseWalkStep (const std::vector<TakeHunk>& list, bool takeHunks, bool forward, bool audibleOnly,
                         double position, int walkIndex, double loopStart, double loopEnd);

// "HUNK 2/5 - Bass - bars 9-10 - +3 -1 - resid -34.2 dBFS - <hint>".
juce::String focusLine (const TakeHunk& h, int index, int count, bool takeHunks, const Song& barSong);

// The view's new first beat for bringing [start, end) into view, or -1 when
// the view stays (it fits the song, or the range is wholly visible).
double viewStartForFocus (double start, double end, double viewStart, double visibleBeats, double pixelsPerBeat,
                          double fitPixelsPerBeat);

//==============================================================================
// Loops. Each gives the range and the status line; an empty range clears.
struct LoopChoice
{
    double start = -1.0, end = -1.0;
    bool on = false;
    juce::String status;
};

// The selected notes' extent: the smallest start and the largest end of the
// notes of `selection` (track position -> note indexes) the song has; false
// when it has none of them.
bool selectionSpan (const Song& song, const std::map<int, studio::NoteIndices>& selection, double& lo, double& hi);

// "ctrl+L": the bars around lo..hi (the selected notes), cut at the song's end.
LoopChoice loopSelectionRange (const Song& song, double lo, double hi);
// The port strip's dragged range (-1, -1 clears).
LoopChoice loopDragRange (const Song& barSong, double start, double end);
// The Loop button switched on without a usable loop: eight bars from the
// playhead's bar, cut at the song's end.
LoopChoice loopButtonRange (const Song& song, const Song& barSong, double playheadBeat);

//==============================================================================
// Held-back notes: note keys per track name; a track's entry exists only while
// it holds a key.
using HeldBack = std::map<juce::String, std::set<juce::String>>;

int heldCount (const HeldBack&);

// "x" over the focused hunk: drops every note the take adds in it, or gives
// them back when all are already held. Returns the status line; empty when
// nothing happens.
// "x" on a take with no hunk at all (it changes settings only): there is a
// take, and nothing in it to hold back.
inline constexpr const char* noHunksInTakeText =
    "this take changes no notes - nothing to hold back (cmd+K keeps it, cmd+backspace passes)";
juce::String toggleHunkHold (HeldBack& held, const std::vector<TakeHunk>& hunks, int walkIndex, double loopStart,
                             double loopEnd, const SongChanges& changes, const Song& take);

// A right-click on one take note: held, or given back. Empty when nothing happens.
juce::String toggleNoteHold (HeldBack& held, const juce::String& track, const std::vector<SongNote>* notes,
                             int index);
} // namespace mivodaw::takes

namespace mivodaw::takes
{
//==============================================================================
// KEEP in part: the proposal rewritten so only the kept changes land. Both
// work on the files' JSON values; the result says whether to write it back.
struct CherryPick
{
    juce::var proposal;   // the rewritten proposal (the same value when untouched)
    bool write = false;   // the proposal changed and goes back to its file
    int reverted = 0, held = 0, restored = 0;
    juce::String logLine; // empty: nothing to log
};

// The unticked items (`unchecked`, indexes into `items`) go back to the song
// file's version: whole tracks, or the song settings. Nothing happens unless
// both values are objects and the proposal has "tracks".
CherryPick cherryPickItems (const juce::var& base, const juce::var& proposal, const juce::StringArray& items,
                            const std::set<int>& unchecked);

// The held notes leave the proposal's tracks, and the song notes they
// replaced (removed near a held note of the same pitch) come back.
CherryPick cherryPickHunks (const juce::var& proposal, const HeldBack& held, const Song& song, const SongChanges& changes);

// Reads, rewrites and writes the proposal file whole (multi-line, CR LF).
// Returns the log line (empty: nothing to log).
juce::String cherryPickItemsFile (const juce::File& songFile, const juce::File& proposalFile,
                                  const juce::StringArray& items, const std::set<int>& unchecked);
juce::String cherryPickHunksFile (const juce::File& proposalFile, const HeldBack& held, const Song& song,
                                  const SongChanges& changes);
} // namespace mivodaw::takes
