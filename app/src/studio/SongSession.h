#pragma once
// The open song: its value, file and name, whole-song undo and redo, the save
// countdown (the song is written whole about a second after the last edit,
// with a journal copy beside it), crash-journal recovery at open, and the
// adoption of a save made by another window. Nothing else writes the song:
// a hand edit is a function from song to song handed to commit().
//
// What happens to the song reaches its listeners (listen()): each edit, each
// song put in place of another, each undo or redo, each change of sections
// and of the undo stacks, another song opened. Its status lines and error cards go to the status
// line it is given. The window fills `hooks` with the opening's steps the
// services cannot do themselves (the song box, a take left on disk); every
// hook may be empty. Every "now" is theme::nowMs(). Message thread.
#include "agentlink/SongExports.h"
#include "base/ProjectPaths.h"
#include "studio/EngineLink.h"
#include "studio/IndexRemap.h"
#include "studio/Listeners.h"
#include "studio/Selection.h"
#include "studio/StatusLine.h"
#include "studio/TakeStand.h"
#include "studio/UndoHistory.h"
#include <functional>
#include <set>

namespace mivodaw::studio
{
// What a hand edit does once the song has changed: when the file is written,
// how the engine learns of it, and what the lanes redo. Each command states
// its own; the defaults are those of commit (newSong, label).
struct AfterEdit
{
    enum class Save { none, now, countdown };
    // take: the take guard (SongSession::editGuard) refuses the edit while a
    // take is on the stand; none: an edit the user makes whatever the take
    // (tempo, a recording that has ended).
    enum class Guard { take, none };
    // onShow: the song on show by delta, else a rebuild; rebuild: the song on
    // show rebuilt; stale: marked out of date now (the pulse or the next play
    // applies it); whenStopped: at once while stopped with no take heard, else stale.
    enum class Engine { none, onShow, rebuild, stale, whenStopped };
    // rebuild: the lanes are rebuilt from the song; selection: only the
    // block's marks are pushed into the lanes and repainted.
    enum class Lanes { none, rebuild, selection };

    Save save = Save::countdown;
    Engine engine = Engine::whenStopped;
    Lanes lanes = Lanes::rebuild;
    Guard guard = Guard::take;
    // The tracks an edit put values into, when it knows them: only those
    // tracks' positions are checked against the song's reach (the rest of
    // the song was within it before). Null: the whole song is checked.
    const std::vector<int>* changedTracks = nullptr;
};

// The steps of an edit a panel makes in place on the song between
// beginEdit() and finishEdit(): the save countdown, the engine marked out
// of date, the lanes left alone.
inline constexpr AfterEdit inPlaceEditSteps { AfterEdit::Save::countdown, AfterEdit::Engine::stale, AfterEdit::Lanes::none };

// The block edits' ending: written at once, the engine marked stale, the
// lanes' selection repainted.
inline constexpr AfterEdit blockEditSteps { AfterEdit::Save::now, AfterEdit::Engine::stale, AfterEdit::Lanes::selection };

// What happened to the song, as the session's listeners hear it.
struct SongChange
{
    enum class Kind
    {
        edited,    // a hand edit went in: `label` is the edit's, `lanes` what the lanes redo
        replaced,  // another song in its place: opened, adopted from its file (a KEEP lands so), a snapshot or a step restored
        restored,  // an undo or a redo has ended: its song replaced, the selection found again, the undo stacks moved
        sections,  // the sections or their briefs changed
        history,   // the undo and redo stacks changed
        otherSong, // another song than before was opened: what belonged to the old one (its loop, its checks) is gone
        muteSolo,  // the engine's mute or solo sets changed (a song track's mute flag with its set)
    };
    Kind kind = Kind::edited;
    juce::String label;
    AfterEdit::Lanes lanes = AfterEdit::Lanes::none;
    // The one track an in-place step changed (a fader's), -1 when the notice
    // does not say: a listener may then look at that track alone.
    int track = -1;
    // Where the tracks went, when the change moved, put in or took out
    // tracks: a track command's edit, or an undo, a redo or an adopted file
    // that found its tracks again by identity. Null when no track moved. A
    // listener that keeps a track by index follows it with this.
    const TrackFollow* tracks = nullptr;

    // The lanes are made again from the song: a song in place of another, or an edit that asks for it.
    bool remakesLanes() const noexcept
    {
        return kind == Kind::replaced || (kind == Kind::edited && lanes == AfterEdit::Lanes::rebuild);
    }
};

class SongSession
{
public:
    SongSession (EngineLink&, TakeStand&, base::ProjectPaths, StatusLine&);
    ~SongSession();

    Song song;
    juce::File songFile;
    juce::String songName;
    UndoHistory history;

    // Autosave countdown in 30 Hz ticks: every edit sets it to 30; -1 when
    // nothing is pending.
    int saveCountdown = -1;
    static constexpr int saveDelayTicks = 30;
    juce::uint32 lastSaveMs = 0;     // clock of the last save that reached the disk (construction until the first)
    juce::int64 songFileTime = 0;    // the file's modification time as last written or adopted (ms)
    bool syncWarned = false;         // the other-window warning was given for the current change
    // The window-less self-test harness closes without saving a pending edit:
    // its scenarios' edits reach the disk only through the saves they make.
    bool saveOnClose = true;
    bool songOpenPhasePending = false;
    int openGeneration = 0;
    juce::int64 openStartTicks = 0;
    juce::String lastEditLabel;

    struct Hooks
    {
        std::function<void (const juce::String&)> showSongName;           // song box, rail, window name
        std::function<void (bool busy)> openingSweep;                     // the proposal deck's busy sweep
        std::function<void (const juce::String& takeName)> loadTake;      // a take left on disk
        std::function<juce::File()> receiptsFile;                         // receipts.jsonl in the exchange folder
        std::function<void (const juce::String& genre, const juce::String& source)> restoreGenre; // the genre box, quietly
        std::function<void()> findMasterRender;                           // the hear strip on the song's render
        std::function<void()> reloadHistory;                              // the history panel's rows, while it is open
        std::function<void()> refreshChords;                              // the chord vote, for a song without chords
    } hooks;

    //==============================================================================
    // The listeners, in the order they connected; each stays while its connection lives.
    Connection listen (Listeners<SongChange>::Listener listener) { return listeners.add (std::move (listener)); }
    // A step of an edit made in place with no undo step of its own (a
    // fader's drag step): the listeners hear it as edited, with nothing for
    // the lanes to redo. The label is kept, never copied per step; `track`
    // names the one track the step changed when there is one.
    void editedInPlace (const juce::String& label, int track = -1)
    {
        listeners.broadcast ({ SongChange::Kind::edited, label, AfterEdit::Lanes::none, track });
    }
    // The engine's mute or solo sets changed (the mute and solo operations say so).
    void muteSoloChanged() { listeners.broadcast ({ SongChange::Kind::muteSolo, {}, AfterEdit::Lanes::none }); }
    // A track command moved, put in or took out a track (the index rule's
    // own step): the edit's notice says where every track went. Several
    // such steps in one edit add up; the edit's finish sends them.
    void tracksChanged (IndexChange);
    // The chord vote ended with chords for the open song, which has none of
    // its own (the browser's desk says so): whatever shows chords (the
    // ruler's chord lane, the roll's chord names) shows the vote. The
    // listener hears the song's name; the chords are the vote's
    // (agentlink/ChordVote).
    Connection listenChordVote (std::function<void (const juce::String& songName)> listener)
    {
        return chordVotes.add (std::move (listener));
    }
    void chordsVoted() const { chordVotes.broadcast (songName); }
    // The sections or their briefs were changed (the section commands say so).
    void sectionsChanged() { listeners.broadcast ({ SongChange::Kind::sections, {}, AfterEdit::Lanes::none }); }
    // The block changed, or the notes under it moved: the selection's
    // listeners hear it (nothing without a selection).
    void blockChanged();

    // The "hand" receipt of an edit that moved, added or removed material.
    void writeHandReceipt (const juce::String& tool, const juce::StringArray& trackNames, const juce::String& summary);

    // The status line, and a notice by level (2 and up: an error card).
    void setStatus (const juce::String& text) { statusLine.set (text); }
    void notify (int level, const juce::String& text) { statusLine.notify (level, text); }
    StatusLine& statusLine;

    // The engine link and the take stand the session brings along; the
    // track and routing commands set mute and solo and read the take's state.
    EngineLink& engineLink() noexcept { return engine; }
    const TakeStand& takeStand() const noexcept { return takes; }

    // The window's selection, reselected by identity after an undo or redo
    // and read by the edit commands; null when there is none (tests).
    Selection* selection = nullptr;

    //==============================================================================
    // Edits.

    // A hand edit: the take guard (unless the steps say none), the undo
    // snapshot of the song as it was, the new song, then the after-steps (by
    // default the save countdown armed, the engine brought along at once
    // while stopped or by the deferred update while playing, the lanes
    // rebuilt). False, with the song as it was, when the edit is refused.
    //
    // No edit takes the song where the reader would not open it again or
    // the writer would not save it (songLimitBreach, song/SongFile.h): one
    // that would is refused whole with one status line ("<label> refused:
    // <what> is past the limit of 100000 bars") and leaves no undo step and
    // nothing to save.
    bool commit (Song newSong, const juce::String& label, AfterEdit steps = {});

    // The after-steps of an edit made in place on `song` after beginEdit()
    // (or pushUndo()); a drag begins once and then finishes each of its steps
    // this way. An edit the take guard refuses, or one past a limit, is taken
    // back to the song as it stood when the edit began (and a step pushed
    // for it dropped) before anything is saved or shown.
    bool finishEdit (const juce::String& label, AfterEdit steps);

    // The status line of a refused edit.
    void refuseEdit (const juce::String& label, const juce::String& why);

    // The take guard, the one rule every door of a hand edit meets before
    // anything changes (the song operations apply it themselves: commit,
    // beginEdit, finishEdit, the level and parameter writes). While the take
    // is heard the stand guard refuses; while a take waits on the stand the
    // pending guard does: KEEP puts the take in place of the song file, so
    // an edit made meanwhile would be lost without a word. Undo, redo,
    // tempo, mute and solo do not ask it.
    enum class TakeGuard { none, stand, pending };
    TakeGuard takeGuard() const noexcept;
    // The guard with its text on the status line (the pending guard's in
    // the transcript with `toTranscript`); true when the edit may go ahead.
    bool editGuard (bool toTranscript = false);

    // The start of an edit a panel makes in place: the take guard, then the
    // undo snapshot. False, with no snapshot, when the guard refuses; an
    // in-place change made after all is taken back by finishEdit().
    bool beginEdit();

    // The two halves of the take guard, for the commands that say one of
    // them first: the stand guard refuses while the take is being heard,
    // the pending guard while a take waits on the stand.
    bool standGuard();
    bool pendingGuard (bool toTranscript = false);
    static constexpr const char* standGuardText = "the take is on the stand - KEEP it (or PASS) before editing the song";

    // A level change made live (the master fader): the new song and the save
    // countdown, no undo step; the caller has already set the engine. The
    // lanes keep pointers to the tracks and are not rebuilt for such a change,
    // so with the same track count the track records stay where they are.
    void replaceWithoutUndo (Song newSong)
    {
        auto kept = std::move (song.tracks);
        song = std::move (newSong);
        if (kept.size() == song.tracks.size())
        {
            for (size_t i = 0; i < kept.size(); ++i)
                kept[i] = std::move (song.tracks[i]);
            song.tracks = std::move (kept);
        }
        saveCountdown = 30;
    }

    // The snapshot before an edit a panel makes itself.
    void pushUndo();
    // Save countdown to 30 and the engine marked out of date.
    void markSongEditedAction();

    // Undo and redo walk whole songs. The stacks move only once the song was
    // replaced; the selected notes are found again by track name, pitch and
    // start.
    void undo();
    void redo();
    // Replaces the song by a snapshot (or a snapshot's text), brings mute
    // and solo along to the tracks (studio/IndexRemap.h), saves, brings the engine (the song on show)
    // and the lanes along and reselects the notes; a text that does not
    // read changes nothing.
    void restoreSnapshot (Song snapshot);
    bool restoreSnapshot (const juce::String& text);

    // The song on show to the engine (delta, else rebuild), then the lanes.
    void syncEngineToSong();

    //==============================================================================
    // Saving. Writes the song file whole and a journal copy
    // (songs/.journal/<name>-<ms>.json, the song's own 15 newest kept).
    //
    // A write that fails leaves the edit pending: the countdown is armed
    // again, so the next countdown and the window's close try again, and the
    // chip and the title keep showing a pending save. The failure is said
    // once ("could not save <file>: <reason>", an error card and the status
    // line) until a save succeeds or the reason changes; a save that follows
    // a failure says "saved <name>".
    bool saveSongAndJournal();

    // An explicit save (ctrl+S, the menu, the save chip, a panel's own save
    // button): the status line shows `savedText` when the song is on disk,
    // else the failure, every time it is asked.
    bool saveNow (const juce::String& savedText);

    // The failure of the last save, as one line; empty after a save that reached the disk.
    juce::String saveFailure;

    // A journal copy (or the pruning after it) that fails does not fail the
    // save, but crash protection has stopped for the song: one "ERROR: crash
    // journal not written for <name> - <reason>" per song in a run.
    std::set<juce::String> journalWarned;

    // Every export's first step: the song saved, and what the export reads
    // (agentlink/SongExports.h): after a save that failed, the song as it is
    // in the window, or, when that cannot be, the last saved file with one
    // line saying so. `readsByName`: the export's tool finds the song by name.
    ExportSource prepareExport (bool readsByName = false);

    // One tick of the countdown; saves when it runs out. True when that save reached the disk.
    bool tickSaveCountdown();

    juce::File journalFolder() const { return paths.below ("songs/.journal"); }
    // The project root for a song file inside it (its reads and writes stay
    // within it); no file for a song elsewhere.
    juce::File rootOf (const juce::File& songPath) const
    {
        return paths.hasRoot() && songPath.isAChildOf (paths.root) ? paths.root : juce::File();
    }
    // The open song's take as the producer rendered it (may not exist).
    juce::File takeAudioFile() const { return paths.below ("songs/_prop_" + songName + ".wav"); }

    //==============================================================================
    // Opening. Phase one reads the file (recovering it from the journal when
    // it is damaged), switches name, genre and undo history and posts phase
    // two, which rebuilds the engine edit, reconciles a take left on disk and
    // starts the chord vote. False when nothing could be read (an error card
    // "failed to parse <file>"; the open song stays). Edits of the open song
    // still waiting for their save are written first; when that write fails
    // the open song stays, its edits pending, and nothing is opened.
    //
    // A damaged file (not a song: cut short, empty, not JSON, too deep or too
    // big to read) is opened from the song's newest readable journal copy.
    // Its bytes are kept first as <name>.json.broken (replacing an older one),
    // then the copy is written over it; the transcript and the chat say so
    // once the song's conversation is shown. A song that reads but reaches
    // past a limit is not damaged: it is refused and left as it is.
    bool loadSong (const juce::File&);
    void afterSongOpened();

    // Adopts the song file after an outside change: one undo step, the new
    // song, the engine and lanes along; a file that no longer reads is
    // opened again (with journal recovery).
    void reloadSongFromDisk();

    // The outside-change watch: what to do when the file's time differs from
    // songFileTime. `busy`: a job, an audition, a stream, recording or play.
    enum class OutsideChange { none, record, adopt, warn, wait };
    static OutsideChange decideOutsideChange (juce::int64 fileTime, juce::int64 knownTime, bool busy,
                                              bool mouseDown, bool editsPending);

    // The watch itself (every 45 ticks): adopts or warns once; returns what it did.
    OutsideChange checkOutsideChange (bool busy, bool mouseDown);

    // The length a song needs for its audio clips, in whole bars.
    static double barsCoveringAudio (const Song&);

    // Why a write to this file fails, in a few words.
    static juce::String saveFailureReason (const juce::File&);

private:
    // A step of the song as it is now, sharing unchanged tracks with the
    // last step taken or restored.
    SongSnapshot snapshotOfSong();
    SongSnapshot lastStep;
    bool stepPushedForEdit = false; // pushUndo ran since the last finished edit
    bool beginRefused = false;      // beginEdit refused since the last finished edit
    void restoreStep (const SongSnapshotData&);
    void restoreWith (const std::function<void (Song&)>& replace, const LaneMarks*);
    void afterUndoOrRedo();
    bool recoverFromJournal (const juce::File&, juce::StringArray& lines, juce::String& chatLine);
    void restoreGenre();

    void historyChanged() { listeners.broadcast ({ SongChange::Kind::history, {}, AfterEdit::Lanes::none }); }
    void songReplaced (const TrackFollow* tracks = nullptr)
    {
        listeners.broadcast ({ SongChange::Kind::replaced, {}, AfterEdit::Lanes::none, -1, tracks });
    }
    // The song was replaced whole: where its tracks went, found by identity,
    // and the current lane, the pointed track and the picked lanes with them.
    TrackFollow followReplacedTracks (const LaneIdentities& before);
    // The tracks moved by the track commands of the edit under way.
    std::optional<TrackFollow> editedTracks;

    EngineLink& engine;
    TakeStand& takes;
    base::ProjectPaths paths;
    Listeners<SongChange> listeners;
    Listeners<juce::String> chordVotes;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SongSession)
    JUCE_DECLARE_NON_COPYABLE (SongSession)
};
} // namespace mivodaw::studio
