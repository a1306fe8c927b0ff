#pragma once
// The song's history as plain values: the git rows of one song (or of every
// song), newest first, and the history tool's rows that replace them when
// the tool finishes. Reading, filtering and the checks that keep a version
// the user picks inside the project are plain functions; the load runs git
// off the message thread and keeps only the newest result.
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mivodaw::takes
{
// A note of a strip: [start, pitch, length] as the tool writes it.
struct HistoryNote
{
    float start = 0.0f;
    float length = 0.0f;
    int pitch = 0;
};

// The notes and density grids of the strips of one load, kept together: a
// strip names its runs in here, so that reading a load grows a few arrays
// instead of allocating several small ones per strip, and copies of rows
// share them. Filled while the load is read, unchanged after.
struct HistoryStripPool
{
    std::vector<HistoryNote> notes;
    std::string gridText; // the grid rows' UTF-8 texts, one after another
    struct Span
    {
        std::size_t first = 0, size = 0;
    };
    std::vector<Span> gridRows; // where each grid row lies in gridText
};

// A strip's notes: a run of a pool.
class HistoryNoteList
{
public:
    HistoryNoteList() = default;
    HistoryNoteList (std::vector<HistoryNote> notes); // in a pool of their own
    HistoryNoteList (std::shared_ptr<const HistoryStripPool> p, std::size_t firstNote, std::size_t noteCount)
        : pool (std::move (p)), first (firstNote), count (noteCount) {}

    const HistoryNote* begin() const noexcept { return count == 0 ? nullptr : pool->notes.data() + first; }
    const HistoryNote* end() const noexcept { return begin() + count; }
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    const HistoryNote& operator[] (std::size_t i) const noexcept { return begin()[i]; }

private:
    std::shared_ptr<const HistoryStripPool> pool;
    std::size_t first = 0, count = 0;
};

// A strip's density grid: rows of cells, one character a cell, as runs of a
// pool's text.
class HistoryGrid
{
public:
    HistoryGrid() = default;
    HistoryGrid (const juce::StringArray& rows); // in a pool of their own
    HistoryGrid (std::shared_ptr<const HistoryStripPool> p, std::size_t firstRow, std::size_t rowCount)
        : pool (std::move (p)), first (firstRow), count (rowCount) {}

    int size() const noexcept { return (int) count; }
    // A row's UTF-8 text.
    std::string_view operator[] (int row) const noexcept
    {
        const auto& span = pool->gridRows[first + (std::size_t) row];
        return { pool->gridText.data() + span.first, span.size };
    }
    juce::StringArray texts() const;

private:
    std::shared_ptr<const HistoryStripPool> pool;
    std::size_t first = 0, count = 0;
};

// One lane strip of a version: what it added and removed there.
struct HistoryRow
{
    juce::String name;
    bool pr = false;
    HistoryGrid grid;
    HistoryNoteList addedNotes, removedNotes;
};

// One version of the song: a commit, or a journal snapshot ("journal...").
struct HistoryStats
{
    juce::String sha, age, subject;
    juce::String song; // the song an "accept proposal on <song>:" subject names
    juce::String path; // the version's file under the root; empty: songs/<song>.json
    int kind = 2;      // 0 accept, 1 and 2 other commits, 3 rejected take, 4 revision
    int added = 0, removed = 0;
    juce::StringArray touched;
    bool hasStats = false; // a row of the history tool
    juce::int64 epoch = 0;
    float beats = 0.0f;
    int mass = 0;
    std::vector<HistoryRow> strips;
};

// The git arguments of a load: at most 300 commits, one line each
// ("<sha>|<unix time>|<age>|<subject>"), of the songs folder or one song.
juce::StringArray historyGitArgs (const juce::String& songName, bool allSongs);

struct HistoryLog
{
    std::vector<HistoryStats> rows;
    int accepts = 0;
    juce::StringArray songs; // distinct songs the accepts name, in order met
    juce::String summary;    // "<n> commits - <a> accepts - <s> songs - the whole DAW so far"
};

// Reads git's lines; a line without its three "|" is skipped. A subject may
// itself hold "|".
HistoryLog parseHistoryLog (const juce::String& gitText, const juce::String& songName);

// The status line of a load that found nothing (git missing, failing or
// listing nothing).
juce::String emptyHistoryStatus (const juce::String& songName);

// The history tool's command line.
juce::StringArray historyToolArgs (const juce::String& pythonExe, const juce::File& projectRoot,
                                   const juce::String& songName);

// Reads the tool's output, one JSON object a line; other lines are skipped,
// and so are note arrays shorter than three. Missing keys give defaults.
std::vector<HistoryStats> parseHistoryTool (const juce::String& toolText);

// Whether a row passes the lane filter (empty: every row).
bool passesLaneFilter (const HistoryStats& row, const juce::String& laneFilter);
// A row of the timeline: from the tool, not a rejected take or revision,
// passing the lane filter.
bool isStatRow (const HistoryStats& row, const juce::String& laneFilter);

// A version the user picks names a commit (4 to 40 hexadecimal digits) or a
// journal snapshot inside the root; its file lies under <root>/songs. The
// file to read relative to the root, or empty when either is refused, so
// that no picked text becomes a git option or reads a file elsewhere.
bool isReadableHistorySha (const juce::File& projectRoot, const juce::String& sha);
juce::String historyVersionPath (const juce::File& projectRoot, const juce::String& path, const juce::String& songName);
juce::String unreadableVersionStatus (const juce::String& sha);

// Whether a version may be staged on canvas now: empty when it may, else the
// status line. A real take on the stand, a running request or a streaming
// take would land over the staged version, so each refuses; hopping from one
// version to another is allowed.
struct PreviewGate
{
    bool takePending = false;  // a take is on the stand
    bool previewOn = false;    // ... and it is a staged version
    bool runActive = false;    // the producer is working on a request
    bool takeStreaming = false;
};
juce::String previewRefusal (const PreviewGate&);
juce::String previewStatus (const juce::String& sha);
juce::String previewLogLine (const juce::String& sha);
juce::String backToNowStatus (const juce::String& songName);

// Local day numbers and day labels of the list's headers, from a given
// clock and time zone (the offset in seconds east of UTC at an instant).
struct HistoryClock
{
    std::function<juce::int64()> nowMs;                       // wall clock, ms since 1970
    std::function<int (juce::int64 seconds)> utcOffsetAt;     // local offset at that instant
    static HistoryClock system();
};
juce::int64 localDayNumber (const HistoryClock&, juce::int64 seconds);
// "TODAY", "YESTERDAY", else "MAR 4" (local month and day, no leading zero).
juce::String dayLabel (const HistoryClock&, juce::int64 seconds);
// The same from local day numbers (today -1: no today).
juce::String dayLabel (juce::int64 localDay, juce::int64 today);

// localDayNumber for many instants with few questions to the time zone (a
// lookup in the system's zone costs more than the rest of a row). An offset
// found at an instant is taken for the half day either side of it when the
// zone gives the same offset at both ends, as no zone changes its offset
// twice within half a day; where an end differs, the instant of the change
// is found by halving, so rows on either side of it still get their own.
class LocalDays
{
public:
    explicit LocalDays (const HistoryClock& c) : clock (c) {}
    int offsetAt (juce::int64 seconds);
    juce::int64 dayNumber (juce::int64 seconds) { return (seconds + offsetAt (seconds)) / 86400; }
    int lookups = 0; // questions asked of the zone (tests)

private:
    int lookUp (juce::int64 seconds);
    const HistoryClock& clock;
    juce::int64 from = 1, to = 0; // where `offset` holds, both ends included
    int offset = 0;
};

// The load: git on a background job per load, the result posted back and
// applied only while it belongs to the newest load and its owner lives.
// `launch` runs a job off the message thread and `post` brings a call back
// to it; both are replaceable so that tests run them by hand.
class HistoryLoader
{
public:
    using GitRunner = std::function<juce::String (const juce::StringArray& args)>;
    using Job = std::function<void()>;

    HistoryLoader();
    ~HistoryLoader();

    GitRunner runGit;
    std::function<void (Job)> launch; // default: a detached thread
    std::function<void (Job)> post;   // default: the message thread's queue

    // Starts a load; `apply` gets the git text on the message thread unless
    // a newer load started meanwhile or this loader is gone.
    void load (const juce::StringArray& gitArgs, std::function<void (const juce::String&)> apply);
    int generation() const noexcept { return loads; }

private:
    int loads = 0;
    std::shared_ptr<int> alive;
    JUCE_DECLARE_NON_COPYABLE (HistoryLoader)
};

// The history tool as a child process read in small polls: its output is
// capped (rows read so far kept), and the run is tagged with the song and
// scope it was started for, so a result for another view is dropped.
class HistoryToolJob
{
public:
    static constexpr int maxOutputBytes = 4 << 20;
    static constexpr int pollBytes = 16384;

    bool start (const juce::StringArray& argv, const juce::String& songName, bool allSongs);
    bool running() const noexcept { return isRunning; }

    // One poll: reads what is there (at most pollBytes, waiting at most
    // waitMs). True once the tool has ended; its rows are then in `rows`.
    bool poll (int waitMs = 0);

    // The rows belong to the view shown: the same song in the this-song view.
    bool appliesTo (const juce::String& songName, bool allSongs, bool panelShown) const;

    std::vector<HistoryStats> rows;
    bool truncated = false;
    juce::String startedFor;
    bool startedAllSongs = false;

private:
    void append (const char* data, int n);
    void finish();

    base::ChildProcess process;
    juce::MemoryBlock out;
    bool isRunning = false;
};
} // namespace mivodaw::takes
