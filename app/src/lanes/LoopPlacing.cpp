#include "lanes/LoopPlacing.h"

namespace mivodaw::lanes
{
juce::String placedLoopTrackName (const juce::String& name) { return (name + "_loop").substring (0, 20); }

int placeLoopTracks (Song& song, const Song& loop, double loopBeats, double songBeats)
{
    for (const auto& source : loop.tracks)
    {
        SongTrack track = source; // sound, parameters, effects, clips and the rest come along
        track.name = placedLoopTrackName (source.name);
        track.notes.clear();
        // Without a loop length the tiling would never move on: the notes go in once.
        const double step = loopBeats > 0.0 ? loopBeats : songBeats + 1.0;
        for (double offset = 0.0; songBeats > offset + 0.001 && ! source.notes.empty(); offset += step)
            for (const auto& n : source.notes)
                if (offset + n.start < songBeats)
                {
                    auto copy = n;
                    copy.start = offset + n.start;
                    copy.id = {}; // a fresh note, no pattern's
                    track.notes.push_back (copy);
                }
        song.tracks.push_back (std::move (track));
    }
    return (int) loop.tracks.size();
}
} // namespace mivodaw::lanes
