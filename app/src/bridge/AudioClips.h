#pragma once
// A song track's audio clips (wave clips on the timeline, placed through the
// song's tempo and meter, with gain, fades, automatic crossfades and
// tempo-following stretch) and its launcher slots (wave or MIDI clips in the
// track's clip slots, looping over their length, with a follow action).
#include "audioengine/AudioEngine.h"
#include "song/Song.h"

namespace mivodaw
{
// Crossfades of overlapping neighbours (song beats), per clip index: where a
// clip runs more than 0.01 beat into the next one by start, both have the
// crossfade flag and the overlap is shorter than the later clip, the earlier
// clip's fade-out and the later clip's fade-in become at least the overlap.
struct ClipCrossfades
{
    std::vector<double> in, out;
};

ClipCrossfades computeCrossfades (const std::vector<SongAudioClip>&);

// Engine fade types: 1 linear, 2 convex ("convex"), 3 concave ("concave"),
// 4 S-curve ("s").
int fadeTypeForCurve (const juce::String& fadeCurve);

// Time-stretch modes: 4 for "fast", 15 otherwise.
int stretchModeFor (const juce::String& stretch);

// Resampling quality from a text (trimmed, lower-cased): "lagrange" 0,
// "sincfast" 1, "sincmedium" 2, "sincbest" 3; anything else 2. The
// process-wide value is MIVODAW_RESAMPLE, read once.
int resamplingQualityFromText (const juce::String&);
int resamplingQuality();

// The first follow action of a slot's follow text: "next" "trackNext",
// "any" "trackAny", "stop" "globalStop"; empty for anything else.
juce::String followActionFor (const juce::String& follow);

// Sets a launcher clip's follow actions from a slot's follow text and
// chance: one loop, then the mapped action with the chance as its weight
// (clamped to 0..1) and, below 1, "globalPlayAgain" with the rest. An
// unknown text leaves the clip's follow actions as they are.
void setFollowAction (audio::Clip&, const juce::String& follow, double chance);

// Builds the track's audio clips and launcher slots into its engine track.
// Problems (missing files) are added to `problems` when it is given.
void buildAudioClips (audio::Edit&, const Song&, const SongTrack&, audio::AudioTrack&, juce::StringArray* problems = nullptr);
void buildLauncherSlots (audio::Edit&, const Song&, const SongTrack&, audio::AudioTrack&, juce::StringArray* problems = nullptr);

// Scenes: the larger of the song's scene names and the most slots of any
// track (0: the edit keeps none).
int requiredSceneCount (const Song&);
void buildScenes (audio::Edit&, const Song&);
} // namespace mivodaw
