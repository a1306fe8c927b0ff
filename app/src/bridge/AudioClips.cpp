/*
 * Turns a track's audio clips and launcher slots, and the song's scenes, into engine objects.
 * Timeline positions go from song beats through WorldBeatMap to world beats, then through the
 * edit's tempo sequence to seconds, so the tempo sequence must be set up before the builders run.
 * Crossfades are worked out for the whole track first, because a clip's fades depend on its
 * neighbours. Launcher clips go into slots the engine track already has, so that list must be long
 * enough beforehand.
 */
#include "bridge/AudioClips.h"
#include "base/Env.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EffectFactory.h"
#include "bridge/MidiFill.h"
#include <numeric>

namespace mivodaw
{
// For a clip at beat 0 of length 8 and one at beat 6 of length 4, d is 2: above 0.01 and below 4,
// so the first gets out 2 and the second in 2. A clip of length 0, which plays to the end of its
// file, gets no crossfade on either side, since d is then not positive or not below its length.
ClipCrossfades computeCrossfades (const std::vector<SongAudioClip>& clips)
{
    ClipCrossfades x;
    x.in.assign (clips.size(), 0.0);
    x.out.assign (clips.size(), 0.0);

    std::vector<size_t> order (clips.size());
    std::iota (order.begin(), order.end(), (size_t) 0);
    // Sorting indices instead of clips keeps the results in the caller's numbering. The stable
    // sort leaves clips with equal starts in their list order, so the pairing is repeatable.
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return clips[a].startBeat < clips[b].startBeat; });

    for (size_t k = 1; k < order.size(); ++k)
    {
        const auto a = order[k - 1], b = order[k];
        const double d = clips[a].startBeat + clips[a].lengthBeats - clips[b].startBeat;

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
    // A function-local static is initialised once even when several threads make the first call
    // together. Changing the environment variable afterwards has no effect.
    static const int quality = resamplingQualityFromText (base::envText ("MIVODAW_RESAMPLE"));
    return quality;
}

juce::String followActionFor (const juce::String& follow)
{
    if (follow == "next") return "trackNext";
    if (follow == "any")  return "trackAny";
    if (follow == "stop") return "globalStop";
    return {};
}

// Two scene names and a track with five slots give 5, so that every slot has a scene to belong to.
int requiredSceneCount (const Song& song)
{
    int n = song.scenes.size();

    for (const auto& t : song.tracks)
        n = juce::jmax (n, (int) t.slots.size());

    return n;
}

// With "next" and a chance of 0.7 the clip gets "trackNext" at weight 0.7 and "globalPlayAgain" at
// 0.3. With a chance of 1 the second action is left out.
void setFollowAction (audio::Clip& clip, const juce::String& follow, double chance)
{
    const auto action = followActionFor (follow);

    if (action.isEmpty())
        return;

    if (clip.getFollowActionDurationType() != audio::FollowActionDurationType::loops)
        clip.setFollowActionDurationType (audio::FollowActionDurationType::loops);

    if (clip.getFollowActionNumLoops() != 1)
        clip.setFollowActionNumLoops (1);

    // Without clearing, a second call on the same clip would add to its actions instead of
    // replacing them.
    clip.clearFollowActions();
    clip.addFollowAction (action, (float) juce::jlimit (0.0, 1.0, chance));

    if (chance < 1.0)
        clip.addFollowAction ("globalPlayAgain", (float) (1.0 - chance));
}

namespace
{
// Tempo-following stretch of a clip whose file is at sourceBpm.
void applyStretch (audio::AudioClipBase& clip, double sourceBpm, const juce::String& stretch, double fileSeconds)
{
    // With no known source tempo there is no beat count to follow, so the clip stays at the file's
    // own speed, as the callers have already turned auto tempo off.
    if (sourceBpm <= 0.0)
        return;

    clip.setTimeStretchMode (audio::TimeStretcher::modeForNumber (stretchModeFor (stretch)));
    // The engine needs the file's length in beats to match it to the tempo: 8 seconds at 90 BPM is
    // 8 * 90 / 60 = 12 beats.
    clip.getLoopInfo().setNumBeats (fileSeconds * sourceBpm / 60.0);
    clip.setAutoTempo (true);
}

audio::ResamplingQuality clipResamplingQuality()
{
    return (audio::ResamplingQuality) resamplingQuality();
}
} // namespace

void buildAudioClips (audio::Edit& edit, const Song& song, const SongTrack& songTrack, audio::AudioTrack& track,
                      juce::StringArray* problems)
{
    if (songTrack.audioClips.empty())
        return;

    // Indexed like audioClips, including entries the loop skips, so k fits both.
    const auto crossfades = computeCrossfades (songTrack.audioClips);
    const WorldBeatMap world (song);
    const auto& tempo = edit.tempoSequence;
    const bool debug = base::envIsSet ("MIVODAW_CLIP_DEBUG");

    for (size_t k = 0; k < songTrack.audioClips.size(); ++k)
    {
        const auto& c = songTrack.audioClips[k];
        const auto file = projectPathsOf (edit).resolve (c.file);

        if (! file.existsAsFile())
        {
            if (problems != nullptr)
                problems->add (songTrack.name + ": missing audio file " + c.file);

            continue;
        }

        const double fileSeconds = audio::AudioFile (edit.engine, file).getLength();
        // Start and end are converted separately because tempo or meter may change inside the
        // clip. A length of 0 means the rest of the file: 10 seconds with an offset of 4 gives 6.
        const double s = tempo.toTime (world.toWorld (c.startBeat));
        const double length = c.lengthBeats > 0.0 ? tempo.toTime (world.toWorld (c.startBeat + c.lengthBeats)) - s
                                                  : fileSeconds - c.offsetSec;
        // The floor of 0.1 seconds keeps the end after the start, even when the offset lies beyond
        // the end of the file.
        const double e = s + juce::jmax (length, 0.1);
        const audio::ClipPosition position { { s, e }, c.offsetSec };

        auto clip = track.insertWaveClip (file.getFileNameWithoutExtension(), file, position, false);

        if (clip == nullptr)
            continue;

        // Position and fades below are set in seconds while auto tempo is off. applyStretch turns
        // it on again afterwards, and only for a clip with a source tempo.
        clip->setAutoTempo (false);
        clip->setAutoPitch (false);
        clip->setPosition (position);
        clip->setGainDB ((float) c.gainDb);

        // The longer of the automatic crossfade and the clip's own fade wins; they are not added.
        const double fadeIn = juce::jmax (crossfades.in[k], c.fadeInBeats);
        const double fadeOut = juce::jmax (crossfades.out[k], c.fadeOutBeats);
        const auto curve = audio::AudioFadeCurve::typeForNumber (fadeTypeForCurve (c.fadeCurve));

        if (fadeIn > 0.0)
        {
            // The engine wants seconds, so the fade's width in world beats is measured from the
            // clip's start: at half a second per beat, 2 beats give 1 second.
            const double w = world.toWorld (c.startBeat + fadeIn) - world.toWorld (c.startBeat);
            clip->setFadeIn (tempo.toTime (tempo.toBeats (s) + w) - s);
            // The clip's own curve gives way only when the crossfade is strictly longer. An
            // overlap of 2 over an own fade of 1 is convex; with an own fade of 2 the chosen curve
            // stays.
            clip->setFadeInType (crossfades.in[k] > c.fadeInBeats ? audio::AudioFadeCurve::convex : curve);
        }

        if (fadeOut > 0.0)
        {
            // The fade-out is measured back from the clip's end. A clip of length 0 has no end in
            // song beats, so the width of the same number of beats at its start is used instead.
            const double w = c.lengthBeats > 0.0
                               ? world.toWorld (c.startBeat + c.lengthBeats) - world.toWorld (c.startBeat + c.lengthBeats - fadeOut)
                               : world.toWorld (c.startBeat + fadeOut) - world.toWorld (c.startBeat);
            clip->setFadeOut (e - tempo.toTime (tempo.toBeats (e) - w));
            clip->setFadeOutType (crossfades.out[k] > c.fadeOutBeats ? audio::AudioFadeCurve::convex : curve);
        }

        applyStretch (*clip, c.sourceBpm, c.stretch, fileSeconds);

        if (debug)
        {
            // Read back from the clip after stretching, so the line shows what the engine holds
            // rather than what was asked for.
            const auto p = clip->getPosition();
            std::fprintf (stderr, "[clipdbg] %s file=%s pos=[%.3f,%.3f] fadeIn=%.3fs fadeOut=%.3fs\n", songTrack.name.toRawUTF8(),
                          c.file.toRawUTF8(), p.getStart(), p.getEnd(), clip->getFadeIn(), clip->getFadeOut());
        }

        clip->setResamplingQuality (clipResamplingQuality());
    }
}

void buildLauncherSlots (audio::Edit& edit, const Song& song, const SongTrack& songTrack, audio::AudioTrack& track,
                         juce::StringArray* problems)
{
    auto& slots = track.getClipSlotList();
    const auto& tempo = edit.tempoSequence;

    // Slot i of the song goes into slot i of the engine track. Skipped slots keep their place, so
    // rows stay lined up with the scenes.
    for (int i = 0; i < (int) songTrack.slots.size() && i < slots.size(); ++i)
    {
        const auto& slot = songTrack.slots[(size_t) i];

        if (! slot.filled)
            continue;

        // A loop shorter than a slot may hold is not launched: each of its
        // repeats would cost the playing clip a pass on the audio thread.
        if (SongSlot::isTooShortLoop (slot.lengthBeats))
        {
            if (problems != nullptr)
                problems->add (songTrack.name + ": slot " + juce::String (i + 1) + " loops " + juce::String (slot.lengthBeats)
                               + " beats, shorter than 1/64 beat - not launched");

            continue;
        }

        // Slot beats do not pass through WorldBeatMap. The length is counted from beat 0 of the
        // edit, so the tempo there decides it.
        const double length = tempo.toTime (slot.lengthBeats);
        const auto name = slot.name.isNotEmpty() ? slot.name : songTrack.name;
        auto* owner = slots[i];

        if (slot.audioFile.isNotEmpty())
        {
            const auto file = projectPathsOf (edit).resolve (slot.audioFile);

            if (! file.existsAsFile())
            {
                if (problems != nullptr)
                    problems->add (songTrack.name + ": missing slot audio file " + slot.audioFile);

                continue;
            }

            const audio::ClipPosition position { { 0.0, length }, slot.offsetSec };
            auto clip = owner->insertWaveClip (name, file, position, false);

            if (clip == nullptr)
                continue;

            clip->setAutoTempo (false);
            clip->setAutoPitch (false);
            clip->setResamplingQuality (clipResamplingQuality());
            clip->setPosition (position);
            setFollowAction (*clip, slot.follow, slot.followChance);
            applyStretch (*clip, slot.sourceBpm, slot.stretch, audio::AudioFile (edit.engine, file).getLength());
            // The loop covers the slot's length, not the file's: a 4 beat slot repeats after 4
            // beats however long the file is.
            clip->setLoopRangeBeats ({ 0.0, slot.lengthBeats });
        }
        else
        {
            auto clip = owner->insertMIDIClip (name, { 0.0, length });

            if (clip == nullptr)
                continue;

            fillSlotClip (*clip, song, slot);
            clip->setLoopRangeBeats ({ 0.0, slot.lengthBeats });
            setFollowAction (*clip, slot.follow, slot.followChance);
        }
    }
}

void buildScenes (audio::Edit& edit, const Song& song)
{
    const int n = requiredSceneCount (song);

    // With no scenes needed, the launch quantisation is left as it was too.
    if (n <= 0)
        return;

    edit.getLaunchQuantisation().setType (audio::LaunchQType::bar);
    auto& scenes = edit.getSceneList();
    scenes.ensureNumberOfScenes (n);

    // Bounded by both counts, since slots can call for more scenes than the song names; the extra
    // ones are not renamed here.
    for (int i = 0; i < scenes.getNumScenes() && i < song.scenes.size(); ++i)
        scenes.getScenes()[i]->setName (song.scenes[i]);
}
} // namespace mivodaw
