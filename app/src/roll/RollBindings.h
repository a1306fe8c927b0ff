#pragma once
// The piano roll page's hooks, bound once when the window is built: its note
// edits to the song session's in-place edit (the take guard and the undo step
// at a gesture's start, the limits at its end), its guide notes, keys, note
// operations and receipts to the window's operations; the take's notes it
// shows, the chord vote it locks to and the clipboard it shares with the
// lanes; and the roll following a note edit the session took back, its
// track moved and the song replaced whole. Each hook is a row of the hook
// registry. What the roll shows (shown or hidden, its song and track) is
// kept as the view's RollOnShow, and the roll-hidden key condition reads it.
// The take's MIDI cards in the transcript are made as the roll's kin.
// Message thread.
#include "roll/PianoRollEditor.h"
#include "studio/HookRegistry.h"
#include "studio/InlineAsk.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"

namespace mivodaw::roll
{
void bindPianoRoll (PianoRollEditor&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);

// The roll opened on a track of `song` (read-only for a take layer's
// one-track preview song), in the drum layout or the piano's: the track
// bound and its take notes held back marked; on the edited song the track
// is the pointed one and the engine's loop the roll's region. The window
// shows the page.
void openOnTrack (PianoRollEditor&, studio::PanelContext&, Song* song, int track, bool readOnly, bool drumLayout);

// The zoom keys while the roll shows: a step by `factor` about the middle, or
// 0 to fit the whole song from its start. False (nothing done) while hidden.
bool zoomWhileShown (PianoRollEditor&, double factor);

// The inline ask's reading of the roll: shown or not, its selected notes and
// its top-left corner in `top`'s coordinates (any ancestor of the roll).
void placeAsk (const PianoRollEditor&, const juce::Component& top, studio::InlineAskInput&);
} // namespace mivodaw::roll
