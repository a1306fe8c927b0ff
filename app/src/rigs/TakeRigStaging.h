#pragma once
// How the take-review rigs put a take on the stand without the producer:
// the take's change record against the song, the hunks' readout, the
// pending flag, the lanes pointed at the take's changes.
#include "song/Song.h"

class MainComponent;

namespace mivodaw
{
// The stand holds `take` as the pending take of the open song.
void stageRigTake (MainComponent& w, const Song& take);

// Whether the open song has two tracks that both have notes.
bool rigSongHasTwoNotedTracks (const Song& song);

// The take's review ends: the stand is cleared and the lanes rebuilt (they
// held entries of the cleared change record).
void clearRigTake (MainComponent& w);
} // namespace mivodaw
