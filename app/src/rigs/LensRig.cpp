// The lens rig: a 14-track song (three families: kit, spectral, vocals), a
// take that touches one vocal track, the user's own folds, then the
// "touched" lens, the "low" lens and Lens off, which must bring back
// exactly the folds from before the first lens.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "song/SongChanges.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
Song lensScratchSong (const Song& open)
{
    Song song = open;
    song.tracks.clear();
    for (const char* name : { "kick", "snare", "hat_closed", "hat_open", "clap", "spectral_1", "spectral_2", "spectral_3",
                              "spectral_4", "spectral_5", "lead_vocal", "vocal_double", "choir_pad", "adlib_stack" })
    {
        SongTrack track;
        track.name = name;
        track.sourceKind = "faust";
        track.sourceRef = "pluck";
        song.tracks.push_back (track);
    }
    return song;
}

bool foldsHold (const std::set<juce::String>& folds, const char* name) { return folds.count (name) > 0; }
} // namespace

void SnapshotHarness::lensSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("lensSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    session.songFile = file;
    session.songName = "_rig_lens";
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    session.song = lensScratchSong (session.song);
    if (! w->applySongDelta (session.song, true))
        w->rebuildEngine (session.song);
    w->laneStack.rebuild();
    const int families = (int) w->views.laneFamilies.size();

    // The take: one note on lead_vocal.
    auto& stand = w->takeStand;
    stand.takeSong = session.song;
    SongNote note;
    note.start = 4.0;
    note.len = 0.5;
    note.pitch = 64;
    note.vel = 0.8;
    note.chance = 1.0;
    stand.takeSong.tracks[10].notes.push_back (note);
    stand.takeChanges = describeSongChanges (session.song, stand.takeSong);
    if (w->takeDesk.ownReview != nullptr && w->takeDesk.ownReview->hooks.refreshHunkResiduals)
        w->takeDesk.ownReview->hooks.refreshHunkResiduals (takes::collectHunks (stand, session.song));
    stand.hasPendingTake = true;
    for (auto* lane : w->lanes) // they read the take's record from the stand
    {
        lane->pictureStale = true;
        lane->repaint();
    }

    auto& folds = w->views.foldedFamilies;
    folds = { "spectral" };
    const int touchedShown = w->laneStack.setLens ("touched");
    const bool touchedOk = touchedShown == 1 && foldsHold (folds, "kit") && foldsHold (folds, "spectral") && ! foldsHold (folds, "vocals");
    const int lowShown = w->laneStack.setLens ("low");
    const bool lowOk = lowShown == 1 && foldsHold (folds, "vocals") && ! foldsHold (folds, "kit");
    if (w->viewState.lensKind.isNotEmpty())
        w->laneStack.lensOffAction(); // View > Lens off
    const bool restored = w->viewState.lensKind.isEmpty() && folds == std::set<juce::String> { "spectral" };
    const bool ok = restored && families == 3 && touchedOk && lowOk;
    std::printf ("[lens] fams=%d touched_shown=%d low_shown=%d restored=%d ok=%d\n", families, touchedShown, lowShown,
                 restored ? 1 : 0, ok ? 1 : 0);
    std::fflush (stdout);

    if (w->takeDesk.ownReview != nullptr)
        w->takeDesk.ownReview->clearTake();
    deleteRigJournal (session.journalFolder(), "_rig_lens");
}
} // namespace mivodaw
