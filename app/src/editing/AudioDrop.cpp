/*
 * Turns a dropped audio file into a clip on an audio track, in two parts. decideWarp settles the
 * length, source tempo and status tail from the measured seconds and the probe, without touching
 * the song. placeDroppedAudio measures the file, tests the position, and only then opens the edit,
 * picks or inserts the track, adds the clip and finishes. The tests that can refuse come before
 * the first change, so a refused drop leaves the song as it was.
 */
#include "editing/AudioDrop.h"
#include "editing/TrackCommands.h"
#include "song/MediaFiles.h"
#include "song/SongFile.h"
#include <cmath>

namespace mivodaw::editing
{
WarpDecision decideWarp (double seconds, double songBpm, const studio::LoopProbe& probe)
{
    WarpDecision d;
    const auto atTempo = [seconds] (double bpm) { return std::max (0.25, seconds / 60.0 * bpm); };
    d.lengthBeats = atTempo (songBpm);
    if (probe.bpm <= 0)
        return d;
    // A song tempo of zero or less gives ratio 0 and inRange false, so the clip lands raw and
    // nothing divides by zero.
    const double ratio = songBpm > 0 ? probe.bpm / songBpm : 0.0;
    const bool inRange = songBpm > 0 && ratio >= 0.5 && ratio <= 2.0;
    const auto barsText = probe.bars > 0 ? " (" + editing::barsText (probe.bars) + " bars)" : juce::String();
    if (inRange && (probe.fromName || (probe.confidence >= 0.6 && probe.loopLike)))
    {
        // The length counts the file's beats at its own tempo, because a warped clip keeps its
        // beats and plays them at the song's tempo. 4.8 seconds read as 100 bpm are 8 beats; raw
        // in a 120 bpm song they cover 9.6.
        d.lengthBeats = atTempo (probe.bpm);
        d.sourceBpm = probe.bpm;
        d.text = " - WARPED " + (probe.fromName ? editing::barsText (probe.bpm) : juce::String (probe.bpm, 1)) + " -> "
                 + editing::barsText (songBpm) + " bpm" + barsText + (probe.fromName ? " [from the name]" : "");
        return d;
    }
    const char* reason = probe.confidence < 0.6 ? "low confidence" : probe.loopLike ? "tempo ratio out of range" : "not a whole-bar loop";
    d.text = " (reads " + editing::barsText (probe.bpm) + " bpm, left raw: " + reason + ")";
    return d;
}

bool placeDroppedAudio (EditContext& ctx, const juce::File& source, const juce::File& audio, int lane, double beat,
                        const studio::LoopProbe& probe, const DropPlaceHooks& hooks)
{
    const double seconds = probeAudioFile (audio);
    if (seconds <= 0)
    {
        if (hooks.notify)
            hooks.notify (2, "can't read " + source.getFileName());
        return false;
    }
    auto& session = ctx.session;
    auto& song = ctx.song();
    const auto warp = decideWarp (seconds, song.bpm, probe);
    if (const auto why = spanPositionBreach (song, "the dropped clip", beat, warp.lengthBeats); why.isNotEmpty())
    {
        session.refuseEdit ("audio drop", why);
        return false;
    }
    if (! session.beginEdit())
        return false;
    const int count = (int) song.tracks.size();
    int t = lane;
    if (hooks.rollTrack != -2)
        t = hooks.rollTrack < -1 ? -1 : std::min (hooks.rollTrack, count - 1);
    if (! (juce::isPositiveAndBelow (t, count) && song.tracks[(size_t) t].sourceKind == "audio"))
    {
        SongTrack track;
        track.name = track.id = clippedTrackName (source.getFileNameWithoutExtension());
        track.sourceKind = "audio";
        t = insertTrack (ctx, t < 0 ? count : std::min (t + 1, count), std::move (track));
    }

    SongAudioClip clip;
    clip.file = hooks.root != juce::File() && audio.isAChildOf (hooks.root) ? audio.getRelativePathFrom (hooks.root)
                                                                             : audio.getFullPathName();
    clip.startBeat = beat;
    clip.lengthBeats = warp.lengthBeats;
    clip.sourceBpm = warp.sourceBpm;
    song.tracks[(size_t) t].audioClips.push_back (clip);

    juce::String timeline;
    // A clip that ends inside a bar needs that whole bar: an end at bar position 4.5 gives 5. The
    // song only grows here.
    const double endBar = std::ceil (song.beatToBar (std::max (0.0, beat + warp.lengthBeats)));
    if (endBar > song.lengthBars)
    {
        song.lengthBars = endBar;
        timeline = " (timeline -> " + juce::String ((int) song.lengthBars) + " bars)";
    }
    // This first finish saves and marks the engine stale but leaves the lanes alone. They are
    // rebuilt once the arrangement is back, by a second finish that neither saves nor touches the
    // engine again.
    session.finishEdit ("audio drop", { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::stale, studio::AfterEdit::Lanes::none });
    if (hooks.backToArrangement)
        hooks.backToArrangement();
    session.finishEdit ("audio drop", { studio::AfterEdit::Save::none, studio::AfterEdit::Engine::none, studio::AfterEdit::Lanes::rebuild });
    if (hooks.revealLane)
        hooks.revealLane (t);

    const auto& name = song.tracks[(size_t) t].name;
    session.setStatus ("THE THRESHOLD: " + source.getFileName() + " -> " + name + " at bar "
                       + juce::String ((int) song.beatToBar (beat) + 1) + timeline + warp.text);
    session.writeHandReceipt ("hand.drop_audio", { name }, source.getFileName() + " placed at beat " + juce::String (beat, 1));
    return true;
}
} // namespace mivodaw::editing
