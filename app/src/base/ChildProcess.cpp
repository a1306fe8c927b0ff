/*
 * Runs one child program at a time, with its output going to a pipe, a file or the null device.
 * Starting again or destroying the object kills a child that is still running, unless release has
 * let go of it. The exit status is collected in reap, which the state queries, the waits and the
 * kills go through, and its ended flag keeps a finished process id from being signalled or waited
 * for again.
 */
#include "base/ChildProcess.h"
#include "base/BrokenPipes.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <vector>

extern char** environ;

namespace mivodaw::base
{
namespace
{
// The program's environment with the given "NAME=value" entries put in
// (replacing a variable of the same name). The texts must outlive the result.
std::vector<char*> environmentWith (const juce::StringArray& extra)
{
    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    {
        bool replaced = false;
        // The compared name includes the equals sign, so an entry for PATH= does not displace
        // PATHEXT=.
        for (auto& v : extra)
            if (const auto name = v.upToFirstOccurrenceOf ("=", true, false); std::strncmp (*e, name.toRawUTF8(), name.getNumBytesAsUTF8()) == 0)
                replaced = true;
        if (! replaced)
            envp.push_back (*e);
    }
    for (auto& v : extra)
        envp.push_back (const_cast<char*> (v.toRawUTF8()));
    envp.push_back (nullptr);
    return envp;
}
} // namespace

ChildProcess::~ChildProcess()
{
    kill();
    closePipe();
}

void ChildProcess::closePipe()
{
    if (pipeFd >= 0)
        ::close (pipeFd);
    pipeFd = -1;
}

bool ChildProcess::start (const juce::StringArray& argvIn, Output output, const juce::File& outputFile, bool withStdErr)
{
    kill();
    closePipe();
    status = -1;
    childPid = -1;

    juce::StringArray args;
    for (auto& a : argvIn)
        if (a.isNotEmpty() || keepEmptyArguments)
            args.add (a);
    if (args.isEmpty() || args[0].isEmpty())
        return false;

    int outFd = -1, readFd = -1;
    if (output == Output::pipe)
    {
        int fds[2];
        // Close-on-exec keeps children started elsewhere from inheriting the write end, which
        // would hold back the end of file.
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return false;
        readFd = fds[0];
        outFd = fds[1];
    }
    else
    {
        const int flags = O_WRONLY | O_CLOEXEC | O_CREAT
                          | (output == Output::fileAppended ? O_APPEND : output == Output::fileTruncated ? O_TRUNC : 0);
        const auto path = output == Output::nullDevice ? juce::String ("/dev/null") : outputFile.getFullPathName();
        outFd = ::open (path.toRawUTF8(), output == Output::nullDevice ? (O_WRONLY | O_CLOEXEC) : flags, 0644);
        if (outFd < 0)
            return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, outFd, 1);
    if (withStdErr)
        posix_spawn_file_actions_adddup2 (&actions, outFd, 2);
    else
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    // Has to come after the dup2 actions, which still need outFd; it leaves the child with only
    // its three standard streams.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore has to stay unchanged until the
    // spawn call returns.
    for (auto& a : args)
        argv.push_back (const_cast<char*> (a.toRawUTF8()));
    argv.push_back (nullptr);

    const auto envp = environmentWith (environment);

    pid_t pid = -1;
    ChildSignalDefaults signals;
    // True only when the attribute was really set, so endGroup never signals a group that was not
    // created.
    const bool grouped = ownGroup && signals.ownProcessGroup();
    const int rc = ::posix_spawnp (&pid, argv[0], &actions, signals.get(), argv.data(), const_cast<char* const*> (envp.data()));
    // The parent's copy of the output descriptor goes as well: while a write end is open here, the
    // reader would not see the end of file.
    posix_spawn_file_actions_destroy (&actions);
    ::close (outFd);

    if (rc != 0)
    {
        // Nothing could be executed: started and ended at once.
        if (readFd >= 0)
            ::close (readFd);
        childPid = -1;
        ended = true;
        // 127 is what shells report for a command not found. Callers learn of the failure from
        // exitCode, as start still returns true.
        status = 127;
        return true;
    }

    childPid = pid;
    groupId = grouped ? pid : -1;
    pipeFd = readFd;
    ended = false;
    return true;
}

void ChildProcess::reap (bool block)
{
    if (ended || childPid <= 0)
        return;

    int st = 0;
    const auto r = ::waitpid (childPid, &st, block ? 0 : WNOHANG);
    if (r == childPid)
    {
        ended = true;
        // Death by signal follows the shell convention: SIGKILL (9) gives 137, SIGTERM (15) gives
        // 143.
        status = WIFEXITED (st) ? WEXITSTATUS (st) : WIFSIGNALED (st) ? 128 + WTERMSIG (st) : 1;
    }
    else if (r < 0 && errno == ECHILD)
    {
        // The child was already collected elsewhere, so its exit code is unknown and status keeps
        // the -1 from start.
        ended = true;
    }
}

bool ChildProcess::isRunning()
{
    reap (false);
    return ! ended;
}

int ChildProcess::exitCode()
{
    reap (false);
    return ended ? status.load() : -1;
}

// Returns the number of bytes read, 0 when nothing came within the wait, and -1 once the pipe is
// closed or has failed.
int ChildProcess::readAvailable (void* buffer, int size, int waitMs)
{
    if (pipeFd < 0)
        return -1;

    pollfd p { pipeFd, POLLIN, 0 };
    const int ready = ::poll (&p, 1, juce::jmax (0, waitMs));
    if (ready <= 0)
        return 0;

    const auto n = ::read (pipeFd, buffer, (size_t) size);
    if (n > 0)
        return (int) n;
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return 0;
    closePipe();
    return -1;
}

// Collects output until the pipe ends or the time is up; in the second case the child is killed
// and the output so far is returned.
juce::String ChildProcess::readAll (int waitMs, bool* timedOut)
{
    if (timedOut != nullptr)
        *timedOut = false;
    juce::MemoryOutputStream out;
    char buffer[16384];
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
        {
            // Asked before the kill, after which isRunning would be false.
            if (timedOut != nullptr)
                *timedOut = isRunning();
            kill();
            break;
        }
        const int n = readAvailable (buffer, (int) sizeof (buffer), (int) juce::jmin<juce::uint32> (100, deadline - now));
        // The pipe can end before the process does, so the child may still be running on return.
        if (n < 0)
            break;
        out.write (buffer, (size_t) n);
    }
    return out.toUTF8();
}

bool ChildProcess::waitForExit (int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}

void ChildProcess::terminate()
{
    // isRunning collects a finished child first, so the signal cannot reach another process that
    // was given the same id.
    if (isRunning())
        ::kill (childPid, SIGTERM);
}

void ChildProcess::endGroup (int graceMs)
{
    if (groupId <= 0)
        return;
    const pid_t group = groupId;
    // Cleared before signalling, so a second call does nothing.
    groupId = -1;
    if (::kill (-group, SIGTERM) != 0)
    {
        reap (false);
        return; // nothing of it is left
    }
    // Collecting the leader matters for the loop below, because a zombie would keep the group in
    // existence. Each of the two waits has its own limit, so a grace of 500 ms can take about 1000
    // ms.
    waitForExit (graceMs);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, graceMs);
    // Signal 0 delivers nothing and only tests whether the group still has members.
    while (::kill (-group, 0) == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    ::kill (-group, SIGKILL);
    kill();
}

void ChildProcess::release()
{
    closePipe();
    childPid = -1;
    groupId = -1;
    // Marks the child as finished for this object, so the destructor's kill leaves the process
    // running.
    ended = true;
    status = -1;
}

void ChildProcess::kill()
{
    if (isRunning())
    {
        ::kill (childPid, SIGKILL);
        // Blocking is acceptable here because SIGKILL cannot be caught or ignored.
        reap (true);
    }
}
} // namespace mivodaw::base
