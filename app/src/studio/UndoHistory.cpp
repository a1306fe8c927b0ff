#include "studio/UndoHistory.h"
#include <algorithm>

namespace mivodaw::studio
{
void UndoHistory::push (juce::String snapshot)
{
    undoTexts.push_back (std::move (snapshot));
    if ((int) undoTexts.size() > maxSnapshots)
        undoTexts.erase (undoTexts.begin());
    redoTexts.clear();
}

std::optional<juce::String> UndoHistory::undo (juce::String currentText)
{
    if (undoTexts.empty())
        return std::nullopt;

    redoTexts.push_back (std::move (currentText));
    auto snapshot = std::move (undoTexts.back());
    undoTexts.pop_back();
    return snapshot;
}

std::optional<juce::String> UndoHistory::redo (juce::String currentText)
{
    if (redoTexts.empty())
        return std::nullopt;

    undoTexts.push_back (std::move (currentText));
    auto snapshot = std::move (redoTexts.back());
    redoTexts.pop_back();
    return snapshot;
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
