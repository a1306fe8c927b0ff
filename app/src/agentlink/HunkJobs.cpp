/*
 * Runs a Python tool as a child process, collects its output and picks one JSON object out of it.
 * A job goes through start, polling until the process has ended, and finish, whose text
 * hunkToolAnswer can then search for a marker.
 */
#include "agentlink/HunkJobs.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/PrivateFiles.h"
#include "agentlink/ToolJson.h"
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw
{
juce::File hunkToolTempFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw/tmp");
    if (makePrivateFolder (folder).failed())
        return {};

    // A folder that is a link, or someone else's, is not private whatever its mode.
    struct stat st {};
    const auto path = folder.getFullPathName().toStdString();
    // lstat examines the path itself and does not follow a link, so a link that points to a folder
    // fails S_ISDIR.
    if (::lstat (path.c_str(), &st) != 0 || ! S_ISDIR (st.st_mode) || st.st_uid != ::getuid())
        return {};
    if ((st.st_mode & 0077) != 0 && ::chmod (path.c_str(), 0700) != 0)
        return {};
    return folder;
}

juce::var hunkToolAnswer (const juce::String& output, const juce::String& marker)
{
    // With the marker "R:", an output line "R: {"n":1}" yields the object {"n":1}; later lines are
    // not looked at.
    const int at = output.indexOf (marker);
    if (at < 0)
        return {};
    const auto line = output.substring (at + marker.length()).upToFirstOccurrenceOf ("\n", false, false).trim();
    juce::Result result = juce::Result::ok();
    auto value = base::parseJson (line, toolJsonLimits(), result);
    return result.wasOk() && isJsonObject (value) && ! value.isArray() ? value : juce::var();
}

HunkToolJob::~HunkToolJob()
{
    process.kill();
    drain.release (2000);
}

bool HunkToolJob::start (const juce::File& root, const juce::StringArray& args)
{
    // The drain may still serve an earlier run, so its thread is stopped before a new process is
    // attached.
    drain.stopThread (2000);
    juce::StringArray argv { pythonExe (root), root.getChildFile ("tools/hunk_residual.py").getFullPathName() };
    argv.addArray (args);
    if (! process.start (argv))
        return false;
    drain.attach (process);
    running = true;
    return true;
}

juce::String HunkToolJob::finish()
{
    running = false;
    auto output = drain.takeText (2000);
    // Appended after the drained text, so that what was still left in the pipe keeps its place at
    // the end.
    output += process.readAll (500);
    return output;
}
} // namespace mivodaw
