/*
 * Turns a tool's script name into the words a refusal shows. Both public functions share one
 * lookup and differ in the direction they pass, which picks the table, and in the last word of
 * their fallback.
 */
#include "agentlink/ToolOutcome.h"

namespace mivodaw
{
namespace
{
// The caller has to give the direction, because reaper_bridge.py and midi_bridge.py stand in both
// tables with different words. Names match exactly, case included; null means the chosen table has
// no such tool.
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
    // An unlisted "foo_export.py" becomes "foo_export export"; a name without ".py" is kept whole.
    return known != nullptr ? juce::String (known) : tool.upToLastOccurrenceOf (".py", false, false) + " export";
}

juce::String importJobName (const juce::String& tool)
{
    const auto* known = knownName (tool, false);
    return known != nullptr ? juce::String (known) : tool.upToLastOccurrenceOf (".py", false, false) + " import";
}
} // namespace mivodaw
