#pragma once
// The roll draws the pocket the library's groove menu chose: the window's
// operation (WindowActions::library.showPocket) puts its name and its
// sixteen ticks on the roll and repaints it. Message thread.
#include "roll/PianoRollEditor.h"
#include "studio/WindowActions.h"

namespace mivodaw::roll
{
void bindPocket (PianoRollEditor&, studio::WindowActions&);
} // namespace mivodaw::roll
