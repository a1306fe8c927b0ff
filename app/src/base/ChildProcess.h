#pragma once
// One child process of the program, started from an argument vector (never a
// shell): empty arguments are dropped, the program is looked up on the
// search path (posix_spawnp), and the child inherits no descriptor of ours
// but its standard streams. Its output (standard output and error together)
// goes to the null device, a pipe we read, or a file (truncated or
// appended). Reads return what is there within a wait. It knows its pid and
// can be asked to end (SIGTERM) or killed (SIGKILL); only this child is ever
// signalled. A program that cannot be executed counts as started and ended
// at once (exit code 127). Not thread-safe: one owner (a drain thread may
// read while the owner only asks isRunning).
#include <juce_core/juce_core.h>
#include <atomic>
#include <sys/types.h>

namespace mivodaw::base
{
class ChildProcess
{
public:
    enum class Output
    {
        nullDevice,
        pipe,
        fileTruncated,
        fileAppended
    };

    ChildProcess() = default;
    // Kills a child that still runs and reaps it.
    ~ChildProcess();

    // Starts the program; false only when no process could be made at all
    // (an empty vector, no memory, a file that cannot be opened). Starting
    // again kills and reaps the child before.
    // `withStdErr` false sends standard error to the null device.
    bool start (const juce::StringArray& argv, Output output = Output::pipe, const juce::File& outputFile = {},
                bool withStdErr = true);

    // Variables ("NAME=value") the next start gives the child on top of (or
    // in place of) the program's own environment.
    juce::StringArray environment;
    // The next start hands empty arguments on as they are (a tool whose
    // option takes a value that may be empty).
    bool keepEmptyArguments = false;

    pid_t pid() const noexcept { return childPid; }
    bool isRunning();
    // The exit code once ended (128 + signal for a signalled child), else -1.
    int exitCode();

    // Reads what the pipe holds, waiting at most waitMs for the first byte.
    // Answers the bytes read, 0 when none came in time, -1 once the pipe is
    // closed (the child and its children have let go of it).
    int readAvailable (void* buffer, int size, int waitMs);

    // Reads until the pipe closes or the wait ends; kills the child then
    // when it still runs (and says so in `timedOut`).
    juce::String readAll (int waitMs, bool* timedOut = nullptr);

    bool waitForExit (int timeoutMs);
    void terminate(); // SIGTERM
    void kill();      // SIGKILL, then reaped

    // The next start puts the child at the head of a process group of its
    // own, so that it and whatever it starts can be ended together by the
    // group's id (and nothing else that happens to share a name or a path).
    bool ownGroup = false;
    // Ends that group: SIGTERM, then SIGKILL to whatever is left after
    // `graceMs`; the child is reaped. Nothing when no group was started.
    void endGroup (int graceMs = 2000);
    // Lets a child that still runs go on by itself: it is no longer
    // signalled, waited for or read (its pipe closes; a child writing to a
    // file is not disturbed).
    void release();

private:
    void reap (bool block);
    void closePipe();

    pid_t childPid = -1;
    pid_t groupId = -1;
    int pipeFd = -1;
    std::atomic<int> status { -1 };
    bool ended = true;

    JUCE_DECLARE_NON_COPYABLE (ChildProcess)
};
} // namespace mivodaw::base
