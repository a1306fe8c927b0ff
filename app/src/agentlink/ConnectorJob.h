#pragma once
// The one runner every connector job goes through (imports, exports but the
// master WAV, the plug-in rescan): one job at a time, the child started from
// an argument vector with its output drained while it runs, its completion
// seen by a non-blocking check on the 30 Hz pulse, and its report in the
// transcript and the status line. A job whose tool is not there is refused
// before it starts, with the tool named; a job ends in "done" (or opens its
// song) only when its tool exited 0 and what it promised is there, written
// while it ran; any other end is one line with the reason, and the status
// line says the same. Also the window's user notice at levels 0 and 1 (the
// status line); level 2 (an error card) is the window's own.
// Message thread, but the drain thread that collects the output.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <functional>

namespace mivodaw
{
// The single job record of a window.
struct ConnectorJob
{
    bool running = false;
    bool reloadPluginsAfter = false;
    juce::String title;
    juce::String what;    // the job's kind in words ("MusicXML export"), for its refusal
    juce::String program; // args[0]
    juce::String stage;   // "STARTING" at start, then the import progress
    juce::String detail;
    float progress = -1.0f; // 0..1, or -1 while unknown
    std::uint32_t startedMs = 0;
    double startedAt = 0;   // wall-clock seconds
    bool watching = false;
    juce::File expectedSong;
    juce::File revealAfter;
    juce::File promised;         // the file or folder the job must write (none: the exit code alone)
    juce::int64 promisedStamp = 0; // its stamp when the job started (ToolOutcome.h)
    juce::File scratch;          // a copy the job reads (a file or folder), deleted when it ends
    bool joinIntoSong = false;
};

// The status-line text of a notice below the error level: "! " + text at
// level 1, the text alone at 0 and below.
juce::String noticeStatusText (int level, const juce::String& text);

class ConnectorRunner
{
public:
    static constexpr int errorPieceChars = 120;
    static constexpr int lastLineChars = 140;
    static const char* busyText;   // "a connector job is already running - wait for it"
    static const char* oomText;    // what a cut-off progress bar with no error text means

    // What the runner needs of the window; each may be empty and is then skipped.
    struct Hooks
    {
        std::function<void (const juce::String&)> logLine;
        std::function<void (const juce::String&)> showStatus;
        std::function<void (int level, const juce::String&)> notify;
        std::function<void()> rescanSongs;
        std::function<bool()> openSongHasTracks;           // a song is open and holds a track
        std::function<void (const juce::File&)> openSong;
        std::function<void (const juce::File&)> joinSong;
        std::function<void (const juce::String& output)> importReport;
        std::function<bool (const juce::File&)> reveal;     // shows the file's folder
        std::function<void()> reloadPlugins;                // after a rescan: the plug-in list and the rail's lists
    };

    ConnectorRunner (base::ChildProcess& process, PipeDrain& drain);

    ConnectorJob job;
    Hooks hooks;
    std::function<std::uint32_t()> nowMs;
    std::function<double()> wallSeconds;

    struct JobRequest
    {
        juce::StringArray args;
        juce::String title;
        juce::String what;        // empty: the title
        juce::File expectedSong;  // an import's new song
        juce::File revealAfter;
        juce::File promised;      // an export's file or folder, the scan's plug-in list
        juce::File scratch;
        bool reloadPluginsAfter = false;
    };

    // Starts a job; false when one runs (busy text in the status line, the
    // running record untouched), when its tool is not there (one line naming
    // it, in the transcript and the status line), or when no process could
    // be made (error card "failed to start: " + title). Empty arguments are
    // left out. A refused job's scratch copy is deleted.
    bool start (const JobRequest&);
    // The same, with the file to reveal as the promised output.
    bool start (const juce::StringArray& args, const juce::String& title, const juce::File& expectedSong,
                const juce::File& revealAfter, bool reloadPluginsAfter);

    // The completion step of every pulse tick: once the child has ended, the
    // output is taken and the job judged and reported.
    void poll();

    // The drained output so far (its last `maxChars` characters), read under
    // the drain's lock while the job runs.
    juce::String outputTail (int maxChars) const;

    // Judging a finished job's output (trimmed).
    static juce::String lastLineOf (const juce::String& output);
    static juce::String errorTextOf (const juce::String& output);
    // The line of a job that produced no song.
    static juce::String noSongLine (const juce::String& title, const juce::String& output);
    // The line of a job without an expected song that kept its promise.
    static juce::String doneLine (const juce::String& title, const juce::String& output);
    // The line of a job that did not: its exit code and reason, or the
    // promised file it did not write.
    static juce::String failedLine (const juce::String& title, int exitCode, const juce::String& output,
                                    const juce::String& program, const juce::File& promised);

private:
    void finish();
    void say (const juce::String& status);
    // One line in the transcript; the status line shows it without "ERROR: ".
    void fail (const juce::String& line);

    base::ChildProcess& process;
    PipeDrain& drain;

    JUCE_DECLARE_NON_COPYABLE (ConnectorRunner)
};
} // namespace mivodaw
