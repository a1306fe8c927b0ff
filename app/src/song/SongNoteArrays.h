#pragma once
// The notes of a song text's tracks read straight into notes, beside the
// generic JSON reader. A large song is almost all notes, and a tree of one
// object per note (built, converted, freed) was most of its read; the arrays
// are read here instead, each on its own worker when there are many.
//
// Only arrays in the shape the writer gives them are taken: objects of the
// keys start, len, pitch, vel, chance and id, numbers for the first five and
// a plain ASCII string for the id, read exactly as the generic reader and
// the song reader would read them. A text with anything else in such an
// array, or that this scan cannot follow, is left whole to the generic
// reader (nothing is taken).
#include "base/Json.h"
#include "song/Song.h"
#include <cstddef>
#include <vector>

namespace mivodaw::songtext
{
struct NoteArrays
{
    // By index of the top-level "tracks" array: whether the track's "notes"
    // were taken, and the notes read from them (in the file's order).
    std::vector<char> taken;
    std::vector<std::vector<SongNote>> notes;

    // The text with every taken array replaced by a stand-in: one note object
    // of the keys the array used (so the text's nesting, its different keys
    // and its validity are those of the original). Parsing it gives the
    // original's tree but for those arrays.
    juce::MemoryBlock text;

    bool used() const { return ! taken.empty(); }
    bool isTaken (std::size_t track) const { return track < taken.size() && taken[track] != 0; }
};

// Scans a song text (UTF-8, a byte-order mark allowed) and reads its tracks'
// note arrays. Empty (used() false) when the text has no array worth taking
// or anything in the way; bad_alloc propagates.
NoteArrays readTrackNoteArrays (const void* utf8, std::size_t numBytes);

// Whether a tree parsed from `arrays.text` holds the stand-ins where the scan
// put them (a check that the scan followed the text as the parser did).
bool standInsInPlace (const juce::var& document, const NoteArrays& arrays);
} // namespace mivodaw::songtext

namespace mivodaw
{
// The JSON reader's limits for a song file: its size and its nesting.
base::JsonLimits songJsonLimits();
} // namespace mivodaw
