#pragma once
// Whole-song undo: the stacks of song texts (the same text as the song file)
// of the open song, at most 60 snapshots in both stacks together, and the
// stacks of up to four songs left earlier in this run, brought back when one
// of them is opened again. Plain data; message thread.
#include <juce_core/juce_core.h>
#include <map>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
class UndoHistory
{
public:
    static constexpr int maxSnapshots = 60;
    static constexpr int maxStashedSongs = 4;

    std::vector<juce::String> undoTexts, redoTexts; // oldest first

    struct Stacks
    {
        std::vector<juce::String> undo, redo;
    };
    std::map<juce::String, Stacks> undoStash;   // song name -> its stacks
    std::vector<juce::String> undoStashOrder;   // stashed names, oldest first

    // A snapshot before an edit: appended (the oldest dropped past 60), redo emptied.
    void push (juce::String snapshot);

    // Undo: the current song's text goes onto redo and the newest snapshot
    // comes off; nothing when the stack is empty.
    std::optional<juce::String> undo (juce::String currentText);

    // Redo: the current text goes onto undo and the newest redo snapshot
    // comes off; nothing when the stack is empty.
    std::optional<juce::String> redo (juce::String currentText);

    // Opening a song: the stacks of the song left are stashed (when it has a
    // name, differs from the new one and has any history), the current stacks
    // emptied, and the new song's stashed stacks brought back. Reopening the
    // same song (or opening from no song) only empties the stacks.
    void switchSong (const juce::String& oldName, const juce::String& newName);

    bool canUndo() const noexcept { return ! undoTexts.empty(); }
    bool canRedo() const noexcept { return ! redoTexts.empty(); }
};
} // namespace mivodaw::studio
