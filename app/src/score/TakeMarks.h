#pragma once
// The score page's take marks: while a take is involved (streaming, on the
// stand or auditioned) the page engraves the take with the keys of the notes
// it adds and copies of the notes it removes, per track; otherwise neither.
// Rebuilt from scratch on every call. Message thread.
#include "score/ScorePage.h"
#include "song/SongChanges.h"
#include "studio/TakeStand.h"

namespace mivodaw::score
{
// `take` is null when no take is involved.
void syncScoreTakeMarks (mivodaw::ScorePage& page, const mivodaw::Song* take, const mivodaw::SongChanges& changes);
// The marks of the take on the stand over `song`: involved while it streams,
// waits or is heard, with its changes from the song.
void syncScoreTakeMarks (mivodaw::ScorePage& page, const studio::TakeStand& stand, const mivodaw::Song& song);
} // namespace mivodaw::score
