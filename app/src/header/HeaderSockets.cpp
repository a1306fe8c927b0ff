// The socket row under the transport plate (the bridges socket, the sync
// lamps and the MIC, each listed in the hook registry like every binding)
// and the pad bank's arrows of the live column.
#include "header/HeaderBar.h"
#include "studio/HeaderRules.h"
#include "studio/HookRegistry.h"

namespace header
{
void HeaderBar::bindSocketRow (mivodaw::studio::HookRegistry& hooks, SyncSeams sync)
{
    auto& p = portalFoot;
    // triggerClick posts the click, so the button's own handler runs later, from the message loop.
    hooks.bind ("socket.onBridges", "", p.onBridges, [this] { connectButton.triggerClick(); });
    // The callback is copied into the hook because the sync argument is gone once this returns. An
    // empty one reads as mode 0.
    hooks.bind ("socket.syncMode", "", p.syncMode, [mode = sync.mode] { return mode ? mode() : 0; });
    hooks.bind ("socket.linkPeers", "", p.linkPeers, [this] { return context.engineLink().linkPeers(); });
    hooks.bind ("socket.setSyncMode", "setSyncSourceAction", p.setSyncMode, [set = std::move (sync.setMode)] (int source)
    {
        if (set)
            set (source);
    }, 0);
}

void HeaderBar::bindSocketRow (mivodaw::studio::HookRegistry& hooks)
{
    // Both seams hold this bar's pointer, so the bar must outlive the bindings made from them.
    bindSocketRow (hooks, { [this] { return actions.currentSyncSource(); }, [this] (int source) { actions.setSyncSourceAction (source); } });
}

void HeaderBar::bindSocketMic (mivodaw::studio::HookRegistry& hooks, MicSeams mic)
{
    auto& p = portalFoot;
    hooks.bind ("socket.onMic", "", p.onMic, [toggle = std::move (mic.toggle)]
    {
        if (toggle)
            toggle();
    });
    // An empty callback reads as not hot.
    hooks.bind ("socket.micHot", "", p.micHot, [hot = std::move (mic.hot)] { return hot && hot(); });
}

void HeaderBar::bindSocketMic (mivodaw::studio::HookRegistry& hooks)
{
    auto& prompt = actions.prompt;
    // The lambdas refer to the prompt object itself and test its callbacks at each call, so one
    // that is set or replaced after binding is still used.
    bindSocketMic (hooks, { [&prompt] { if (prompt.clickMic) prompt.clickMic(); }, [&prompt] { return prompt.micHot && prompt.micHot(); } });
}

void HeaderBar::bindPadBank()
{
    auto& t = toolbar;
    // The scene count is read at each click, so the paging follows scenes added or removed since
    // the binding.
    t.padBankPrevButton.onClick = [this] { toolbar.padPage = mivodaw::studio::previousPadPage (toolbar.padPage, actions.liveSceneCount()); };
    t.padBankNextButton.onClick = [this] { toolbar.padPage = mivodaw::studio::nextPadPage (toolbar.padPage, actions.liveSceneCount()); };
}
} // namespace header
