/*
 * Walks the take's tracks in order and builds a reference song from the first one whose name
 * matches.
 */
#include "lanes/RollFollow.h"

namespace mivodaw::lanes
{
std::optional<mivodaw::Song> rollTakeReference (const mivodaw::Song& take, const juce::String& trackName)
{
    for (const auto& track : take.tracks)
        if (track.name == trackName)
        {
            mivodaw::Song reference;
            reference.bpm = take.bpm;
            reference.tempoMap = take.tempoMap;
            reference.lengthBars = take.lengthBars;
            // The take is const and keeps its notes, so the copy is emptied.
            auto copy = track;
            copy.notes.clear();
            reference.tracks.push_back (std::move (copy));
            return reference;
        }
    return std::nullopt;
}
} // namespace mivodaw::lanes
