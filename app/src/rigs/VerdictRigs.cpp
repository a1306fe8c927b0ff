// What happens on disk around a verdict. The accept-undo rig: the song file
// changed as an accepted take leaves it (track 0 five dB down), adopted as
// an outside change, costs exactly one undo step, and the undo brings the
// old gain back. The pass-back rig: a passed take is filed under
// songs/.passed and brought back onto the stand with its changes, leaving
// the pile empty.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigStaging.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// The dash is part of the pattern: "_rig_passback-1.json" counts, "_rig_passback.json" does not. A
// folder that does not exist counts as empty.
int countRigFiles (const juce::File& folder, const juce::String& rigName)
{
    return folder.isDirectory() ? folder.getNumberOfChildFiles (juce::File::findFiles, rigName + "-*.json") : 0;
}

void deleteRigFiles (const juce::File& folder, const juce::String& rigName)
{
    if (folder.isDirectory())
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, rigName + "-*.json"))
            f.deleteFile();
}
} // namespace

// Plays the outside change for real: a changed copy is saved over the session's file and the
// session reloads it. One press of undo must then restore the gain.
void SnapshotHarness::acceptUndoSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("acceptUndoSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    if (session.song.tracks.empty())
    {
        std::printf ("[acceptundo] no song\n");
        std::fflush (stdout);
        return;
    }
    // Set before saveSong, which writes to this path, and before the reload, which has to read the
    // same file.
    session.songFile = file;
    session.songName = "_rig_accept";

    const double before = session.song.tracks[0].gainDb;
    // A copy, so the open song keeps its old gain until the reload and the file differs from it in
    // that one value.
    Song accepted = session.song;
    accepted.tracks[0].gainDb = before - 5.0;
    saveSong (accepted, session.songFile);
    session.reloadSongFromDisk();
    const double acceptedGain = session.song.tracks.empty() ? 0.0 : session.song.tracks[0].gainDb;

    bool undoAvailable = false, ok = false;
    // With no undo step there is nothing to press: undo_available and ok both stay 0.
    if (session.history.undoTexts.empty())
        w->logLine ("[ui] nothing to undo");
    else
    {
        w->actions.undoButtonAction();
        undoAvailable = true;
        // From a gain of -6.0 the reload must give -11.0 and the undo -6.0 again. Both are tested,
        // as a reload that changed nothing would also end at -6.0.
        ok = ! session.song.tracks.empty() && std::abs (acceptedGain - (before - 5.0)) < 1e-6
             && std::abs (session.song.tracks[0].gainDb - before) < 1e-6;
    }
    const double afterUndo = session.song.tracks.empty() ? 0.0 : session.song.tracks[0].gainDb;
    std::printf ("[acceptundo] before=%.1f accepted=%.1f undo_available=%d after_undo=%.1f ok=%d\n", before, acceptedGain,
                 undoAvailable ? 1 : 0, afterUndo, ok ? 1 : 0);
    std::fflush (stdout);
    deleteRigJournal (session.journalFolder(), "_rig_accept");
}

// Walks a take through the whole round: saved as the song's proposal, archived to the pile, then
// brought back by the review. The review is needed, so a window without one counts as not built.
void SnapshotHarness::passBackSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("passBackSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    session.songFile = file;
    session.songName = "_rig_passback";
    // Finishes an opening still under way, so its remaining work does not run in the middle of the
    // steps below.
    if (session.songOpenPhasePending)
        w->afterSongOpened();

    const auto songs = w->paths.songsFolder();
    const auto passed = songs.getChildFile (".passed");
    const auto takeFile = songs.getChildFile ("_prop_" + session.songName + ".json");
    Song take = session.song;
    if (! take.tracks.empty() && ! take.tracks[0].notes.empty())
    {
        // One added note makes the take differ from the song. Without notes on the first track the
        // take equals the song, no change is found and staged prints 0.
        auto note = take.tracks[0].notes.front();
        note.start += 0.25;
        note.pitch = 49;
        take.tracks[0].notes.push_back (note);
    }
    saveSong (take, takeFile);

    studio::archivePassedTake (songs, session.songName, juce::Time::currentTimeMillis());
    // The file must be gone before the take is brought back, or its presence later would prove
    // nothing.
    if (takeFile.existsAsFile())
        takeFile.deleteFile();
    const int held = countRigFiles (passed, session.songName);

    // Empties the stand first, so a pending take found afterwards can only come from bringing it
    // back.
    clearRigTake (*w);
    w->takeDesk.ownReview->bringBackPassedTake();
    auto& stand = w->takeStand;
    int changedNotes = 0;
    for (const auto& track : stand.takeChanges.tracks)
        changedNotes += (int) track.added.size();
    const bool staged = stand.hasPendingTake && takeFile.existsAsFile() && changedNotes > 0;
    const int heldAfter = studio::passedTakes (songs, session.songName).size();
    // Exactly one file must be held, so the pile has to be free of this rig's files at the start;
    // the clean-up at the end sees to that for the next run.
    const bool ok = held == 1 && heldAfter == 0 && staged;
    std::printf ("[passback] held=%d staged=%d held_after=%d ok=%d\n", held, staged ? 1 : 0, heldAfter, ok ? 1 : 0);
    std::fflush (stdout);

    clearRigTake (*w);
    takeFile.deleteFile();
    deleteRigFiles (passed, session.songName);
    deleteRigJournal (session.journalFolder(), session.songName);
}
} // namespace mivodaw
