#pragma once
// A finished tune job taken into the song as one undo step: the track's
// first audio clip plays the tuned file and records where the tuning came
// from ({"style", "source", "report"}), the song is written at once, the
// engine is rebuilt from the song on show and the lanes follow. Message thread.
#include "studio/SongSession.h"

namespace mivodaw::studio
{
struct TuneApplied
{
    bool applied = false;     // the take guard let it in
    bool clipChanged = false; // the track had an audio clip
    juce::String trackName;
};

// `trackIndex` is clamped to the last track (a negative one is the first);
// `tunedName` and `reportName` are file names under songs/. With no track
// at all the undo step is still taken and no clip changes.
TuneApplied applyTunedClip (SongSession&, int trackIndex, const juce::String& style, const juce::String& sourceText,
                            const juce::String& tunedName, const juce::String& reportName);

// "tuned <track>: <corrected>/<events> notes - median <c>c off - vocoder <p>% - undo reverts",
// each value the text of the report's "stats" entry (0 when absent).
juce::String tunedStatusText (const juce::String& trackName, const juce::var& report);
} // namespace mivodaw::studio
