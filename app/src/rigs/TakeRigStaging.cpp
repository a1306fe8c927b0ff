/*
 * Hands a take to the stand without the producer: the take and its change record are stored and
 * the pending flags raised before the hunk readout and the take hook run, because both follow what
 * the stand then holds.
 */
#include "rigs/TakeRigStaging.h"
#include "mainwindow/MainComponent.h"
#include "song/SongChanges.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"

namespace mivodaw
{
void stageRigTake (MainComponent& w, const Song& take)
{
    auto& stand = w.takeStand;
    const auto& song = w.session.song;
    stand.takeSong = take;
    stand.takeChanges = describeSongChanges (song, stand.takeSong);
    stand.hasPendingTake = true;
    w.agentLink.setTakePending (true);
    if (w.takeDesk.hunkMeasures != nullptr)
        w.takeDesk.hunkMeasures->refreshHunkResiduals();
    if (w.studio.agentHooks.onTakeChanged)
        w.studio.agentHooks.onTakeChanged(); // lanes, deck and score follow the take
}

bool rigSongHasTwoNotedTracks (const Song& song)
{
    // The size test comes first so that indexes 0 and 1 exist. Only the first two tracks count:
    // notes on tracks 0 and 2 alone give false.
    return song.tracks.size() >= 2 && ! song.tracks[0].notes.empty() && ! song.tracks[1].notes.empty();
}

void clearRigTake (MainComponent& w)
{
    if (w.takeDesk.ownReview != nullptr)
        w.takeDesk.ownReview->clearTake();
    w.laneStack.rebuild();
}
} // namespace mivodaw
