#pragma once
// The tune panel binds itself: TUNE, LIVE and a report row's hear to the
// window's operations (studio/WindowActions), its close to the view, and the
// lab's side (the pointed track, the posted polls, the panel's repaint) to
// the selection, the operations and the panel. Every hook is listed in the
// hook registry. Message thread.
#include "roll/TunePanel.h"
#include "studio/HookRegistry.h"
#include "studio/Pulse.h"
#include "studio/WindowActions.h"

namespace mivodaw::studio { class Studio; }

namespace mivodaw::roll
{
// The lab's close lays the window out again and repaints it (the view's layout request).
void bindTune (TunePanel&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The whole of the panel's binding, in one call for the window: its hooks
// (bindTune), its Edit menu item (registerTuneMenu) and its tick (addTuneDuty).
// The menu's items and the pulse's order stand in the studio already, so
// when this runs changes neither.
void bindTunePanel (TunePanel&, studio::Studio&, studio::WindowActions&);

// Opens the lab on the pointed track and the panel in the view; the view's
// layout request seats the panel. Nothing opens when the lab refuses (it
// says why).
void openTuneLab (TunePanel&, studio::PanelContext&, studio::WindowActions&);
// The Edit menu's Tune Lab item: it opens the lab while a track is selected.
void registerTuneMenu (studio::CommandTable&, TunePanel&, studio::PanelContext&, studio::WindowActions&);

// The panel's own tick: while it shows and the lab runs, the running sweep
// steps on and the two areas it draws are repainted.
void addTuneDuty (studio::Pulse&, TunePanel&);
} // namespace mivodaw::roll
