#pragma once
// The Settings menu's "settings.rescan": the plug-in scan started again by
// its tool over the project root (agentlink/PluginJobs). Bound after the
// table's default menus exist. Message thread.
#include "studio/Studio.h"

namespace mivodaw::studio
{
void bindPluginRescan (Studio&);
} // namespace mivodaw::studio
