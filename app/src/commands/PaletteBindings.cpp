/*
 * Routes a row click in the drop to the window's action; the callback refers to `actions`, which
 * must outlive it.
 */
#include "commands/PaletteBindings.h"

namespace mivodaw::commands
{
void bindPalette (PaletteDrop& drop, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("palette.onRowClick", "paletteAskSelectionAction", drop.onRowClick,
                [&actions] (int row) { actions.paletteAskSelectionAction (row); }, 0);
}
} // namespace mivodaw::commands
