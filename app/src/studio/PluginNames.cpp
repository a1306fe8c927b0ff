/*
 * Gathers the engine's plug-in names, so types that share a name collapse into one entry while
 * names differing in case stay apart.
 */
#include "studio/PluginNames.h"

namespace mivodaw::studio
{
juce::StringArray knownPluginNames (const EngineLink& link)
{
    juce::StringArray names;
    if (auto* engine = link.getEngine())
        for (const auto& type : engine->getPluginManager().knownPluginList.getTypes())
            names.addIfNotAlreadyThere (type.name);
    return names;
}
} // namespace mivodaw::studio
