/*
 * Appends engine tracks for the song tracks from firstIndex on, each behind the one before, so the
 * engine keeps the song's order. Bus numbers and clip end are worked out once for all of them.
 */
#include "bridge/TrackAdd.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EditBuilder.h"

namespace mivodaw
{
bool trackAddStep (audio::Edit& edit, const Song& song, size_t firstIndex, audio::Track* preceding)
{
    const auto numbers = busNumbers (song);
    const double clipEnd = noteClipEndSeconds (song, edit.tempoSequence);

    for (size_t i = firstIndex; i < song.tracks.size(); ++i)
    {
        const auto& songTrack = song.tracks[i];
        auto track = edit.insertNewAudioTrack (audio::TrackInsertPoint (nullptr, preceding), nullptr, true);

        if (track == nullptr)
            return false;

        const auto built = buildTrackChain (edit, song, songTrack, *track, numbers);
        // The chain has to be built first, since it yields the kit notes used here.
        insertTrackNotes (*track, song, songTrack, &built.kitNotes, clipEnd);

        if (songTrack.muted)
            track->setMute (true);

        preceding = track.get();
    }

    return true;
}
} // namespace mivodaw
