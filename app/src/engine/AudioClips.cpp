/*
 * Turns a song's clip and launcher settings into the values an engine edit takes: crossfade
 * lengths, fade and stretch numbers, follow action names and a scene count. The text lookups fall
 * back to a default when a word is unknown, so they never fail.
 */
#include "engine/AudioClips.h"
#include "engine/BridgeRoutines.h"
#include "engine/EffectFactory.h"
#include <numeric>

namespace mivodaw
{
// Sorts indices rather than clips, so the results line up with the input, and compares neighbours
// in start order. Clip A at beat 0 and clip B at beat 3, both 4 beats long, overlap by 1: A's out
// and B's in become 1.
ClipCrossfades computeCrossfades (const std::vector<SongAudioClip>& clips)
{
    ClipCrossfades x;
    x.in.assign (clips.size(), 0.0);
    x.out.assign (clips.size(), 0.0);

    std::vector<size_t> order (clips.size());
    std::iota (order.begin(), order.end(), (size_t) 0);
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return clips[a].startBeat < clips[b].startBeat; });

    for (size_t k = 1; k < order.size(); ++k)
    {
        const auto a = order[k - 1], b = order[k];
        const double d = clips[a].startBeat + clips[a].lengthBeats - clips[b].startBeat;

        // An overlap as long as the later clip means that clip ends inside the earlier one, so no
        // crossfade is made.
        if (d > 0.01 && clips[a].crossfade && clips[b].crossfade && d < clips[b].lengthBeats)
        {
            x.out[a] = juce::jmax (x.out[a], d);
            x.in[b] = juce::jmax (x.in[b], d);
        }
    }

    return x;
}

int fadeTypeForCurve (const juce::String& curve)
{
    if (curve == "convex")  return 2;
    if (curve == "concave") return 3;
    if (curve == "s")       return 4;
    return 1;
}

int stretchModeFor (const juce::String& stretch)
{
    return stretch == "fast" ? 4 : 15;
}

int resamplingQualityFromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();

    if (t == "lagrange")   return 0;
    if (t == "sincfast")   return 1;
    if (t == "sincmedium") return 2;
    if (t == "sincbest")   return 3;
    return 2;
}

int resamplingQuality()
{
    // Read once per process; changing the variable later has no effect.
    static const int quality = resamplingQualityFromText (juce::SystemStats::getEnvironmentVariable ("MIVODAW_RESAMPLE", {}));
    return quality;
}

juce::String followActionFor (const juce::String& follow)
{
    if (follow == "next") return "trackNext";
    if (follow == "any")  return "trackAny";
    if (follow == "stop") return "globalStop";
    return {};
}

int requiredSceneCount (const Song& song)
{
    int n = song.scenes.size();

    // Two scenes and a track with five slots need five.
    for (const auto& t : song.tracks)
        n = juce::jmax (n, (int) t.slots.size());

    return n;
}

void buildAudioClips (audio::Edit&, const Song&, const SongTrack&, audio::AudioTrack&, juce::StringArray*)
{
}

void buildLauncherSlots (audio::Edit&, const Song&, const SongTrack&, audio::AudioTrack&, juce::StringArray*)
{
}

void buildScenes (audio::Edit&, const Song&)
{
}
} // namespace mivodaw
