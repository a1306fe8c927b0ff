#pragma once
// Live play's panels bound to the services: the row of scene pads. Its
// hooks read the live grid's scenes through the window's operations (the
// grid's own binding fills them) and are listed in the hook registry.
// Message thread.
#include "studio/WindowActions.h"

namespace mivodaw
{
class PadGrid;
} // namespace mivodaw

namespace mivodaw::live
{
// The pads show the scenes of the song the grid shows, the stored names and
// the scene playing; a press launches its scene.
void bindPadGrid (PadGrid&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);
} // namespace mivodaw::live
