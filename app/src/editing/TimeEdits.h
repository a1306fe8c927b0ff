#pragma once
// Time opened or cut across the whole song: every track's notes, clips and
// automation, and the song's sections, tempo and meter maps, song-level
// automation and chords (both the typed list and the stored "chords") move
// with it. Each is one undo step, written at once, the engine marked stale,
// the section briefs refreshed, the lanes rebuilt and a receipt filed.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The beats per bar at a beat: the last meter point at or before it; 4 without one.
double meterAt (const Song&, double beat);

// Opens `length` beats at beat `at`; with copyFrom >= 0 the gap gets a copy
// of [copyFrom, copyFrom + length) (play chances reset, origin tags
// dropped); a non-empty `sectionName` marks the gap. Nothing for length <= 0.
// False when nothing changed (a song that would grow past its limit is refused).
bool insertTime (EditContext&, double at, double length, double copyFrom, const juce::String& sectionName);

// Removes [at, at + length) and closes the gap; the song keeps at least one bar.
void deleteTime (EditContext&, double at, double length);
} // namespace mivodaw::editing
