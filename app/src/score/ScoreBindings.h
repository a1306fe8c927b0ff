#pragma once
// The score page bound to the services, each hook listed in the hook
// registry: its edits (undo step, the song marked edited, lyrics and
// chords), its guide notes, its selection and ask, the export, the
// transport it reads and seeks, the tracks' mute and solo; the window's
// operations' chart, PDF and pointing (after a lane rebuild) hooks; and the song session's notices it
// follows (a song replaced ends its gesture, an undo or redo or a note edit
// refused in place lets its selection go), and the take stand's deck (the
// take's marks). Message thread.
#include "score/ScorePage.h"
#include "studio/WindowActions.h"

namespace mivodaw
{
void bindScore (ScorePage&, studio::PanelContext&, studio::WindowActions&, studio::HookRegistry&);
// The page opened afresh: its selection lets go (and the page says so)
// unless a take is on the stand, whose marks keep it; it is engraved again.
void scorePageOpened (ScorePage&);
// The chart key on a page that shows: notation and the chart (the song as a
// document) swap, read from the top.
void flipScoreChart (ScorePage&);
} // namespace mivodaw
