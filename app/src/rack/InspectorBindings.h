#pragma once
// The inspector binds itself: what it reads to the song, the selection and
// the engine link's plug-ins, its gestures to the window's operations
// (studio/WindowActions), its hints to the status line and its close to the
// view; a strip's level or pan set from anywhere repaints it. Every hook is
// listed in the hook registry. The track meter reads the studio's meter
// readers (the lanes' meters). Message thread.
#include "rack/InspectorPanel.h"
#include "studio/HookRegistry.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::rack
{
void bindInspector (InspectorPanel&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The inspector column opened or closed (the I key): it comes over the chat
// that shares its column; opened with no lane selected, it points the pointed
// track (kept within the song) through `pointTrack`. The view's layout
// (and its repaint) is asked for before the status line says which.
void toggleInspector (InspectorPanel&, studio::PanelContext&, const std::function<void (int track)>& pointTrack);

// The I key's command ("view.inspector") runs the toggle above while no text
// box has the keys; the window lends where a track is pointed.
void bindInspectorToggle (InspectorPanel&, studio::Studio&, std::function<void (int track)> pointTrack);
// The same, pointing through the lane stack's door (`actions.laneDoors`).
void bindInspectorToggle (InspectorPanel&, studio::Studio&, studio::WindowActions&);
} // namespace mivodaw::rack
