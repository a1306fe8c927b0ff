/*
 * Answers what a dropped file is and where it goes from its extension alone, without opening it.
 * The lookups share rowOf over one static table; the row's route then selects the hint text, and
 * dropOfferFor checks that hint against dropRouteBuilt.
 */
#include "studio/DropRoutes.h"
#include "studio/CommandTable.h"

namespace mivodaw::studio
{
const std::vector<DropExtension>& dropExtensions()
{
    using R = DropRoute;
    // The table is static because rowOf and dropExtensionFor hand out pointers into it, which stay
    // valid until the program ends. The "" in the compressed rows only fills the importer column
    // so that the flag after it can be set.
    static const std::vector<DropExtension> table {
        { "wav", R::audio },           { "aiff", R::audio },          { "aif", R::audio },
        { "flac", R::audio },          { "ogg", R::audio },           { "mp3", R::audio, "", true },
        { "m4a", R::audio, "", true }, { "aac", R::audio, "", true }, { "opus", R::audio, "", true },
        { "wma", R::audio, "", true }, { "mp4", R::audio, "", true }, { "oga", R::audio, "", true },
        { "mid", R::midi },            { "midi", R::midi },
        { "als", R::importer, "als_import.py" },
        { "flp", R::importer, "flp_import.py" },
        { "rpp", R::importer, "reaper_bridge.py" },
        { "dawproject", R::importer, "dawproject_import.py" },
        { "musicxml", R::importer, "musicxml_import.py" },
        { "mxl", R::importer, "musicxml_import.py" },
        { "xml", R::importer, "musicxml_import.py" },
        { "json", R::json },
        { "dsp", R::dsp },
    };
    return table;
}

namespace
{
const DropExtension* rowOf (const juce::String& extension)
{
    // Expects the dot to be gone already: "MP3" finds the mp3 row, while ".mp3" would find none.
    // An empty extension matches no row.
    const auto ext = extension.toLowerCase();
    for (const auto& row : dropExtensions())
        if (ext == row.extension)
            return &row;
    return nullptr;
}
} // namespace

const DropExtension* dropExtensionFor (const juce::File& file)
{
    return rowOf (file.getFileExtension().trimCharactersAtStart ("."));
}

DropRoute dropRouteFor (const juce::File& file)
{
    const auto* row = dropExtensionFor (file);
    return row != nullptr ? row->route : DropRoute::none;
}

bool isCompressedAudioExt (const juce::String& extension)
{
    // The dot is trimmed here too, so ".mp3" and "mp3" get the same answer.
    const auto* row = rowOf (extension.trimCharactersAtStart ("."));
    return row != nullptr && row->compressed;
}

DropHint dropHintFor (const juce::String& extension)
{
    const auto ext = extension.trimCharactersAtStart (".").toLowerCase();
    const auto* row = rowOf (ext);
    if (row == nullptr)
        return { false, "unknown", "can't take ." + ext + " - I speak wav/mp3/flac/mid/musicxml/als/flp/rpp/dawproject/json/dsp" };
    switch (row->route)
    {
        case DropRoute::audio: return { true, "audio", "audio onto a lane (drop ON the lane you want)" };
        case DropRoute::midi: return { true, "midi", "MIDI notes -> lanes (byte-idempotent bridge)" };
        case DropRoute::json: return { true, "json", "song / loop json -> the canvas" };
        case DropRoute::dsp: return { true, "dsp", "Faust voice -> instruments/ (JIT: plays instantly)" };
        // One route covers several programs, so its hint is chosen by extension below the switch.
        case DropRoute::importer: break;
        case DropRoute::none: return { false, "unknown", {} };
    }
    if (ext == "als")
        return { true, "als", "Ableton Live set import" };
    if (ext == "flp")
        return { true, "flp", "FL Studio project import" };
    if (ext == "rpp")
        return { true, "rpp", "REAPER project import" };
    if (ext == "dawproject")
        return { true, "dawproject", "DAWproject import (Bitwig/Cubase/Nuendo/S1)" };
    // Reached by musicxml, mxl and xml. A new importer row without a test of its own above would
    // also be announced as a score.
    return { true, "musicxml", "MusicXML score -> tracks (the SCORE tab reads it)" };
}
bool dropRouteBuilt (DropRoute route) noexcept { return route != DropRoute::none; }

DropHint dropOfferFor (const juce::File& file)
{
    // The extension goes in with its dot, which dropHintFor strips.
    auto hint = dropHintFor (file.getFileExtension());
    if (hint.accepted && ! dropRouteBuilt (dropRouteFor (file)))
    {
        hint.accepted = false;
        hint.hint = notInThisBuildYet (hint.hint);
    }
    return hint;
}
} // namespace mivodaw::studio
