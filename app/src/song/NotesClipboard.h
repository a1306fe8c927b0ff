#pragma once
// The block's clipboard text, the one line other instances of the program
// read: {"mivodaw_notes": [...], "mivodaw_clips": [...]} (the clips key only
// when clips were copied). Starts are relative to the copy's anchor.
//
// The text comes from the desktop, so any program may have put it there:
// it is read with the song reader's limits (a text nested deeper than a song
// may nest contributes nothing).
#include "song/Song.h"

namespace mivodaw
{
// The clipboard text of copied notes and clips.
juce::String blockClipboardText (const std::vector<SongNote>& notes, const std::vector<SongAudioClip>& clips);

// The notes of a clipboard text: empty unless it begins with
// {"mivodaw_notes" and reads as JSON within the limits. Each object gives a
// note (start "s", length "l" at least 0.05, pitch "p" clamped to 0..127,
// velocity "v" clamped to 0..1, chance "c", 1 when absent; a missing number
// reads 0); the origin tag is empty.
std::vector<SongNote> parseNotesClipboard (const juce::String& text);

// The clips of a clipboard text (its "mivodaw_clips"), read the same way;
// entries that are not objects or have no file are skipped.
std::vector<SongAudioClip> parseClipsClipboard (const juce::String& text);

// Two note lists are the same when they have the same length and, pair by
// pair, start, length and velocity differ by at most 1e-9 and the pitches
// are equal; chance and origin tag are not compared.
bool sameNotes (const std::vector<SongNote>& a, const std::vector<SongNote>& b);

// Two clip lists are the same when they have the same length and, pair by
// pair, the file is equal and start, length and source offset differ by at
// most 1e-9.
bool sameClips (const std::vector<SongAudioClip>& a, const std::vector<SongAudioClip>& b);
} // namespace mivodaw
