#pragma once
// An audio file landing on the arrangement: on the audio lane it was
// dropped on, or on a new audio track below an instrument lane (at the end
// without a lane), at the beat, warped to the song's tempo when the probe
// heard a whole-bar loop close to it, raw with the reason otherwise. One
// undo step, the song written at once, the arrangement shown, the lane
// revealed, the status line and a receipt. Message thread.
#include "editing/EditContext.h"
#include "studio/DropJobs.h"

namespace mivodaw::editing
{
struct WarpDecision
{
    double lengthBeats = 0.25;
    double sourceBpm = 0.0; // 0: raw
    juce::String text;      // the status line's tail
};

// The warp table: a name hint inside 0.5..2 times the song tempo warps
// whatever the confidence; a loop with confidence 0.6 inside it warps; a
// probe without a tempo lands raw silently; anything else raw with why.
WarpDecision decideWarp (double seconds, double songBpm, const studio::LoopProbe&);

struct DropPlaceHooks
{
    juce::File root;                     // clip files inside it are referenced relative to it
    int rollTrack = -2;                  // the piano roll's track while it shows; -2: not showing
    std::function<void()> backToArrangement;
    std::function<void (int lane)> revealLane;
    std::function<void (int level, const juce::String&)> notify;
};

// False (an error card "can't read <name>", nothing changed) when the file
// has no readable audio.
bool placeDroppedAudio (EditContext&, const juce::File& source, const juce::File& audio, int lane, double beat,
                        const studio::LoopProbe&, const DropPlaceHooks&);
} // namespace mivodaw::editing
