/*
 * Hands a file or folder to the desktop's viewer. Opening and revealing first pick a target, then
 * pass its command to the launch step; with no step set, a real process is spawned and a detached
 * thread waits for it. The calls that answer text turn a failure into a reason, worked out
 * afterwards from the disk and the search path.
 */
#include "base/FileOpener.h"
#include "base/BrokenPipes.h"
#include "base/CommandRunner.h"
#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace mivodaw::base
{
FileOpener::FileOpener (Launch l) : launch (std::move (l)) {}

void FileOpener::setLaunch (Launch l)
{
    const juce::ScopedLock sl (lock);
    launch = std::move (l);
}

juce::StringArray FileOpener::commandFor (const juce::File& file)
{
    return { "xdg-open", file.getFullPathName() };
}

bool FileOpener::start (const juce::File& target)
{
    // The step is copied under the lock but called outside it, so a slow launch never holds up
    // setLaunch on another thread.
    Launch l;
    {
        const juce::ScopedLock sl (lock);
        l = launch;
    }
    const auto argv = commandFor (target);
    return l ? l (argv) : launchDetached (argv);
}

bool FileOpener::open (const juce::File& file)
{
    if (! file.exists())
        return false;

    // A viewer may "open" an executable by running it: show its folder instead.
    if (file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
        return start (file.getParentDirectory());

    return start (file);
}

bool FileOpener::reveal (const juce::File& file)
{
    if (file.isDirectory())
        return start (file);

    const auto folder = file.getParentDirectory();
    return folder.isDirectory() && start (folder);
}

juce::String FileOpener::whyNot (const juce::File& file)
{
    if (! file.exists())
        return file.getFullPathName() + " is not there";
    if (! programOnPath (commandFor (file)[0]))
        return "no file viewer (xdg-open) is installed - the path is " + file.getFullPathName();
    return "the file viewer did not start for " + file.getFullPathName();
}

juce::String FileOpener::openOrSay (const juce::File& file) { return open (file) ? juce::String() : whyNot (file); }

juce::String FileOpener::revealOrSay (const juce::File& file)
{
    // A file is revealed through its folder, so the reason is sought for the folder: if /a is
    // missing, revealing /a/b.txt answers that /a is not there.
    return reveal (file) ? juce::String() : whyNot (file.isDirectory() ? file : file.getParentDirectory());
}

FileOpener& fileOpener()
{
    static FileOpener opener;
    return opener;
}

bool launchDetached (const juce::StringArray& argv)
{
    if (argv.isEmpty() || argv[0].isEmpty())
        return false;

    std::vector<std::string> args;
    for (const auto& a : argv)
        args.push_back (a.toStdString());

    // These pointers lead into the strings of args, so args must be complete before this loop and
    // stay untouched until the spawn returns. The closing null marks the end of the vector.
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back (a.data());
    raw.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const ChildSignalDefaults signals;
    // posix_spawnp returns the error number itself, 0 for success; pid is meaningful only then.
    const int rc = posix_spawnp (&pid, raw[0], &actions, signals.get(), raw.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (rc != 0)
        return false;

    // Reaped in the background so no zombie is left behind.
    std::thread ([pid] { int status = 0; ::waitpid (pid, &status, 0); }).detach();
    return true;
}
} // namespace mivodaw::base
