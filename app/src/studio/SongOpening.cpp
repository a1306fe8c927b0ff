// Opening a song (with crash-journal recovery), the second phase that builds
// its engine edit, adopting a save made by another window, and the song a
// start opens with the first run's welcome.
#include "studio/SongOpening.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/ProducerFile.h"
#include "base/Threads.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "bridge/BridgeRoutines.h"
#include "song/SongFile.h"
#include "studio/AgentRowRules.h"
#include "studio/ProducerSongs.h"
#include "studio/SongJournal.h"
#include "studio/TakeStand.h"
#include "theme/UiClock.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::studio
{
double SongSession::barsCoveringAudio (const Song& s)
{
    double end = 0.0;
    for (const auto& t : s.tracks)
        for (const auto& c : t.audioClips)
            if (c.lengthBeats > 0.0)
                end = std::max (end, c.startBeat + c.lengthBeats);

    return std::ceil (s.beatToBar (end) - 1.0e-9);
}

bool SongSession::recoverFromJournal (const juce::File& file, juce::StringArray& lines, juce::String& chatLine)
{
    const auto name = file.getFileNameWithoutExtension();
    const auto entries = journalEntries (journalFolder(), name);

    for (int i = entries.size(); --i >= 0;)
    {
        // Read within the song limits: an entry is outside input too.
        const auto& entry = entries.getReference (i);
        Song recovered;
        juce::String refusal;
        if (! mivodaw::loadSong (entry, recovered, refusal, rootOf (entry)))
            continue;

        // What a hand edit or another program put into the file, and the
        // journal lacks, is kept before the copy goes over it.
        const auto kept = keepDamagedFile (file);
        song = std::move (recovered);
        if (kept.failure.isEmpty())
            saveSong (song, file);
        lines.add ("[ui] RECOVERED " + file.getFileName() + " from journal " + entry.getFileName());
        if (kept.file != juce::File())
            lines.add ("[ui] the damaged file is kept as " + kept.file.getFileName());
        else if (kept.failure.isNotEmpty())
            lines.add ("ERROR: the damaged " + file.getFileName() + " could not be kept aside (" + kept.failure
                       + "), so it is left as it is until the next save");
        chatLine = "Recovered your session from the crash journal (" + entry.getFileName()
                   + "). Nothing was lost - the journal keeps your last 15 saves per song.";
        return true;
    }
    return false;
}

void SongSession::restoreGenre()
{
    if (! hooks.restoreGenre)
        return;
    const auto stored = getUiValue ("genreFor:" + songName);
    const auto pick = genreRestoreFor (stored.isString() ? stored.toString() : juce::String());
    hooks.restoreGenre (pick.genre, pick.source);
}

bool SongSession::loadSong (const juce::File& file)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // The open song's last edits reach its file before another song takes
    // its place; when they cannot, the open song stays with them pending
    // (the failed save has said why). Opening the same file again is a
    // reload and leaves its pending edits to their countdown.
    if (saveCountdown >= 0 && songFile != juce::File() && file != songFile && ! saveSongAndJournal())
    {
        setStatus (file.getFileNameWithoutExtension() + " not opened: " + songName + "'s last edits are not saved yet");
        return false;
    }
    engine.stopPlayback();

    // A song of the project root that leads out of it (a link), or that is
    // no file (a pipe, a device), is not opened: it is not broken either, and
    // no journal copy goes over it.
    const auto root = rootOf (file);
    if (const auto why = root != juce::File() ? base::ProducerFile::rootEntryRefusal (file, root) : juce::String(); why.isNotEmpty())
    {
        notify (2, "can't open " + file.getFileName() + ": " + why);
        if (hooks.showSongName)
            hooks.showSongName (songName);
        return false;
    }

    Song read;
    juce::String refusal;
    juce::StringArray recoveryLines;
    juce::String recoveryChat;
    if (mivodaw::loadSong (file, read, refusal, root))
    {
        song = std::move (read);
    }
    // A file the reader refuses for what it holds (past a limit) is not
    // broken: it is left as it is, never replaced by a journal copy.
    else if (const bool damaged = isDamagedSongFile (file, refusal, root);
             ! damaged || ! recoverFromJournal (file, recoveryLines, recoveryChat))
    {
        notify (2, ! damaged ? "can't open " + file.getFileName() + ": " + refusal : "failed to parse " + file.getFileName());
        if (hooks.showSongName)
            hooks.showSongName (songName);
        return false;
    }

    song.lengthBars = std::max (song.lengthBars, barsCoveringAudio (song));

    const auto oldName = songName;
    songFile = file;
    songName = file.getFileNameWithoutExtension();
    // The song box, the window's name and the song's conversation.
    if (hooks.showSongName)
        hooks.showSongName (songName);
    // The recovery is told in the conversation just shown.
    for (const auto& line : recoveryLines)
        logLine (line);
    if (recoveryChat.isNotEmpty())
        activitySink().addLine (1, recoveryChat);

    if (! base::envIsSet ("MIVODAW_SNAPSHOT") && ! songName.startsWith ("_"))
        setUiSetting ("lastSong", songName);

    restoreGenre();

    // A take of the song left behind is not this song's.
    takes.hasPendingTake = takes.auditioningTake = takes.listeningTake = false;
    takes.takeStreaming = takes.takeSwapPending = false;
    takes.takeSong = Song();
    if (hooks.findMasterRender)
        hooks.findMasterRender();
    history.switchSong (oldName, songName);
    lastStep = readBackSnapshot (song); // just read: the next step shares its tracks
    stepPushedForEdit = beginRefused = false;
    historyChanged();

    engine.resetMuteSoloFromSong (song);
    // What belonged to the song before goes with it: its loop (bars of its
    // own), and what the window showed of it (the master check's verdict).
    if (songName != oldName)
    {
        engine.loopStart = engine.loopEnd = -1.0;
        engine.loopOn = false;
        engine.applyLoopRange();
        listeners.broadcast ({ SongChange::Kind::otherSong, {}, AfterEdit::Lanes::none });
    }

    ++openGeneration;
    songOpenPhasePending = true;
    setStatus ("opening " + songName + " - wiring " + juce::String ((int) song.tracks.size()) + " tracks...");
    if (hooks.openingSweep)
        hooks.openingSweep (true);

    openStartTicks = juce::Time::getHighResolutionTicks();
    songReplaced();

    juce::WeakReference<SongSession> weak (this);
    const int generation = openGeneration;
    juce::MessageManager::callAsync ([weak, generation]
    {
        if (auto* s = weak.get(); s != nullptr && s->openGeneration == generation)
            s->afterSongOpened();
    });
    return true;
}

void SongSession::afterSongOpened()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! songOpenPhasePending)
        return;

    songOpenPhasePending = false;
    const auto t1 = juce::Time::getHighResolutionTicks();

    engine.rebuildEngine (takes.songOnShow (song));

    if (hooks.openingSweep)
        hooks.openingSweep (false);

    if (base::perfLinesOn())
    {
        const auto ms = [] (juce::int64 ticks) { return juce::Time::highResolutionTicksToSeconds (ticks) * 1000.0; };
        std::printf ("PERF open phase1 ms=%.1f phase2 ms=%.1f tracks=%d\n", ms (t1 - openStartTicks),
                     ms (juce::Time::getHighResolutionTicks() - t1), (int) song.tracks.size());
        std::fflush (stdout);
    }

    if (hooks.reloadHistory)
        hooks.reloadHistory();

    // A take of this song left on disk.
    const auto songs = paths.songsFolder();
    const auto prop = songs.getChildFile ("_prop_" + songName + ".json");
    const auto preview = songs.getChildFile ("_prop_" + songName + ".preview");
    const auto wav = songs.getChildFile ("_prop_" + songName + ".wav");

    if (prop.existsAsFile() && preview.existsAsFile())
    {
        prop.deleteFile();
        preview.deleteFile();
        wav.deleteFile();
        logLine ("[ui] cleared an orphaned time-machine preview");
    }
    else if (prop.existsAsFile())
    {
        // The producer's file: read as one (ProducerSongs.h). A large take is
        // not compared here (that would hold the window): it goes on the
        // stand, read off the message thread.
        Song take;
        if (prop.getSize() <= inlineParseBytes && readTakeFile (prop, take) && songToText (take) == songToText (song))
        {
            prop.deleteFile();
            wav.deleteFile();
            logLine ("[ui] cleared a no-op leftover take (identical to the song)");
        }
        else
        {
            logLine ("[ui] found a pending take for " + songName);
            if (hooks.loadTake)
                hooks.loadTake ("_prop_" + songName);
        }
    }
    else
    {
        preview.deleteFile();
    }

    setStatus (songName + "  |  " + juce::String ((int) song.tracks.size()) + " tracks");
    songFileTime = songFile.existsAsFile() ? songFile.getLastModificationTime().toMilliseconds() : 0;
    syncWarned = false;
    if (hooks.refreshChords)
        hooks.refreshChords();
}

void SongSession::reloadSongFromDisk()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // The producer has just written this file: read within the song limits,
    // and never held by a pipe put in its place.
    Song read;
    juce::String refusal;
    if (! mivodaw::loadSong (songFile, read, refusal, rootOf (songFile)))
    {
        loadSong (songFile);
        return;
    }

    pushUndo();
    const auto before = laneIdentities (song);
    song = std::move (read);
    lastStep = readBackSnapshot (song);
    stepPushedForEdit = beginRefused = false; // the adopted file is no edit to take back
    songFileTime = songFile.getLastModificationTime().toMilliseconds();
    song.lengthBars = std::max (song.lengthBars, barsCoveringAudio (song));
    engine.resetMuteSoloFromSong (song);
    engine.applySongOrRebuild (song, true);

    // The other window may have put the tracks in another order: the
    // current lane and the views that keep a track follow their tracks.
    const auto follow = followReplacedTracks (before);
    songReplaced (follow.moved() ? &follow : nullptr);
    if (selection != nullptr && follow.moved())
        selection->changed ({ SelectionChange::lanes | SelectionChange::pointedTrack });
    if (hooks.findMasterRender)
        hooks.findMasterRender();
    if (hooks.refreshChords)
        hooks.refreshChords();
}

//==============================================================================
SongSession::OutsideChange SongSession::decideOutsideChange (juce::int64 fileTime, juce::int64 knownTime, bool busy,
                                                             bool mouseDown, bool editsPending)
{
    if (fileTime == knownTime)
        return OutsideChange::none;
    if (knownTime == 0)
        return OutsideChange::record;
    if (busy || mouseDown)
        return editsPending ? OutsideChange::warn : OutsideChange::wait;
    return editsPending ? OutsideChange::warn : OutsideChange::adopt;
}

SongSession::OutsideChange SongSession::checkOutsideChange (bool busy, bool mouseDown)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (songFile.getFullPathName().isEmpty() || ! songFile.existsAsFile())
        return OutsideChange::none;

    const auto t = songFile.getLastModificationTime().toMilliseconds();
    const auto decision = decideOutsideChange (t, songFileTime, busy, mouseDown, saveCountdown >= 0);

    switch (decision)
    {
        case OutsideChange::record:
            songFileTime = t;
            break;

        case OutsideChange::adopt:
            songFileTime = t;
            syncWarned = false;
            reloadSongFromDisk();
            logLine ("[sync] adopted changes from another window");
            setStatus ("synced from another window");
            break;

        case OutsideChange::warn:
            if (! syncWarned)
            {
                syncWarned = true;
                logLine ("[sync] '" + songName + "' changed in another window while this one has edits pending - your next save overwrites theirs");
                setStatus ("song changed in another window (edits pending here)");
            }
            break;

        case OutsideChange::none:
        case OutsideChange::wait:
            break;
    }

    return decision;
}
//==============================================================================
juce::File chooseStartSong (const juce::File& root, bool snapshotMode, const juce::String& lastSong,
                            const std::optional<juce::String>& songVariable)
{
    const auto songs = root.getChildFile ("songs");
    auto candidate = songs.getChildFile ("demo_track.json");

    if (! snapshotMode && lastSong.isNotEmpty() && songs.getChildFile (lastSong + ".json").existsAsFile())
        candidate = songs.getChildFile (lastSong + ".json");

    if (songVariable)
        candidate = songs.getChildFile (*songVariable + ".json");

    if (! candidate.existsAsFile())
        candidate = songs.getChildFile ("v1_test.json");

    return candidate.existsAsFile() ? candidate : juce::File();
}

bool isFirstRun (bool snapshotMode, const juce::String& lastSong, bool songVariableSet)
{
    return ! snapshotMode && lastSong.isEmpty() && ! songVariableSet;
}

StartSong openStartSong (SongSession& session, const juce::File& root, bool snapshotMode)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto lastSong = uiText ("lastSong");
    const auto songVariable = base::envIsSet ("MIVODAW_SONG") ? std::optional<juce::String> (base::envText ("MIVODAW_SONG"))
                                                              : std::nullopt;
    StartSong start;
    start.file = chooseStartSong (root, snapshotMode, lastSong, songVariable);
    if (start.file != juce::File())
        start.opened = session.loadSong (start.file);
    start.firstRun = isFirstRun (snapshotMode, lastSong, songVariable.has_value());
    return start;
}

void holdFirstRunWelcome (StatusLine& status, std::function<bool()> userActed)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    status.set (firstRunWelcome);
    juce::MessageManager::callAsync ([weak = juce::WeakReference<StatusLine> (&status), acted = std::move (userActed)]
    {
        auto* line = weak.get();
        if (line == nullptr || (acted && acted()))
            return;
        if (const auto said = line->text(); said != firstRunWelcome)
        {
            if (said.isNotEmpty())
                line->log (said);
            line->set (firstRunWelcome);
        }
    });
    activitySink().addLine (4, "first run: the prompt is loaded - press Enter and the generator builds a full editable track "
                               "(no account, no keys). Every note it makes is yours to drag.");
}

void sayBesideWelcome (StatusLine& status, const juce::String& line)
{
    if (status.text() == firstRunWelcome)
        status.log (line);
    else
        status.set (line);
}

void keepWelcomeThrough (StatusLine& status, const std::function<void()>& act)
{
    const bool welcome = status.text() == firstRunWelcome;
    if (act)
        act();
    if (welcome)
    {
        status.log (status.text());
        status.set (firstRunWelcome);
    }
}
} // namespace mivodaw::studio
