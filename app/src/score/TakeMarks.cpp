/*
 * Hands the score page a take with its added and removed notes, or clears them all when there is
 * none, then asks for a new layout and a repaint.
 */
#include "score/TakeMarks.h"

namespace mivodaw::score
{
void syncScoreTakeMarks (mivodaw::ScorePage& page, const mivodaw::Song* take, const mivodaw::SongChanges& changes)
{
    // Keyed by track index; a track without changes gets no entry.
    std::map<int, std::set<juce::String>> added;
    std::map<int, std::vector<mivodaw::SongNote>> removed;
    if (take != nullptr)
        for (int i = 0; i < (int) changes.tracks.size(); ++i)
        {
            const auto& t = changes.tracks[(size_t) i];
            for (const auto& n : t.added)
                added[i].insert (mivodaw::noteKey (n));
            for (const auto& n : t.removed)
                removed[i].push_back (n);
        }
    page.takeSong = take;
    page.takeAddedKeys = std::move (added);
    page.takeRemovedNotes = std::move (removed);

    const bool wasOn = page.takeOnStand;
    page.takeOnStand = page.takeSong != nullptr;
    // Only the switch from no take to a take drops the selection and step mode; later calls for a
    // running take leave them alone.
    if (page.takeOnStand && ! wasOn)
    {
        page.selection.clear();
        page.publishSelection();
        page.stepMode = false;
    }
    page.layoutDirty = true;
    page.repaint();
}

void syncScoreTakeMarks (mivodaw::ScorePage& page, const studio::TakeStand& stand, const mivodaw::Song& song)
{
    const bool involved = stand.takeStreaming || stand.hasPendingTake || stand.auditioningTake;
    const auto changes = involved ? describeSongChanges (song, stand.takeSong) : SongChanges {};
    // The page receives the address of the stand's own song.
    syncScoreTakeMarks (page, involved ? &stand.takeSong : nullptr, changes);
}
} // namespace mivodaw::score
