#include "studio/SongSession.h"
#include "base/ActivitySink.h"
#include "base/Threads.h"
#include "song/SongFile.h"
#include "studio/SongJournal.h"
#include "theme/UiClock.h"

namespace mivodaw::studio
{
SongSession::SongSession (EngineLink& e, TakeStand& t, base::ProjectPaths p)
    : lastSaveMs (theme::nowMs()), engine (e), takes (t), paths (std::move (p))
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

void SongSession::setStatus (const juce::String& text)
{
    if (hooks.setStatus)
        hooks.setStatus (text);
}

//==============================================================================
void SongSession::commit (Song newSong, const juce::String& label)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    pushUndo();
    song = std::move (newSong);
    lastEditLabel = label;
    markSongEditedAction();

    // While playing the pulse hands it over later (by delta only); while
    // stopped it goes in now.
    if (! engine.isPlaying() && ! takes.takeHeard() && engine.getEdit() != nullptr)
    {
        engine.applySongOrRebuild (song, true);
        engine.engineUpdatePending = false;
    }

    if (hooks.songReplaced)
        hooks.songReplaced();
}

void SongSession::pushUndo()
{
    history.push (songToText (song));
    if (hooks.undoStateChanged)
        hooks.undoStateChanged();
}

void SongSession::markSongEditedAction()
{
    saveCountdown = 30;
    engine.markEngineOutOfDate (theme::nowMs());
}

void SongSession::undo()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    auto snapshot = history.undo (songToText (song));
    if (! snapshot)
    {
        logLine ("[ui] nothing to undo");
        return;
    }

    restoreSnapshot (*snapshot);
    if (hooks.undoStateChanged)
        hooks.undoStateChanged();
    logLine ("[ui] undo");
}

void SongSession::redo()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    auto snapshot = history.redo (songToText (song));
    if (! snapshot)
        return;

    restoreSnapshot (*snapshot);
    if (hooks.undoStateChanged)
        hooks.undoStateChanged();
    logLine ("[ui] redo");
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

    song = std::move (restored);

    // Mutes come back from the song's tracks; bus rows lose theirs.
    std::set<int> muted;
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (song.tracks[i].muted)
            muted.insert ((int) i);
    engine.mutedTracks = muted;

    saveSongAndJournal();
    syncEngineToSong();
    return true;
}

void SongSession::syncEngineToSong()
{
    engine.applySongOrRebuild (takes.songOnShow (song), true);
    if (hooks.songReplaced)
        hooks.songReplaced();
}

//==============================================================================
juce::String SongSession::saveFailureReason (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    if (file.isDirectory())
        return "a folder has that name";
    if (! folder.isDirectory())
        return "its folder " + folder.getFullPathName() + " does not exist";
    if (! folder.hasWriteAccess())
        return "its folder is not writable";
    if (file.existsAsFile() && ! file.hasWriteAccess())
        return "the file is read-only";
    return "the write did not complete (disk full?)";
}

bool SongSession::saveSongAndJournal()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    lastSaveMs = theme::nowMs();

    if (songFile.getFullPathName().isEmpty())
    {
        saveCountdown = -1;
        return false;
    }

    const bool written = saveSong (song, songFile);
    saveCountdown = -1;

    if (! written)
    {
        if (hooks.notify)
            hooks.notify (2, "could not save " + songFile.getFileName() + ": " + saveFailureReason (songFile));
        else
            logLine ("[error] could not save " + songFile.getFileName() + ": " + saveFailureReason (songFile));
        return false;
    }

    songFileTime = songFile.getLastModificationTime().toMilliseconds();
    syncWarned = false;

    const auto folder = journalFolder();
    writeJournalEntry (songFile, folder, songName, juce::Time::currentTimeMillis());
    pruneJournal (folder, songName, 15);
    return true;
}

bool SongSession::tickSaveCountdown()
{
    if (saveCountdown < 1)
        return false;

    if (--saveCountdown == 0)
    {
        saveSongAndJournal();
        return true;
    }
    return false;
}
} // namespace mivodaw::studio
