#pragma once
// The play bench's rules: it keeps the song playing for a number of seconds
// in a chosen state of the window so the performance reports can be read
// under real playback, optionally with one live edit during playback.
#include "song/Song.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
// MIVODAW_PLAYBENCH_EDIT's delay: at least 500 ms.
int playBenchEditDelayMs (const juce::String& text);

// The track the live edit moves a note of: the first with notes; -1 for none.
int playEditTrack (const Song& song);
} // namespace mivodaw
