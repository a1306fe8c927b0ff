#pragma once
// The one rule behind every control of a track's level and pan (the lane
// header, the mixer strips, the inspector, the factory port): the song
// track's value, the live fader of its engine track (the gain through
// trackFaderDb, so a member of a trimmed group keeps its trims), and the
// save countdown. No undo step: the gesture that moves the control pushes
// one when it starts. Message thread.
#include "studio/EngineLink.h"
#include "studio/SongSession.h"

namespace mivodaw::studio
{
// False, and nothing changed, for a track outside the song, a value that is
// not a number, or while the take guard refuses (its text on the status
// line); an edit without that engine track (or without a fader on it) only
// changes the song.
bool setTrackGain (SongSession&, EngineLink&, int track, double dB);
bool setTrackPan (SongSession&, EngineLink&, int track, double pan);
} // namespace mivodaw::studio
