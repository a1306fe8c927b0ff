#include "studio/SongSession.h"
#include "agentlink/AgentVerbs.h"
#include "agentlink/HandReceipts.h"
#include "base/ActivitySink.h"
#include "base/Threads.h"
#include "song/SongFile.h"
#include "song/SongSaving.h"
#include "studio/IndexRemap.h"
#include "studio/SongJournal.h"
#include "theme/UiClock.h"
#include <tuple>

namespace mivodaw::studio
{
SongSession::SongSession (EngineLink& e, TakeStand& t, base::ProjectPaths p, StatusLine& status)
    : lastSaveMs (theme::nowMs()), statusLine (status), engine (e), takes (t), paths (std::move (p))
{
    engine.editedSong = &song;
    engine.runPendingOpenPhase = [this] { afterSongOpened(); };
    engine.isSongOpening = [this] { return songOpenPhasePending; };
}

SongSession::~SongSession()
{
    engine.editedSong = nullptr;
    engine.runPendingOpenPhase = {};
    engine.isSongOpening = {};
}

void SongSession::writeHandReceipt (const juce::String& tool, const juce::StringArray& trackNames, const juce::String& summary)
{
    // Without an exchange folder there is no agent to tell.
    if (const auto file = hooks.receiptsFile ? hooks.receiptsFile() : juce::File(); file != juce::File())
        mivodaw::writeHandReceipt (file, songName, tool, trackNames, summary);
}

//==============================================================================
bool SongSession::commit (Song newSong, const juce::String& label, AfterEdit steps)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (steps.guard == AfterEdit::Guard::take && ! editGuard())
        return false;
    if (const auto why = songLimitBreach (newSong); why.isNotEmpty())
    {
        refuseEdit (label, why);
        return false;
    }
    pushUndo();
    song = std::move (newSong);
    return finishEdit (label, steps);
}

void SongSession::refuseEdit (const juce::String& label, const juce::String& why) { setStatus (label + " refused: " + why); }

bool SongSession::finishEdit (const juce::String& label, AfterEdit steps)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const bool pushed = std::exchange (stepPushedForEdit, false);
    const bool begun = pushed || std::exchange (beginRefused, false);
    // The guard is met where an edit begins; a step of a gesture that began
    // before, or an after-step that changed nothing (the rack's retry of a
    // quarantined plug-in), has no start of its own to go back to.
    const bool guarded = begun && steps.guard == AfterEdit::Guard::take && takeGuard() != TakeGuard::none;
    auto movedTracks = std::exchange (editedTracks, std::nullopt);
    if (const auto why = guarded ? juce::String() : songLimitBreach (song, steps.changedTracks); guarded || why.isNotEmpty())
    {
        // Back to the song of the last step: the edit never happened.
        if (lastStep != nullptr)
            lastStep->restoreInto (song);
        detachSharedValues (song);
        if (pushed && history.canUndo())
        {
            history.undoTexts.pop_back();
            historyChanged();
        }
        if (selection != nullptr)
        {
            selection->dropStale (song);
            blockChanged();
        }
        if (guarded)
            editGuard();
        else
            refuseEdit (label, why);
        return false;
    }
    lastEditLabel = label;

    switch (steps.save)
    {
        case AfterEdit::Save::now:       saveSongAndJournal(); break;
        case AfterEdit::Save::countdown: saveCountdown = 30; break;
        case AfterEdit::Save::none:      break;
    }

    switch (steps.engine)
    {
        case AfterEdit::Engine::onShow:
            engine.applySongOrRebuild (takes.songOnShow (song), true);
            engine.engineUpdatePending = false;
            break;
        case AfterEdit::Engine::rebuild:
            engine.rebuildEngine (takes.songOnShow (song));
            engine.engineUpdatePending = false;
            break;
        case AfterEdit::Engine::stale:
            engine.markEngineOutOfDate (theme::nowMs());
            break;
        case AfterEdit::Engine::whenStopped:
            engine.markEngineOutOfDate (theme::nowMs());
            // While playing the pulse hands it over later (by delta only);
            // while stopped it goes in now.
            if (! engine.isPlaying() && ! takes.takeHeard() && engine.getEdit() != nullptr)
            {
                engine.applySongOrRebuild (song, true);
                engine.engineUpdatePending = false;
            }
            break;
        case AfterEdit::Engine::none:
            break;
    }

    const bool moved = movedTracks.has_value() && movedTracks->moved();
    listeners.broadcast ({ SongChange::Kind::edited, label, steps.lanes, -1, moved ? &*movedTracks : nullptr });
    if (steps.lanes == AfterEdit::Lanes::selection)
        blockChanged();
    return true;
}

SongSession::TakeGuard SongSession::takeGuard() const noexcept
{
    if (takes.auditioningTake)
        return TakeGuard::stand;
    return takes.hasPendingTake ? TakeGuard::pending : TakeGuard::none;
}

bool SongSession::editGuard (bool toTranscript)
{
    return standGuard() && pendingGuard (toTranscript);
}

bool SongSession::beginEdit()
{
    if (! editGuard())
    {
        // What the song is now is what a refused in-place change returns to.
        lastStep = snapshotOfSong();
        stepPushedForEdit = false;
        beginRefused = true;
        return false;
    }
    pushUndo();
    return true;
}

bool SongSession::standGuard()
{
    if (! takes.auditioningTake)
        return true;
    setStatus (standGuardText);
    return false;
}

bool SongSession::pendingGuard (bool toTranscript)
{
    if (! takes.hasPendingTake)
        return true;
    if (toTranscript)
        logLine (AgentVerbs::pendingTakeLine);
    else
        setStatus (AgentVerbs::pendingTakeText);
    return false;
}

void SongSession::tracksChanged (IndexChange change)
{
    // Told once the track list has changed: the count before is the count now, one back.
    if (! editedTracks)
    {
        const int now = (int) song.tracks.size();
        const bool added = change.kind == IndexChange::Kind::copy || change.kind == IndexChange::Kind::insertion;
        editedTracks = TrackFollow::unchanged (change.kind == IndexChange::Kind::removal ? now + 1 : added ? now - 1 : now);
    }
    editedTracks->then (change);
}

TrackFollow SongSession::followReplacedTracks (const LaneIdentities& before)
{
    auto follow = followTracksByIdentity (before, song);
    if (selection == nullptr || ! follow.moved())
        return follow;
    auto& sel = *selection;
    sel.selectedTrack = follow.subjectAfter (sel.selectedTrack);
    sel.pointedTrack = std::max (0, follow.subjectAfter (sel.pointedTrack));
    sel.laneSelection = followByIdentity (sel.laneSelection, before, song);
    return follow;
}

void SongSession::pushUndo()
{
    editedTracks.reset(); // a new edit begins: what an unfinished one moved is no news
    stepPushedForEdit = true;
    beginRefused = false;
    history.push (snapshotOfSong());
    historyChanged();
}

SongSnapshot SongSession::snapshotOfSong()
{
    lastStep = makeSongSnapshot (song, lastStep.get(), laneMarks (song, engine.mutedTracks, engine.soloedTracks));
    return lastStep;
}

void SongSession::markSongEditedAction()
{
    saveCountdown = 30;
    engine.markEngineOutOfDate (theme::nowMs());
}

void SongSession::undo()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto target = history.nextUndo();
    if (target == nullptr)
    {
        logLine ("[ui] nothing to undo");
        return;
    }

    auto before = snapshotOfSong();
    restoreStep (*target);
    lastStep = target;
    history.undoDone (std::move (before));
    afterUndoOrRedo();
    logLine ("[ui] undo");
}

void SongSession::redo()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto target = history.nextRedo();
    if (target == nullptr)
        return;

    auto before = snapshotOfSong();
    restoreStep (*target);
    lastStep = target;
    history.redoDone (std::move (before));
    afterUndoOrRedo();
    logLine ("[ui] redo");
}

void SongSession::afterUndoOrRedo()
{
    historyChanged();
    listeners.broadcast ({ SongChange::Kind::restored, {}, AfterEdit::Lanes::none });
}

void SongSession::blockChanged()
{
    if (selection != nullptr)
        selection->changed ({ SelectionChange::block });
}

bool SongSession::restoreSnapshot (const juce::String& text)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto parsed = parseSongText (text);
    if (parsed.isVoid())
        return false;

    Song restored;
    if (! songFromVar (parsed, restored))
        return false;

    restoreSnapshot (std::move (restored));
    return true;
}

void SongSession::restoreSnapshot (Song snapshot)
{
    restoreWith ([&snapshot] (Song& s) { s = std::move (snapshot); }, nullptr);
}

void SongSession::restoreStep (const SongSnapshotData& step)
{
    // Only what differs is copied: an undo of a one-track edit copies one track.
    restoreWith ([&step] (Song& s) { step.restoreInto (s); }, &step.lanes);
}

void SongSession::restoreWith (const std::function<void (Song&)>& replace, const LaneMarks* marks)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    std::vector<NoteRef> selected;
    if (selection != nullptr)
        selected = selection->captureSelection (song);

    // Mute and solo are kept by lane: they follow their tracks into the song
    // that comes back, wherever it puts them (the tracks' own mutes come with
    // the song, the bus rows' with the step).
    const auto before = laneIdentities (song);
    const auto lanesBefore = selection != nullptr ? std::tuple (selection->selectedTrack, selection->pointedTrack, selection->laneSelection)
                                                  : std::tuple (-1, 0, std::set<int>());
    replace (song);
    detachSharedValues (song);
    stepPushedForEdit = beginRefused = false; // no edit is under way across a restore
    editedTracks.reset();
    const auto lanes = lanesAfterRestore ({ engine.mutedTracks, engine.soloedTracks }, before, song, marks);
    engine.mutedTracks = lanes.muted;
    engine.soloedTracks = lanes.soloed;
    // The current lane and the views that keep a track follow their tracks
    // into the song that comes back, wherever it puts them.
    const auto follow = followReplacedTracks (before);

    saveSongAndJournal();
    engine.applySongOrRebuild (takes.songOnShow (song), true);
    engine.engineUpdatePending = false;
    songReplaced (follow.moved() ? &follow : nullptr);

    if (selection != nullptr)
    {
        selection->restoreSelection (song, selected);
        selection->dropStale (song);
        const bool lanesMoved = lanesBefore != std::tuple (selection->selectedTrack, selection->pointedTrack, selection->laneSelection);
        // Told once the lanes stand on the song that came back.
        selection->changed ({ SelectionChange::block | (lanesMoved ? SelectionChange::lanes | SelectionChange::pointedTrack : 0u) });
    }
}

void SongSession::syncEngineToSong()
{
    engine.applySongOrRebuild (takes.songOnShow (song), true);
    engine.engineUpdatePending = false;
    songReplaced();
}

//==============================================================================
juce::String SongSession::saveFailureReason (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (file.isDirectory())
        return "a folder has that name";
    if (! folder.isDirectory())
        return "its folder " + folder.getFullPathName() + " does not exist";
    if (saving::isMarkedReadOnly (saving::resolveLinks (file)))
        return "the file is read-only";
    if (! folder.hasWriteAccess())
        return "its folder is not writable";
    return "the write did not complete (disk full?)";
}

bool SongSession::saveSongAndJournal()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (songFile.getFullPathName().isEmpty())
    {
        saveCountdown = -1;
        return false;
    }

    juce::String refused;
    if (! saveSong (song, songFile, &refused, rootOf (songFile)))
    {
        // Nothing reached the disk: the edit stays pending and is tried again.
        saveCountdown = saveDelayTicks;
        const auto why = refused.isNotEmpty() ? "it " + refused : saveFailureReason (songFile);
        const auto line = "could not save " + songFile.getFileName() + ": " + why;
        if (line != saveFailure)
        {
            saveFailure = line;
            statusLine.hold (line); // in front of every later status until a save goes through
            notify (2, line);       // the card and its "[error] " line
            setStatus (line);
        }
        return false;
    }

    saveCountdown = -1;
    lastSaveMs = theme::nowMs();
    songFileTime = songFile.getLastModificationTime().toMilliseconds();
    syncWarned = false;
    if (saveFailure.isNotEmpty())
    {
        saveFailure = {};
        statusLine.hold ({});
        setStatus ("saved " + songName);
    }

    // The save stands whatever the journal does; a journal that stopped is said once per song.
    const auto folder = journalFolder();
    const bool copied = writeJournalEntry (songFile, folder, songName, juce::Time::currentTimeMillis());
    const bool pruned = copied && pruneJournal (folder, songName, 15);
    if (! (copied && pruned) && journalWarned.insert (songName).second)
        logLine ("ERROR: crash journal not written for " + songName + " - "
                 + (copied ? juce::String ("its old copies could not be removed") : journalFailureReason (folder)));
    return true;
}

bool SongSession::saveNow (const juce::String& savedText)
{
    const bool saved = saveSongAndJournal();
    setStatus (saved ? savedText : saveFailure.isNotEmpty() ? saveFailure : juce::String ("no song to save"));
    return saved;
}

ExportSource SongSession::prepareExport (bool readsByName)
{
    const bool saved = saveSongAndJournal();
    const auto cache = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw");
    auto source = exportSourceFor (song, songName, songFile, saved, readsByName, cache);
    if (source.note.isNotEmpty())
        logLine (source.note);
    return source;
}

bool SongSession::tickSaveCountdown()
{
    if (saveCountdown < 1)
        return false;

    return --saveCountdown == 0 && saveSongAndJournal();
}
} // namespace mivodaw::studio
