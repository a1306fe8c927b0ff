#pragma once
// Parameter values written from device controls into the song, so they are
// saved and survive the next rebuild of the engine edit. Written against the
// song's shape (tracks with source params and effect chains, the master chain,
// buses with chains; each params a name -> float map) so the main window's
// four write actions are one call each and set the save countdown when asked.
#include <juce_core/juce_core.h>

namespace mivodaw::plugins
{
struct ParamWriteOutcome
{
    bool wrote = false;        // a value was stored
    bool scheduleSave = false; // the caller arms its save countdown (30 ticks)
};

namespace detail
{
    template <typename List>
    bool inRange (const List& list, int index)
    {
        return index >= 0 && static_cast<size_t> (index) < list.size();
    }
} // namespace detail

// fxIndex < 0 addresses the track's source parameters. An effect index past
// the track's chain stores nothing and leaves nothing to save.
template <typename Song>
ParamWriteOutcome writeTrackParam (Song& song, int trackIndex, int fxIndex, const juce::String& name, float value)
{
    if (! detail::inRange (song.tracks, trackIndex))
        return {};
    auto& track = song.tracks[static_cast<size_t> (trackIndex)];
    if (fxIndex < 0)
    {
        track.params[name] = value;
        return { true, true };
    }
    if (! detail::inRange (track.fx, fxIndex))
        return {};
    track.fx[static_cast<size_t> (fxIndex)].params[name] = value;
    return { true, true };
}

template <typename Song>
ParamWriteOutcome writeMasterFxParam (Song& song, int fxIndex, const juce::String& name, float value)
{
    if (! detail::inRange (song.master, fxIndex))
        return {};
    song.master[static_cast<size_t> (fxIndex)].params[name] = value;
    return { true, true };
}

template <typename Song>
ParamWriteOutcome writeBusFxParam (Song& song, int busIndex, int fxIndex, const juce::String& name, float value)
{
    if (! detail::inRange (song.buses, busIndex))
        return {};
    auto& bus = song.buses[static_cast<size_t> (busIndex)];
    if (! detail::inRange (bus.fx, fxIndex))
        return {};
    bus.fx[static_cast<size_t> (fxIndex)].params[name] = value;
    return { true, true };
}

// The source parameters of the track open in the piano roll.
template <typename Song>
ParamWriteOutcome writeRollSourceParam (Song& song, int rollTrackIndex, const juce::String& name, float value)
{
    if (! detail::inRange (song.tracks, rollTrackIndex))
        return {};
    song.tracks[static_cast<size_t> (rollTrackIndex)].params[name] = value;
    return { true, true };
}
} // namespace mivodaw::plugins
