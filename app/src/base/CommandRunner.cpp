/*
 * Runs a program to its end and gathers its output in a CommandOutcome. A missing program is
 * caught by a path lookup before anything is spawned. One time budget then covers both reading the
 * pipe and waiting for the exit, and each way out leaves an outcome whose flags tell how far the
 * run got.
 */
#include "base/CommandRunner.h"
#include "base/ChildProcess.h"
#include "base/Env.h"
#include <unistd.h>

namespace mivodaw
{
// The framework reports a started process even when the program is missing
// (the exec fails in the child), so look the program up first.
bool programOnPath (const juce::String& program)
{
    if (program.containsChar ('/'))
        return juce::File::getCurrentWorkingDirectory().getChildFile (program).existsAsFile();

    const auto path = base::envText ("PATH", "/usr/local/bin:/usr/bin:/bin");
    for (auto& dir : juce::StringArray::fromTokens (path, ":", {}))
        if (dir.isNotEmpty())
        {
            const auto f = juce::File::getCurrentWorkingDirectory().getChildFile (dir).getChildFile (program);
            if (f.existsAsFile() && f.hasReadAccess() && ::access (f.getFullPathName().toRawUTF8(), X_OK) == 0)
                return true;
        }
    return false;
}

CommandOutcome CommandRunner::run (const juce::StringArray& argv, int waitMs, bool includeStdErr)
{
    CommandOutcome out;
    base::ChildProcess process;
    if (argv.isEmpty() || ! programOnPath (argv[0])
        || ! process.start (argv, base::ChildProcess::Output::pipe, {}, includeStdErr) || process.pid() <= 0)
        return out;

    out.started = true;
    const auto start = juce::Time::getMillisecondCounter();
    bool timedOut = false;
    out.output = process.readAll (waitMs, &timedOut); // kills the program at the deadline
    const auto spent = (int) (juce::Time::getMillisecondCounter() - start);
    // The pipe can close before the program ends, so the wait goes on with what is left of the
    // budget: with waitMs 1000 and 300 ms spent reading, 700 remain. jmax keeps an overspent
    // budget at 0.
    out.finished = ! timedOut && process.waitForExit (juce::jmax (0, waitMs - spent));
    if (out.finished)
        out.exitCode = process.exitCode();
    else
        process.kill();
    return out;
}

std::shared_ptr<CommandRunner> systemCommandRunner()
{
    static auto runner = std::make_shared<CommandRunner>();
    return runner;
}
} // namespace mivodaw
