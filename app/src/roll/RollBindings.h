#pragma once
// The piano roll page's hooks, bound once when the window is built: its note
// edits to the song session's in-place edit (the take guard and the undo step
// at a gesture's start, the limits at its end), its guide notes, keys, note
// operations and receipts to the window's operations; the take's notes it
// shows, the chord vote it locks to and the clipboard it shares with the
// lanes; and the roll following a note edit the session took back. Each hook
// is a row of the hook registry. Message thread.
#include "roll/PianoRollEditor.h"
#include "studio/HookRegistry.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"

namespace mivodaw::roll
{
void bindPianoRoll (PianoRollEditor&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The zoom keys while the roll shows: a step by `factor` about the middle, or
// 0 to fit the whole song from its start. False (nothing done) while hidden.
bool zoomWhileShown (PianoRollEditor&, double factor);
} // namespace mivodaw::roll
