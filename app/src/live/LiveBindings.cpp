#include "live/LiveBindings.h"
#include "live/PadGrid.h"

namespace mivodaw::live
{
void bindPadGrid (PadGrid& pads, studio::PanelContext&, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("pads.sceneCount", "", pads.sceneCount, [&actions] { return actions.liveSceneCount(); });
    hooks.bind ("pads.sceneName", "sceneNameAction", pads.sceneName, [&actions] (int i) { return actions.sceneNameAction (i); }, 0);
    hooks.bind ("pads.playingScene", "", pads.playingScene, [&actions] { return actions.livePlayingScene(); });
    hooks.bind ("pads.onLaunch", "launchSceneAction", pads.onLaunch, [&actions] (int i) { actions.launchSceneAction (i); }, 0);
}
} // namespace mivodaw::live
