/*
 * Registers each bay hook as a small lambda. The lambdas hold the desk and the window actions by
 * reference, so both must outlive the hooks.
 */
#include "chat/BayBindings.h"

namespace mivodaw::chat
{
void bindConnectorBay (ConnectorBay& bay, ProducerDesk& desk, studio::WindowActions& actions, studio::HookRegistry& hooks, BaySeams seams)
{
    // A seam without a function reads as 0, the internal clock.
    hooks.bind ("bay.syncMode", "", bay.syncMode, [source = std::move (seams.syncSource)] { return source ? source() : 0; });
    hooks.bind ("bay.setSyncMode", "setSyncSourceAction", bay.setSyncMode, [&actions] (int s) { actions.setSyncSourceAction (s); }, 0);
    hooks.bind ("bay.onPick", "", bay.onPick, [&desk] (const juce::String& id)
    {
        // An empty id, the hook's default argument, runs nothing.
        if (id.isNotEmpty())
            desk.runConnectorAction (id);
    }, juce::String());
}

void bindConnectorBay (ConnectorBay& bay, ProducerDesk& desk, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    bindConnectorBay (bay, desk, actions, hooks, { [&actions] { return actions.currentSyncSource(); } });
}
} // namespace mivodaw::chat
