#pragma once
// An undo step: the song as reading its own text back would give it, kept as
// a value (no text is written, so a large song's step costs a tree walk, not
// a file's worth of characters). Snapshots are immutable and shared, so
// moving one between the undo and redo stacks copies nothing. Message thread.
#include "song/Song.h"
#include <memory>

namespace mivodaw::studio
{
using SongSnapshot = std::shared_ptr<const Song>;

// The song exactly as songFromVar would read songToText (song) back: every
// number goes through the text writer's form, values the file does not keep
// fall back to the reader's defaults, and kept free-form values are deep
// copies (a later edit of the live song cannot reach into the snapshot).
// Null when the song would not read back (no track).
SongSnapshot makeSongSnapshot (const Song&);

// Gives the song's free-form values (kept keys, provenance, loop, clip
// tunings) their own deep copies, so a song copied from a snapshot can be
// edited in place without reaching into the snapshot.
void detachSharedValues (Song&);

// A number as it reads back from the song text.
double numberAsWritten (double) noexcept;
} // namespace mivodaw::studio
