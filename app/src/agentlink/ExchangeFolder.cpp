/*
 * Maps the project root to the paths shared with the helper processes and decides whether a
 * recorded process id still belongs to the sidecar. The pid checks take the pid file's text, not
 * the file, and reduce it to a number. They then confirm that number against the process's entries
 * under procRoot, because a pid left on disk may since have gone to another program. An answer of
 * 0 means no process qualifies.
 */
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include "base/ProjectPaths.h"
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
juce::File exchangeFolder (const juce::File& projectRoot) { return base::exchangeFolderOf (projectRoot); }

juce::String pythonExe (const juce::File& projectRoot) { return base::pythonFor (projectRoot); }

juce::File sidecarScript (const juce::File& projectRoot)
{
    return projectRoot.getChildFile ("agent/sidecar.py");
}

juce::File rootIpcFolder (const juce::File& projectRoot) { return projectRoot.getChildFile ("agent/ipc"); }
juce::File sidecarPidFile (const juce::File& projectRoot) { return rootIpcFolder (projectRoot).getChildFile ("sidecar.pid"); }
juce::File sidecarCrashLog (const juce::File& projectRoot) { return rootIpcFolder (projectRoot).getChildFile ("sidecar_crash.log"); }
juce::File candidatesFile (const juce::File& projectRoot) { return rootIpcFolder (projectRoot).getChildFile ("candidates.json"); }

int parentPidFromStat (const juce::String& statText)
{
    // "pid (comm) state ppid ...": the command name may hold blanks and
    // parentheses, so the fields are counted from its last ")".
    const int close = statText.lastIndexOfChar (')');
    if (close < 0)
        return -1;

    // Past the last ")" come the state and then the parent: "42 (a) b) S 7 1" leaves "S 7 1", so
    // fields[1] is 7. Empty tokens go first, since the text starts with a blank that would shift
    // the index.
    auto fields = juce::StringArray::fromTokens (statText.substring (close + 1), " ", {});
    fields.removeEmptyStrings();
    if (fields.size() < 2 || ! fields[1].containsOnly ("0123456789"))
        return -1;

    return fields[1].getIntValue();
}

int sidecarPidToSignal (const juce::String& pidFileText, const juce::File& script, int ownPid, const juce::File& procRoot)
{
    const auto trimmed = pidFileText.trim();
    // Nine digits at most keeps the value, up to 999999999, within an int, so the conversion below
    // cannot overflow.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return 0;

    const int pid = trimmed.getIntValue();
    if (pid < 1 || pid == ownPid)
        return 0;

    const auto procDir = procRoot.getChildFile (juce::String (pid));
    // A process that has ended has no stat file; its text loads empty, the parent reads as -1 and
    // the answer is 0.
    if (parentPidFromStat (procDir.getChildFile ("stat").loadFileAsString()) != ownPid)
        return 0;

    return processRunsScript (pid, script, procRoot) ? pid : 0;
}

bool processRunsScript (int pid, const juce::File& script, const juce::File& procRoot)
{
    // /proc files report a size of 0: read until the end.
    juce::MemoryBlock cmdline;
    const auto path = procRoot.getChildFile (juce::String (pid)).getChildFile ("cmdline");
    // When the file cannot be opened the block stays empty, so the loop below finds no argument
    // and the answer is false.
    if (const int fd = ::open (path.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC); fd >= 0)
    {
        char chunk[4096];
        for (ssize_t n; (n = ::read (fd, chunk, sizeof (chunk))) > 0;)
            cmdline.append (chunk, (size_t) n);
        ::close (fd);
    }

    const auto wanted = script.getFullPathName();
    const auto* bytes = static_cast<const char*> (cmdline.getData());
    const auto size = cmdline.getSize();

    // Arguments are separated by zero bytes. Each is compared whole, so a longer path that merely
    // contains the script's path does not match.
    for (size_t start = 0; start < size;)
    {
        size_t end = start;
        while (end < size && bytes[end] != 0)
            ++end;

        if (juce::String::fromUTF8 (bytes + start, (int) (end - start)) == wanted)
            return true;

        start = end + 1;
    }
    return false;
}

int sidecarPidIfRunning (const juce::String& pidFileText, const juce::File& script, const juce::File& procRoot)
{
    const auto trimmed = pidFileText.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 9)
        return 0;

    const int pid = trimmed.getIntValue();
    return pid > 0 && processRunsScript (pid, script, procRoot) ? pid : 0;
}
} // namespace mivodaw
