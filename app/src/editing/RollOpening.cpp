/*
 * Decides how the piano roll opens and on what, without editing notes. cardRollTarget resolves a
 * card to a song track or a take layer, and openRollOnTrack or openRollOnTakeLayer then supplies
 * the layout, scale and back text for one.
 */
#include "editing/RollOpening.h"
#include "base/ActivitySink.h"

namespace mivodaw::editing
{
// Looks for the words anywhere in the lower-cased source reference, not in the track's name; an
// audio track gets no drum layout even when one matches.
bool usesDrumLayout (const SongTrack& track)
{
    static const char* const words[] = { "kick", "snare", "hat", "hihat", "clap", "perc", "808", "tom", "rim", "ride",
                                         "crash", "cymbal", "shaker", "tamb", "cowbell", "clave", "drum", "kit", "conga", "bongo" };
    const auto ref = track.sourceRef.toLowerCase();
    for (auto* w : words)
        if (ref.contains (w))
            return track.sourceKind != "audio";
    return false;
}

RollOpening openRollOnTrack (EditContext& ctx, int track, bool force)
{
    RollOpening r;
    auto& session = ctx.session;
    // A pending song-open phase is run before the song is read below.
    if (session.songOpenPhasePending)
        session.afterSongOpened();
    if (session.takeStand().hasPendingTake && ! force)
    {
        logLine ("[ui] resolve the take before editing");
        return r;
    }
    // Opening changes nothing, so it leaves the undo history alone: the roll's
    // first edit takes its own snapshot.
    const auto& song = ctx.song();
    r.opened = true;
    // An index outside the song still opens the roll, with a bare "< " and the default layout.
    if (juce::isPositiveAndBelow (track, (int) song.tracks.size()))
    {
        r.drumLayout = usesDrumLayout (song.tracks[(size_t) track]);
        r.backText = "< " + song.tracks[(size_t) track].name;
    }
    else
    {
        r.backText = "< ";
    }
    r.scale = scaleFromKey (song.key);
    return r;
}

RollOpening openRollOnTakeLayer (const Song& take, int takeTrack)
{
    RollOpening r;
    if (! juce::isPositiveAndBelow (takeTrack, (int) take.tracks.size()))
        return r;
    const auto& t = take.tracks[(size_t) takeTrack];
    r.opened = true;
    r.drumLayout = usesDrumLayout (t);
    r.scale = scaleFromKey (take.key);
    r.backText = "< " + t.name + " (take)";
    return r;
}

// Names are tried before the index, and the song before the take; when two tracks share a name,
// the first wins.
CardRollTarget cardRollTarget (const Song& song, const Song* take, int index, const juce::String& name, bool live)
{
    CardRollTarget target;
    const auto& tracks = song.tracks;
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].name == name)
        {
            target.songTrack = (int) i;
            return target;
        }
    if (! live)
        return target;
    // Only the layers past the song's own tracks are searched: with five song tracks, the search
    // starts at take index 5.
    if (take != nullptr)
        for (size_t i = tracks.size(); i < take->tracks.size(); ++i)
            if (take->tracks[i].name == name)
            {
                target.takeLayer = (int) i;
                return target;
            }
    // Only a nameless live card may fall back on its index. A named one that matched nothing keeps
    // the default target, so it cannot open some other track that sits at that position.
    if (name.isEmpty() && juce::isPositiveAndBelow (index, (int) tracks.size()))
        target.songTrack = index;
    return target;
}
} // namespace mivodaw::editing
