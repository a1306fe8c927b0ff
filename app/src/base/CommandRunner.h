#pragma once
// The one seam through which services run an outside program to its end
// (pactl, busctl, git): tests substitute a fake that answers from a table.
// Processes that live on (the sidecar, tool jobs) are base::ChildProcess.
#include <juce_core/juce_core.h>
#include <memory>

namespace mivodaw
{
struct CommandOutcome
{
    bool started = false;   // false: the program could not be started
    juce::String output;    // everything read from its pipe
    bool finished = false;  // it ended within the wait
    int exitCode = -1;      // valid when finished
};

class CommandRunner
{
public:
    virtual ~CommandRunner() = default;

    // Starts argv[0] with the rest as arguments (no shell), reads its
    // standard output (and standard error when asked) while waiting for it to
    // end, all within waitMs overall; a program still running then is
    // killed. Blocks the caller.
    virtual CommandOutcome run (const juce::StringArray& argv, int waitMs, bool includeStdErr);
};

// The runner that starts real processes.
std::shared_ptr<CommandRunner> systemCommandRunner();

// Whether a program can be run: a path (relative to the working folder) that
// is a file, or a name found as an executable file on PATH.
bool programOnPath (const juce::String& program);
} // namespace mivodaw
