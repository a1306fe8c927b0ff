/*
 * Keeps the open song's undo and redo snapshots and parks both stacks by song name when another
 * song opens. Undoing or redoing trades one snapshot for another: the restored one leaves its
 * stack and the song as it stood before joins the other, so the two stacks' total stays the same.
 */
#include "studio/UndoHistory.h"
#include <algorithm>

namespace mivodaw::studio
{
void UndoHistory::push (SongSnapshot snapshot)
{
    undoTexts.push_back (std::move (snapshot));
    // Checking the cap here is enough, since undo and redo only trade: after three undos from 60
    // the stacks hold 57 and 3, and the next push leaves 58 and 0.
    if ((int) undoTexts.size() > maxSnapshots)
        undoTexts.erase (undoTexts.begin());
    redoTexts.clear();
}

void UndoHistory::undoDone (SongSnapshot before)
{
    if (undoTexts.empty())
        return;
    undoTexts.pop_back();
    redoTexts.push_back (std::move (before));
}

void UndoHistory::redoDone (SongSnapshot before)
{
    if (redoTexts.empty())
        return;
    redoTexts.pop_back();
    undoTexts.push_back (std::move (before));
}

void UndoHistory::switchSong (const juce::String& oldName, const juce::String& newName)
{
    if (oldName.isEmpty() || oldName == newName)
    {
        undoTexts.clear();
        redoTexts.clear();
        return;
    }

    auto forget = [this] (const juce::String& name)
    {
        undoStashOrder.erase (std::remove (undoStashOrder.begin(), undoStashOrder.end(), name), undoStashOrder.end());
    };

    if (! undoTexts.empty() || ! redoTexts.empty())
    {
        undoStash[oldName] = { std::move (undoTexts), std::move (redoTexts) };
        // Dropping the name before appending it keeps it in the order once, as the newest.
        forget (oldName);
        undoStashOrder.push_back (oldName);

        while ((int) undoStashOrder.size() > maxStashedSongs)
        {
            undoStash.erase (undoStashOrder.front());
            undoStashOrder.erase (undoStashOrder.begin());
        }
    }

    undoTexts.clear();
    redoTexts.clear();

    if (auto it = undoStash.find (newName); it != undoStash.end())
    {
        undoTexts = std::move (it->second.undo);
        redoTexts = std::move (it->second.redo);
        undoStash.erase (it);
        forget (newName);
    }
}
} // namespace mivodaw::studio
