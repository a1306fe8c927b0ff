#pragma once
// The take on the stand: the agent's proposal (a whole song) under review,
// whether it is heard instead of the song, and the partial take the agent
// streams while the user listens live; what the take changes, its items, the
// verdict in flight and the level match. The review's actions live in
// takes/TakeReview; this holds the state every service reads to know which
// song is on show, with a change signal the chat, lanes and score follow, and
// the plain operations the review is made of. Message thread.
#include "agentlink/AnalysisJobs.h"
#include "agentlink/TakeMerge.h"
#include "song/SongChanges.h"
#include "studio/Listeners.h"
#include "studio/TakeReadouts.h"
#include <functional>
#include <map>
#include <set>

namespace mivodaw::studio
{
// What the window's take actions run (takes/TakeReview fills it), so the
// services and the window's operations reach the review without knowing it.
class TakeActions
{
public:
    virtual ~TakeActions() = default;
    virtual void keepButtonAction() = 0;
    virtual void passButtonAction() = 0;
    virtual void passWithReasonAction (const juce::String& reason) = 0;
    virtual void auditionButtonAction() = 0;
    virtual void auditionFromBarAction (double beat) = 0;
    virtual void showTakeSpanAction (double start, double end) = 0;
    virtual void playRenderedTakeAction() = 0;
    virtual void toggleTakeItemAction (int item) = 0;
    virtual void takePreviewNoticeAction() = 0;
    virtual void toggleLevelMatchAction() = 0;
    // The gain hook of a bus lane (refused while the take is auditioned).
    virtual void takeOnStandGuardAction (int bus, double gainDb) = 0;
    // The producer's answers.
    virtual void takeAccepted() = 0;
    virtual void keepReleased() = 0;
    virtual void interimWithdrawn() = 0;
    virtual void analysisArrived (const juce::var& event) = 0;
    // A run of the producer began or ended (what the level match waits for).
    virtual void runChanged() {}
    // The loop the factory port's strip dragged ((-1, -1): cleared), and the
    // Loop button after it flipped its own state.
    virtual void loopRangeAction (double start, double end) = 0;
    virtual void loopButtonAction() = 0;
    // The loop the ruler drew or cleared ((-1, -1): none): the transport, the
    // Loop button and the ruler's hunk marks follow it.
    virtual void rulerLoopAction (double start, double end) = 0;
    // The deck's walker: "<" (-1) and ">" (+1) walk the take's hunks.
    virtual void walkToHunkAction (int step) = 0;
    // A take card's hear button: its track's first hunk focused and played.
    virtual void hearCardAction (const juce::String& track) = 0;
    // Right-clicks on a take note: in the piano roll (an index into the notes
    // it shows) and on a take track card (an index into its track's added
    // notes). Each holds the note back from the take, or gives it back.
    virtual void pianoRollHunkHoldAction (int note) = 0;
    virtual void toggleHunkHoldAction (const juce::String& track, int note) = 0;
    // A take track card under the mouse (or leaving it) highlights its
    // track's first hunk on the ruler; the frozen run's cards do the same.
    virtual void chatFlowHunksAction (const juce::String& track, bool hovered) = 0;
    virtual void frozenRunHunksAction (const juce::String& track, bool hovered) = 0;
};

// What the review tells the panels that follow the stand by themselves: the
// deck came up for the take (or went); the transport's loop moved under the
// review's hands (the walk's focus, the Loop button, the ruler's drag,
// another song); the ruler's marks of the take changed; the roll's link into
// the take moved (its rows and held notes are drawn again); a merge landed
// (the producer's "accepted": the notes it brought in pulse in their lanes).
struct StandNotice
{
    enum class Kind
    {
        deckShown,
        loopMoved,
        hunksMarked, // the stand's `hunkMarks`
        highlighted, // the stand's `highlight`
        rollLinked,  // the roll's link into the take's changes moved
        merged,      // the stand's `mergedNotes`, from `mergedAtMs`
        takeArrived, // a take came or changed while one is pending or streaming: an open roll follows it
    };
    Kind kind = Kind::deckShown;
};

// The take's hunks as the ruler marks them: start and end beats, the
// inaudible ones (measured, under the audibility floor), the looped one
// (-1: none).
struct HunkMarks
{
    std::vector<std::pair<double, double>> spans;
    std::vector<juce::uint8> inaudible;
    int focused = -1;
};

class TakeStand
{
public:
    Song takeSong;               // the pending take
    bool hasPendingTake = false; // a take is on the stand
    bool auditioningTake = false; // the engine plays the take instead of the song
    bool listeningTake = false;   // listen-live mode plays the take too
    bool takeStreaming = false;   // takeSong holds a partial take being streamed
    bool takeSwapPending = false; // a newer partial take waits for the next bar line
    double lastListenBeat = 0.0;  // playhead beat at the previous live-listen tick
    int takeAuditionBar = 0;

    // What the take changes against the song, its verification record (the
    // "surgical" value of the proposal event), its items ("added|<name>",
    // "removed|<name>", "changed|<name>", "settings|song settings") and the
    // items the user unchecked (not to keep).
    SongChanges takeChanges;
    juce::var takeVerification;
    juce::String badgeText; // the verification badge's label; empty when none
    juce::StringArray cherryItems;
    std::set<int> cherrySet;
    // Held-back notes: note keys per track name.
    std::map<juce::String, std::set<juce::String>> heldBackNotes;
    // The hunks' residual levels in dBFS, one per hunk in hunk order (empty: not
    // measured), and the walk entry last focused (-1: none).
    std::vector<double> hunkResiduals;
    int walkIndex = -1;
    // What the hear strip shows: 0 the song's render, 1 the take sketch, 2 the take's render.
    int hearStripSource = 0;
    // The piano roll's link into `takeChanges`: the position of the roll's
    // track, whose added and removed notes it overlays; -1 when none.
    int rollDeltaPosition = -1;

    // The verdict in flight.
    bool keepPending = false;     // KEEP sent, "accepted" awaited
    juce::uint32 keepSentMs = 0;  // clock when it was sent; 0 none
    bool passArmed = false;       // the first PASS press armed the deck

    // Level match: the setting, the song's measured loudness and the offset
    // now added to the master volume; the deck's chip.
    bool levelMatch = true;
    bool songLoudnessKnown = false;
    double songLufs = 0.0;
    double levelMatchOffsetDb = 0.0;
    MatchIndicator matchChip;
    // The take's readouts on the proposal deck (the take desk's to the deck's).
    ProposalFeed deckFeed;
    // A take's render and sketch on the hear strip (the take desk's to the strip's).
    HearFeed hearFeed;
    // What the ruler shows of the take: its hunks, and a highlighted range
    // ((-1, -1): none; a card under the pointer lights its first hunk).
    HunkMarks hunkMarks;
    std::pair<double, double> highlight { -1.0, -1.0 };

    // The notes the last merge brought in (note keys per track name) and when.
    std::map<juce::String, std::set<juce::String>> mergedNotes;
    juce::uint32 mergedAtMs = 0;

    // The review's actions (null until the window wires it).
    TakeActions* actions = nullptr;

    // Whether the engine plays the take.
    bool takeHeard() const noexcept { return auditioningTake || listeningTake; }

    // The song on show: the take while it is heard, else `song`.
    const Song& songOnShow (const Song& song) const noexcept { return takeHeard() ? takeSong : song; }

    // The change signal: the chat, the lanes, the score and the deck follow
    // the stand. Listeners are called in the order they were added.
    int addChangeListener (std::function<void()> listener);
    void removeChangeListener (int id);
    void changed();

    // The panels' notices: each listener lives as long as its connection;
    // called in the order they were connected. Message thread.
    Connection listen (Listeners<StandNotice>::Listener listener) { return notices.add (std::move (listener)); }
    void tell (StandNotice::Kind kind) const { notices.broadcast ({ kind }); }

private:
    Listeners<StandNotice> notices;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextListenerId = 1;
};

// Whether a streamed take may be swapped in now: only on a bar line or at a
// loop wrap, so the listener never hears a change in the middle of a bar.
// Due when the playhead jumped back more than half a beat, or when the bars
// (over the take's meter map, rounded down) of the last and the current
// playhead differ.
bool liveSwapDue (const Song& take, double lastListenBeat, double playheadBeat);

//==============================================================================
// Plain operations of the review.

// Reads a take file at once, as the producer's song it is (ProducerSongs.h):
// a regular file of its folder, within the song limits, read as a song from
// the reader's defaults. False (the song untouched) for a missing, linked,
// unreadable, oversized or malformed file, one beyond the song limits, or one
// that is no song.
bool readTakeFile (const juce::File& file, Song& take);

// The take's items, one per track position in ascending order, then the
// settings item last when the song-level lines are not empty.
juce::StringArray takeItemsFor (const SongChanges& changes, const Song& song, const Song& take);

// The summary lines of a take: the moved-notes line when notes came or went,
// "<n> property changes", the song-level lines, and the verification text
// first when there is one.
juce::StringArray takeSummaryLines (const SongChanges& changes, const juce::String& verificationText);

// "[take] " and the lines joined with "  |  ", or "[take] (no changes detected)".
juce::String takeLogLine (const juce::StringArray& summaryLines);

// The position of the piano roll's track among the take's changes: its name
// among the song's tracks, else among the take's tracks past the song's
// (a layer only the take has); -1 for an empty name, a name found nowhere or
// a position the changes do not reach.
int findRollDelta (const juce::String& rollTrackName, const Song& song, const Song& take, const SongChanges& changes);

// The take's render, songs/_prop_<song>.wav, while it is this take's: not
// older than the take file, songs/_prop_<song>.json (a render an earlier
// take left behind is not heard, drawn or measured as this one). No file
// otherwise. songs/<song>.wav stays the song's own render.
juce::File currentTakeRender (const juce::File& songsFolder, const juce::String& songName);

// A project with nothing to compare a take against: no track has a note, an
// audio clip or a filled launcher slot (no tracks at all counts too).
bool projectIsEmpty (const Song& song);

// The verification badge's text of a take's verification record: empty for
// void or an empty record.
juce::String verificationText (const juce::var& verification);

// One held-back note as the agent reads it: "bass: C#4 @ b3.50" (the bar
// position 1-based through the song's meter map); empty for a key of fewer
// than two fields.
juce::String heldBackElement (const juce::String& track, const juce::String& key, const Song& song);

// The verdict's own fields spliced into the request before "song": KEEP
// gives "\"cherry\": true," when items were unchecked and "\"held_back\": [...],"
// when notes are held back; PASS gives "\"reason\": \"...\"," for a reason
// that is not blank.
juce::String keepFields (bool cherry, const std::map<juce::String, std::set<juce::String>>& heldBack, const Song& song);
juce::String passFields (const juce::String& reason);

// The activity line of an audition switch; `elapsedMs` is shown (six
// significant digits, trailing zeros dropped) only above 120 ms.
juce::String auditionLine (bool on, bool gapless, double elapsedMs);

// "[ui] level-matched: the take plays 4.5 dB down to the song's -14.0 LUFS (...)".
juce::String levelMatchLine (double offsetDb, double songLufs);

// The log line of a level-match switch ("[ui] level-matched auditions on");
// from the MATCH jewel it says so.
juce::String levelMatchSwitchLine (bool on, bool fromJewel);

// Whether the take automates its own master gain (then it is never matched).
bool takeAutomatesMasterGain (const Song& take);

// The KEEP watchdog: due when a KEEP was sent more than 120000 ms ago.
constexpr juce::uint32 keepWatchdogMs = 120000;
bool keepWatchdogDue (bool keepPending, juce::uint32 keepSentMs, juce::uint32 nowMs) noexcept;

//==============================================================================
// Passed takes: songs/.passed/<song>-<ms>.json, five kept per song.
constexpr int passedTakesKept = 5;

// Whether a song name is safe to build a file name from (no path parts).
bool isPlainSongName (const juce::String& songName);

// The song's passed takes, oldest first (natural order, case-insensitive);
// files of other songs whose names merely begin with this one are not among them.
juce::Array<juce::File> passedTakes (const juce::File& songsDir, const juce::String& songName);

// Moves the proposal into the passed folder by one rename and keeps the
// newest five; false when there was no proposal or the move failed.
bool archivePassedTake (const juce::File& songsDir, const juce::String& songName, juce::int64 nowMs);

// Moves the newest passed take back to the proposal (replacing one there) by
// one rename; false when none is held or the move failed.
bool restagePassedTake (const juce::File& songsDir, const juce::String& songName);

//==============================================================================
// The verdict record of the song's card ledger.

// The record: "t", "verdict" ("accept" 1, "reject" 2), "bpm", "key",
// "lengthBars", "cards" (one per card track found in the take, ascending by
// name, with the changes of its position), and "rack" and "ears" when a rack
// is given (ears only below 900 LUFS).
struct VerdictRack
{
    juce::var modules; // array of {title, col, rows}; void or empty: no rack
    double lufs = 999.0, peakDb = 0.0;
    int clipped = 0;
};
juce::var verdictRecord (int verdict, double nowSeconds, const Song& cardSong, const SongChanges& changes,
                         const juce::StringArray& cardTracks, const VerdictRack& rack = {});

// Appends one record as one line. A ledger past 700000 bytes is first cut to
// its newest 32 lines, written whole. False when nothing could be written.
bool appendVerdictRecord (const juce::File& ledger, const juce::var& record);
} // namespace mivodaw::studio

namespace mivodaw
{
// Notes as [start x 1000, len x 1000, pitch, vel x 100] (rounded, halves away
// from zero); more than `limit` notes are thinned to every k-th, k = ceil(count / limit).
juce::var notesToCompactVar (const std::vector<SongNote>& notes, int limit);

// The peak envelope of an audio file: one value per bucket of
// max(1, length / buckets) samples, the largest absolute sample of its first
// 65536 samples over every channel; at most `buckets` values. Empty for a
// file the guarded reader refuses.
std::vector<float> audioPeakEnvelope (const juce::File& file, int buckets);
} // namespace mivodaw
