#pragma once
// The FX rack binds itself: its hooks to the window's operations
// (studio/WindowActions) and to the services it reads (the song, the engine
// link's plug-ins, the transcript), the master check's outcome to its card,
// the song's notices to the rack (it stays on its track when tracks move, come
// or go, and on its bus when buses come or go) and another song to a card
// without the old verdict; the take's rack cards in the transcript are made
// as the rack's. Every hook is listed
// in the hook registry. Message thread.
#include "factory/FaceWindows.h"
#include "rack/FxRackPanel.h"
#include "studio/AskContextSource.h"
#include "studio/HookRegistry.h"
#include "studio/WindowActions.h"

namespace mivodaw::rack
{
// What the rack needs of the window that no service holds.
struct RackSeams
{
    // Where a rack slot's face opens (none: the slot opens no face).
    factory::FaceWindows* faces = nullptr;
};

void bindRack (FxRackPanel&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&, RackSeams);

// What every ask carries of the rack: its chain and the slot it points at,
// and whether it shows.
void addRackToAskContext (const FxRackPanel&, studio::AskContextSource&);
} // namespace mivodaw::rack
