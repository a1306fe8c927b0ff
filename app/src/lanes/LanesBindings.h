#pragma once
// The lanes folder's panels bound to the services: the live grid (the clip
// launcher). Its hooks reach the engine link, the song on show and the
// window's operations; it fills the operations' grid seams (its launch, the
// song it shows, its playing scene, its repaint after a seed) so the pads
// and the keys reach it without knowing it. Each hook is listed in the hook
// registry. Message thread.
//
// The lane stack itself: its meters are the studio's lane readers (every
// desk reads a lane's level there); the operations' mute, solo, note
// selection, lane redraw and face hooks run on its binder, their lane doors
// (reveal, a landing's family opened, the viewport sync, the lanes as the
// ghost glass sees them) on it; the pads relight
// from the grid's song; the canvas's and the lens's keys are registered; a
// header's keys refused while the take is heard say so on the status line;
// the folds apply again after every rebuild, and the score page is pointed
// again and the producer's attachments refreshed through the operations (a
// note toggled on a lane tells the producer's block hook too); a page that zooms itself (the
// piano roll, through its own binding's hook) takes the zoom keys first.
#include "studio/WindowActions.h"

class LiveGrid;

namespace mivodaw::lanes
{
class LaneStack;

// What of the stack lies on the window's side: the canvas width less the
// side columns and the window's overlays raised over the lanes a rebuild
// added. Each may be empty. (The hear strip and the song summary follow the
// canvas through the operations' `panelLinks`.) The producer's route glow
// is the operations' (the stack glows the lanes `askTargetLit` names, and
// new lanes keep it).
struct LaneStackSeams
{
    std::function<int()> canvasWidth;
    std::function<void()> raiseOverlays;
};

void bindLaneStack (LaneStack&, LiveGrid&, studio::PanelContext&, studio::WindowActions&, LaneStackSeams = {});

// The lanes as `over` sees them: each lane's rectangle (in `from`'s
// coordinates) in `over`'s, shown while it is visible and has some height,
// touched as `touched` says of its index (nothing touched without it). The
// stack's `laneDoors.sight` over its lanes in its seat.
std::vector<studio::WindowActions::LaneDoors::Sight> lanesSeenBy (const juce::Component& over, const juce::Component& from,
                                                                  const std::vector<const juce::Component*>& lanes,
                                                                  const std::function<bool (int)>& touched);

// `projectRoot`: the folder the slots' relative audio files are below. The
// grid redraws after every edit (it joins the operations' edit surface).
void bindLiveGrid (LiveGrid&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&, const juce::File& projectRoot);
} // namespace mivodaw::lanes
