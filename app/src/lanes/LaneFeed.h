#pragma once
// The arithmetic of the lanes' feed on the pulse, apart from the lanes it
// feeds: a lane meter's step, the clip under the playhead and the clips that
// changed, why a lane's body repaints, and the columns a moving playhead
// strip repaints (the lanes', the ruler's and the navigator's).
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <set>
#include <vector>

namespace mivodaw::lanes
{
// A lane's meter: the level rises at once and falls smoothly; the peak holds
// 30 ticks, then falls 0.9 dB a tick.
struct LaneMeter
{
    float level = -100.0f, peak = -100.0f;
    int holdCount = 0;
    void step (float louderDb);
};

// The audio clip of a track holding a beat (the later one where two
// overlap); -1 for none or a negative beat. A clip without a length runs to
// the song's end, as the lanes draw it.
int audioClipAt (const std::vector<mivodaw::SongAudioClip>& clips, double beat, double songLengthBeats);

// The indices of the clips that differ between two lists of a track's audio
// clips (a clip in only one of them counts).
std::set<int> changedClipIndices (const std::vector<mivodaw::SongAudioClip>& before,
                                  const std::vector<mivodaw::SongAudioClip>& after);

// A track's audio clips as the lanes feed last saw them, and the change set
// it last found with its time. The first sighting only records.
struct ClipMemory
{
    std::vector<mivodaw::SongAudioClip> clips;
    std::set<int> changed;
    juce::uint32 atMs = 0;
    bool seen = false;
    void see (const std::vector<mivodaw::SongAudioClip>& now, juce::uint32 nowMs);
};

// Why a lane's body is repainted on a tick: while its canvas animates (until
// its animate-until time) or its wave fade runs (180 ms); after that only
// while a change set that holds its current clip is at most 469 ms old (such
// a repaint also marks the lane dirty).
enum class LaneBodyRepaint
{
    none,
    animating,
    recentChange
};
LaneBodyRepaint laneBodyRepaint (juce::uint32 now, double animateUntilMs, bool waveFadeRunning, bool haveChanges,
                                 juce::uint32 changesAtMs, bool changesHoldCurrentClip);
inline constexpr juce::uint32 recentChangeMs = 469;

// The columns a playhead strip repaints when it moves from x0 to x1 (either
// negative: no strip there), each strip `width` px wide from `left` px left of
// its playhead: one span when the old and new strips overlap or touch, else two.
struct PlayheadColumns
{
    juce::Range<int> first, second;
};
PlayheadColumns playheadColumns (int x0, int x1, int left, int width);
} // namespace mivodaw::lanes
