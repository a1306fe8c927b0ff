/*
 * Binds the rescan command to a lambda that reads the connector tools and root path when it runs,
 * not when bound.
 */
#include "studio/PluginRescanItem.h"
#include "agentlink/PluginJobs.h"

namespace mivodaw::studio
{
void bindPluginRescan (Studio& studio)
{
    const bool known = studio.commandTable.bindMenu ("settings.rescan", [&studio]
    {
        startPluginRescan (studio.agent.tools.connectors, studio.paths.root);
    });
    jassert (known);
    juce::ignoreUnused (known);
}
} // namespace mivodaw::studio
