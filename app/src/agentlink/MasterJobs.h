#pragma once
// The master check and the auto-master: tools/master_report.py judges the
// saved song against its genre target; tools/auto_master.py converges a
// master chain on a working copy. Each runs as one child process from an
// argument vector, its output drained while it runs, and is polled from the
// message thread (every 400 and 600 ms, by the pulse); a run that has not ended after 5 or 20
// minutes is killed and reported as timed out. The answer is the one JSON
// object the tool prints (read from its first "{").
//
// The auto-master's working copy lives in a folder of its own, made new and
// private for each run under ~/.cache/mivodaw, so no other user can plant a
// file or a link where the copy, the tool's render or their removal lands.
// Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include "song/Song.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
// The genre of the song's loop record ("_loop" "genre"); empty without one.
juce::String songGenre (const Song&);

juce::StringArray masterCheckArguments (const juce::File& projectRoot, const juce::String& songName, const juce::String& genre);
juce::StringArray autoMasterArguments (const juce::File& projectRoot, const juce::File& workingCopy, const juce::String& genre);

// A tool's answer: the object, or the failure's text (its "error", else its
// own error lines or last line, else its exit code: ToolOutcome.h).
struct MasterAnswer
{
    bool ok = false;
    juce::var result;
    juce::String failure;
};
MasterAnswer readMasterAnswer (const juce::String& output, int exitCode = 0);

// The texts of a collected check and auto-master.
juce::String masterCheckStatus (const juce::var& report);
juce::String masterCheckLine (const juce::var& report);
juce::String autoMasterStatus (const juce::var& answer);
juce::String masterCheckStartStatus (const juce::String& genre);
juce::String autoMasterStartStatus (const juce::String& genre);

class MasterJob
{
public:
    MasterJob (juce::uint32 pollMs, juce::uint32 limitMs) : pollMs (pollMs), limitMs (limitMs) {}
    ~MasterJob();

    const juce::uint32 pollMs, limitMs;
    base::ChildProcess process;
    PipeDrain drain;
    bool pending = false;
    juce::uint32 startedMs = 0;

    bool start (const juce::StringArray& arguments, juce::uint32 now);

    enum class Poll
    {
        idle,     // nothing pending
        running,
        done,     // `output` holds everything the tool printed
        timedOut  // killed after limitMs
    };
    Poll poll (juce::uint32 now, juce::String& output);
    void stop();

    JUCE_DECLARE_NON_COPYABLE (MasterJob)
};

// The auto-master's working copy: <private folder>/mivodaw_am_<song>.json.
struct MasterWorkCopy
{
    juce::File folder, copy;
    // Empty `copy` when the folder or the copy could not be made.
    static MasterWorkCopy stage (const juce::File& cacheRoot, const juce::File& songFile, const juce::String& songName);
    // The copy, the render beside it (".wav") and the folder go.
    void remove();
};

struct MasterJobs
{
    MasterJob check { 400, 5 * 60 * 1000 };
    MasterJob autoMaster { 600, 20 * 60 * 1000 };
    MasterWorkCopy work;
};
} // namespace mivodaw
