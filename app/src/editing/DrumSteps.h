#pragma once
// Drum steps on a zoomed-in drum lane: a click adds or removes the hit of a
// 16th step, a ctrl-click cycles its accent (FULL 0.9, medium 0.6, ghost
// 0.35). Each is one undo step, the save countdown armed and the engine
// marked stale; the lane is redrawn. No take guard: both edit the song
// while a take is heard.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The index of the step's hit: the first note starting in
// [beat - 1e-6, beat + 0.25 - 1e-6); -1 when none.
int stepHit (const SongTrack&, double stepBeat);

// The pitch a new hit takes: the commonest pitch of the track's notes (the
// lowest on a tie), else by the name: "snare" 38, "clap" 39, "open" 46,
// "hat" 42, otherwise 36.
int stepPitch (const SongTrack&);

void toggleStepHit (EditContext&, int track, double stepBeat);
// The hit's new velocity; -1 when the index names no track.
double cycleStepAccent (EditContext&, int track, double stepBeat);
} // namespace mivodaw::editing
