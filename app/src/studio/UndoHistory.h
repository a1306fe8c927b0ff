#pragma once
// Whole-song undo: the stacks of song snapshots (each the song as its own
// text reads back) of the open song, at most 60 snapshots in both stacks
// together, and the stacks of up to four songs left earlier in this run,
// brought back when one of them is opened again. Plain data; message thread.
#include "studio/SongSnapshot.h"
#include <map>
#include <vector>

namespace mivodaw::studio
{
class UndoHistory
{
public:
    static constexpr int maxSnapshots = 60;
    static constexpr int maxStashedSongs = 4;

    std::vector<SongSnapshot> undoTexts, redoTexts; // oldest first

    struct Stacks
    {
        std::vector<SongSnapshot> undo, redo;
    };
    std::map<juce::String, Stacks> undoStash;   // song name -> its stacks
    std::vector<juce::String> undoStashOrder;   // stashed names, oldest first

    // A snapshot before an edit: appended (the oldest dropped past 60), redo emptied.
    void push (SongSnapshot snapshot);

    // The snapshot an undo or redo would restore; null when the stack is empty.
    SongSnapshot nextUndo() const { return undoTexts.empty() ? nullptr : undoTexts.back(); }
    SongSnapshot nextRedo() const { return redoTexts.empty() ? nullptr : redoTexts.back(); }

    // Called once the song was replaced by nextUndo(): the song as it was
    // goes onto redo and the restored snapshot comes off undo.
    void undoDone (SongSnapshot before);
    // Called once the song was replaced by nextRedo(): the song as it was
    // goes onto undo and the restored snapshot comes off redo.
    void redoDone (SongSnapshot before);

    // Opening a song: the stacks of the song left are stashed (when it has a
    // name, differs from the new one and has any history), the current stacks
    // emptied, and the new song's stashed stacks brought back. Reopening the
    // same song (or opening from no song) only empties the stacks.
    void switchSong (const juce::String& oldName, const juce::String& newName);

    bool canUndo() const noexcept { return ! undoTexts.empty(); }
    bool canRedo() const noexcept { return ! redoTexts.empty(); }
};
} // namespace mivodaw::studio
