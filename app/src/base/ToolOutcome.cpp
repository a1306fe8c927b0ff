/*
 * Judges a tool job from both sides of its run. Before the start, missingToolReason checks the
 * program and a Python script against the disk; after it, toolFailureReason boils the output down
 * to one line, trying the helpers for error lines and last line before the exit code. outputStamp
 * is taken by the caller before and after the run and compared. No state is kept between calls.
 */
#include "base/ToolOutcome.h"
#include "base/CommandRunner.h"
#include <limits>
#include <unistd.h>

namespace mivodaw::base
{
namespace
{
bool isExecutableFile (const juce::File& f)
{
    return f.existsAsFile() && ::access (f.getFullPathName().toRawUTF8(), X_OK) == 0;
}

// A path as the user knows it: from the project's own folders on ("tools/x.py",
// "app/build/..."), the whole path for anything else.
juce::String shownPath (const juce::String& path)
{
    // "/home/u/p/tools/x.py" becomes "tools/x.py": the last match counts, so an outer folder also
    // called tools is not shown, and at + 1 drops the leading slash.
    for (const char* folder : { "/tools/", "/app/build/" })
        if (const int at = path.lastIndexOf (folder); at >= 0)
            return path.substring (at + 1);
    return path;
}

bool isInterpreter (const juce::String& program)
{
    return juce::File::createFileWithoutCheckingPath (program).getFileName().startsWith ("python");
}
} // namespace

juce::String missingToolReason (const juce::StringArray& argsIn)
{
    juce::StringArray args (argsIn);
    // Empty arguments go first, so that args[0] is the program and args[1] the script in the
    // checks below.
    args.removeEmptyStrings (false);
    if (args.isEmpty())
        return {};

    const auto& program = args[0];
    if (program.containsChar ('/'))
    {
        // A relative path is looked up from the current working directory; getChildFile takes an
        // absolute one as it is.
        if (! isExecutableFile (juce::File::getCurrentWorkingDirectory().getChildFile (program)))
            return juce::File::createFileWithoutCheckingPath (program).getFileName() == "kestrun"
                       ? "needs the renderer (" + shownPath (program) + "), which is not built here"
                       : "needs " + shownPath (program) + ", which is not here";
    }
    else if (! programOnPath (program))
    {
        return "needs " + program + ", which is not installed";
    }

    // Only a script directly after the interpreter is checked: with "python3 -m x" the second
    // argument does not end in .py and passes.
    if (isInterpreter (program) && args.size() > 1 && args[1].endsWith (".py")
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (args[1]).existsAsFile())
        return "needs " + shownPath (args[1]) + ", which this build does not ship";
    return {};
}

juce::String toolErrorLines (const juce::String& output, int pieceChars)
{
    static const char* words[] = { "error", "killed", "out of memory", "traceback", "no such file" };
    juce::StringArray pieces;
    for (auto& line : juce::StringArray::fromLines (output))
        for (auto* w : words)
            if (line.containsIgnoreCase (w))
            {
                // One matching word is enough, and the break keeps a line such as "Error: no such
                // file" from being added twice.
                pieces.add (line.trim().substring (0, pieceChars));
                break;
            }
    return pieces.joinIntoString (" | ");
}

juce::String toolLastLine (const juce::String& output, int chars)
{
    return output.fromLastOccurrenceOf ("\n", false, false).trim().substring (0, chars);
}

juce::String toolFailureReason (int exitCode, const juce::String& outputIn, const juce::String& program)
{
    // Trimming comes first because toolLastLine takes what follows the last newline, which is
    // empty when the output ends in one.
    const auto output = outputIn.trim();
    if (const auto errors = toolErrorLines (output); errors.isNotEmpty())
        return errors;
    // An overlong last line keeps its end, where a tool says what went wrong.
    if (const auto last = toolLastLine (output, std::numeric_limits<int>::max()); last.length() > 140)
        return "..." + last.getLastCharacters (137);
    else if (last.isNotEmpty())
        return last;
    if (exitCode == 127)
        return juce::File::createFileWithoutCheckingPath (program).getFileName() + " could not be run";
    return "it exited with code " + juce::String (exitCode) + " and said nothing";
}

juce::int64 outputStamp (const juce::File& f)
{
    if (f.existsAsFile())
        return f.getLastModificationTime().toMilliseconds();
    juce::int64 newest = 0;
    if (f.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (f, false, "*", juce::File::findFiles))
            newest = std::max (newest, entry.getModificationTime().toMilliseconds());
    return newest;
}

} // namespace mivodaw::base
