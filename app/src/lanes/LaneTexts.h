#pragma once
// Small texts and numbers the lanes, the header widgets and the take
// workflow share: the song length in beats, scene names, the swing readout,
// the summary of a take's note changes and the one-line report of an import.
#include "song/SongChanges.h"
#include "studio/TransportRules.h"

namespace mivodaw::lanes
{
// The song's length in beats over its meter map; with a pending take the
// longer of the two.
double songLengthBeats (const Song& song, const Song* pendingTake = nullptr);

// The stored name of scene i, else "Scene <i + 1>".
juce::String sceneName (const Song&, int scene);

// The swing readout is the transport's rule (studio/TransportRules.h).
using studio::swingText;

// "+3 / -1 / ~2 moved notes"; " notes" alone when nothing moved, came or went.
juce::String movedNotesSummary (const std::vector<TrackChanges>&);

// The last "imported ..." line of an import tool's output without the path
// after " -> ", prefixed "CARRY: " when it warns (skipped, capped,
// unresolved); "" when there is none. At most 400 characters of the line.
juce::String importReport (const juce::String& output, bool& warn);
} // namespace mivodaw::lanes
