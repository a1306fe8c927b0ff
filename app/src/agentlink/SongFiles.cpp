#include "agentlink/SongFiles.h"

namespace mivodaw
{
bool isPlainSongName (const juce::String& name)
{
    if (name.isEmpty() || name.contains (".."))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                           || c == '_' || c == '-' || c == '.';
        if (! plain)
            return false;
    }
    return true;
}

juce::File songFileFor (const juce::File& projectRoot, const juce::String& name)
{
    if (! isPlainSongName (name))
        return {};
    return projectRoot.getChildFile ("songs").getChildFile (name + ".json");
}

bool isOwnPreviewName (const juce::String& name, const juce::String& songName)
{
    const auto own = "_prop_" + songName;
    if (songName.isEmpty() || ! name.startsWith (own) || ! isPlainSongName (name))
        return false;

    const auto rest = name.substring (own.length());
    return rest.isEmpty() || (rest[0] == '.' && rest.length() > 1);
}

juce::String previewSongLabel (const juce::String& name)
{
    const int start = name.indexOf ("_prop_");
    if (start < 0)
        return {};

    auto rest = name.substring (start + 6);
    const int ghost = rest.lastIndexOf (".ghost");
    return ghost >= 0 ? rest.substring (0, ghost) : rest;
}
} // namespace mivodaw
