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
// selection, lane redraw and face hooks run on its binder; the pads relight
// from the grid's song; the canvas's keys are registered.
#include "studio/WindowActions.h"

class LiveGrid;

namespace mivodaw::lanes
{
class LaneStack;

void bindLaneStack (LaneStack&, LiveGrid&, studio::PanelContext&, studio::WindowActions&);

// `projectRoot`: the folder the slots' relative audio files are below.
void bindLiveGrid (LiveGrid&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&, const juce::File& projectRoot);
} // namespace mivodaw::lanes
