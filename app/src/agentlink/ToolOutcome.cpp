#include "agentlink/ToolOutcome.h"
#include "agentlink/ConnectorJob.h"
#include "base/CommandRunner.h"
#include <unistd.h>

namespace mivodaw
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
    args.removeEmptyStrings (false);
    if (args.isEmpty())
        return {};

    const auto& program = args[0];
    if (program.containsChar ('/'))
    {
        if (! isExecutableFile (juce::File::getCurrentWorkingDirectory().getChildFile (program)))
            return juce::File::createFileWithoutCheckingPath (program).getFileName() == "kestrun"
                       ? "needs the renderer (" + shownPath (program) + "), which is not built here"
                       : "needs " + shownPath (program) + ", which is not here";
    }
    else if (! programOnPath (program))
    {
        return "needs " + program + ", which is not installed";
    }

    if (isInterpreter (program) && args.size() > 1 && args[1].endsWith (".py")
        && ! juce::File::getCurrentWorkingDirectory().getChildFile (args[1]).existsAsFile())
        return "needs " + shownPath (args[1]) + ", which this build does not ship";
    return {};
}

juce::String toolFailureReason (int exitCode, const juce::String& outputIn, const juce::String& program)
{
    const auto output = outputIn.trim();
    if (const auto errors = ConnectorRunner::errorTextOf (output); errors.isNotEmpty())
        return errors;
    if (const auto last = ConnectorRunner::lastLineOf (output); last.isNotEmpty())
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

namespace
{
const char* knownName (const juce::String& tool, bool exporting)
{
    struct Row
    {
        const char* tool;
        const char* what;
    };
    static const Row exports[] = {
        { "als_export.py", "Ableton Live export" },   { "flp_export.py", "FL Studio export" },
        { "dawproject_export.py", "DAWproject export" }, { "reaper_bridge.py", "REAPER export" },
        { "midi_bridge.py", "MIDI export" },          { "musicxml_export.py", "MusicXML export" },
        { "song_pack.py", "suitcase export" },
    };
    static const Row imports[] = {
        { "als_import.py", "Ableton Live import" },   { "flp_import.py", "FL Studio import" },
        { "dawproject_import.py", "DAWproject import" }, { "reaper_bridge.py", "REAPER import" },
        { "midi_bridge.py", "MIDI import" },          { "stems_import.py", "stems import" },
        { "rekordbox_import.py", "Rekordbox import" }, { "musicxml_import.py", "MusicXML import" },
    };
    if (exporting)
    {
        for (auto& r : exports)
            if (tool == r.tool)
                return r.what;
    }
    else
    {
        for (auto& r : imports)
            if (tool == r.tool)
                return r.what;
    }
    return nullptr;
}
} // namespace

juce::String exportJobName (const juce::String& tool)
{
    const auto* known = knownName (tool, true);
    return known != nullptr ? juce::String (known) : tool.upToLastOccurrenceOf (".py", false, false) + " export";
}

juce::String importJobName (const juce::String& tool)
{
    const auto* known = knownName (tool, false);
    return known != nullptr ? juce::String (known) : tool.upToLastOccurrenceOf (".py", false, false) + " import";
}
} // namespace mivodaw
