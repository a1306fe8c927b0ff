#pragma once
// Live play's panels bound to the services: the row of scene pads and the
// controller strip (the live deck). Their hooks read the live grid's scenes
// and the selected lane through the window's operations (the grid's own
// binding fills them) and are listed in the hook registry. Message thread.
#include "live/LiveDeck.h"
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

// What the deck reaches beyond the services, filled by the window (may be empty).
struct DeckSeams
{
    // The parameters of a device (the engine's, behind the seam).
    std::function<std::vector<DeckParameter> (audio::Plugin*)> parametersOf;
};

// The deck follows the selected lane (its name, kind, colour and voice); a
// pot turn meets the take guard, then the track's source value is written
// and saved, no undo step; TRACK < and > open the rack of the track beside
// the selected one, as a strip's rack item does; the faders set the master
// (the song's, through the operation the mixer's master runs) and band
// levels, one undo step a press.
void bindLiveDeck (LiveDeck&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&, DeckSeams);
} // namespace mivodaw::live
