#pragma once
// The one runner every connector job goes through (imports, exports but the
// master WAV, the plug-in rescan): one job at a time, the child started from
// an argument vector with its output drained while it runs, its completion
// seen by a non-blocking check on the 30 Hz pulse, its outcome judged by the
// file it had to produce (never by its exit code), and its report in the
// transcript and the status line. Also the window's user notice at levels 0
// and 1 (the status line); level 2 (an error card) is the window's own.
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
    juce::String stage;   // "STARTING" at start, then the import progress
    juce::String detail;
    float progress = -1.0f; // 0..1, or -1 while unknown
    std::uint32_t startedMs = 0;
    double startedAt = 0;   // wall-clock seconds
    bool watching = false;
    juce::File expectedSong;
    juce::File revealAfter;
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

    // Starts a job; false when one runs (busy text in the status line, the
    // running record untouched) or no process could be made (error card
    // "failed to start: " + title). Empty arguments are left out.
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
    // The line of a job without an expected song.
    static juce::String doneLine (const juce::String& title, const juce::String& output);

private:
    void finish();
    void say (const juce::String& status);

    base::ChildProcess& process;
    PipeDrain& drain;

    JUCE_DECLARE_NON_COPYABLE (ConnectorRunner)
};
} // namespace mivodaw
