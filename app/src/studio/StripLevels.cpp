/*
 * Each setter checks everything first, then writes the song's value, moves the live control if the
 * engine has one, and restarts the save countdown at 30.
 */
#include "studio/StripLevels.h"
#include "bridge/BridgeRoutines.h"

namespace mivodaw::studio
{
bool setTrackGain (SongSession& session, EngineLink& engine, int track, double dB)
{
    auto& song = session.song;
    // The guard is asked last, so a bad track or a NaN or infinite value returns before it is
    // consulted.
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()) || ! std::isfinite (dB) || ! session.editGuard())
        return false;
    auto& t = song.tracks[(size_t) track];
    // Stored before the fader is set, because trackFaderDb works from the song and this track.
    t.gainDb = dB;
    if (auto* v = engine.trackVolumeAt (track))
        v->setVolumeDb ((float) trackFaderDb (song, t));
    session.saveCountdown = 30;
    static const juce::String label ("gain");
    session.editedInPlace (label, track);
    return true;
}

bool setTrackPan (SongSession& session, EngineLink& engine, int track, double pan)
{
    auto& song = session.song;
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()) || ! std::isfinite (pan) || ! session.editGuard())
        return false;
    song.tracks[(size_t) track].pan = pan;
    if (auto* v = engine.trackVolumeAt (track))
        v->setPan ((float) pan);
    session.saveCountdown = 30;
    static const juce::String label ("pan");
    session.editedInPlace (label, track);
    return true;
}
} // namespace mivodaw::studio
