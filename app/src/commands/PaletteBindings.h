#pragma once
// The command palette's drop-down binds itself: a click on one of its rows
// runs that row through the window's operation (the "/" side runs the
// row's command, the "@" side pins the row's target), the one Enter uses
// for the selected row. Its hook is listed in the hook registry. Message thread.
#include "commands/PaletteDrop.h"
#include "studio/HookRegistry.h"
#include "studio/WindowActions.h"

namespace mivodaw::commands
{
void bindPalette (PaletteDrop&, studio::WindowActions&, studio::HookRegistry&);
} // namespace mivodaw::commands
