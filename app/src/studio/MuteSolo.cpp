/*
 * Keeps the engine link's mute and solo sets in step with the song's muted flags. The free
 * functions take lane rows and reach the engine through the session; the class methods mostly take
 * song tracks and use their own engine reference. Both change the set first, then apply it to the
 * engine, then tell the session, so listeners find the new state in place.
 */
#include "studio/MuteSolo.h"
#include <algorithm>

namespace mivodaw::studio
{
namespace
{
void setMember (std::set<int>& set, int row, bool on)
{
    if (on)
        set.insert (row);
    else
        set.erase (row);
}
} // namespace

void setRowMute (SongSession& session, int row, bool on)
{
    if (row < 0)
        return;
    // The snapshot must precede the flag change, or undo would restore the new state.
    session.pushUndo();
    auto& engine = session.engineLink();
    setMember (engine.mutedTracks, row, on);
    // With 5 tracks, row 5 is the first bus row: it enters the set, but has no flag to write and
    // starts no save.
    if (row < (int) session.song.tracks.size())
    {
        session.song.tracks[(size_t) row].muted = on;
        session.saveCountdown = 30;
    }
    engine.applyMuteSoloToEngine();
    session.muteSoloChanged();
}

void setRowSolo (SongSession& session, int row, bool on)
{
    if (row < 0)
        return;
    setMember (session.engineLink().soloedTracks, row, on);
    session.engineLink().applyMuteSoloToEngine();
    session.muteSoloChanged();
}

MuteSolo::MuteSolo (SongSession& s, EngineLink& e) : session (s), engine (e) {}

// Guards the indexing of song.tracks below, so a bus row is refused here.
bool MuteSolo::valid (int track) const noexcept
{
    return track >= 0 && track < (int) session.song.tracks.size();
}

void MuteSolo::push()
{
    engine.applyMuteSoloToEngine();
    session.muteSoloChanged();
}

void MuteSolo::toggleMuteAction (int track)
{
    if (! valid (track))
        return;
    auto& t = session.song.tracks[(size_t) track];
    // The song's flag decides the direction of the toggle, and the set is made to follow it.
    const bool muted = ! t.muted;
    if (muted)
        engine.mutedTracks.insert (track);
    else
        engine.mutedTracks.erase (track);
    t.muted = muted;
    session.saveCountdown = 30;
    push();
    if (markPortStrip)
        markPortStrip();
    if (setStatus)
        setStatus (t.name + (muted ? " muted" : " unmuted"));
}

void MuteSolo::toggleSoloAction (int track)
{
    if (! valid (track))
        return;
    // Solo has no flag in the song, so membership of the set is the state being toggled.
    const bool on = engine.soloedTracks.count (track) == 0;
    if (on)
        engine.soloedTracks.insert (track);
    else
        engine.soloedTracks.erase (track);
    push();
    if (markPortStrip)
        markPortStrip();
    if (setStatus)
        setStatus (session.song.tracks[(size_t) track].name + (on ? " solo" : " solo off"));
}

void MuteSolo::setStripMuteAction (int track, bool muted)
{
    if (! valid (track))
        return;
    if (muted)
        engine.mutedTracks.insert (track);
    else
        engine.mutedTracks.erase (track);
    session.song.tracks[(size_t) track].muted = muted;
    session.saveCountdown = 30;
    push();
}

void MuteSolo::setStripSoloAction (int track, bool soloed)
{
    if (! valid (track))
        return;
    if (soloed)
        engine.soloedTracks.insert (track);
    else
        engine.soloedTracks.erase (track);
    push();
}

void MuteSolo::laneSoloAction (int row, bool on)
{
    setRowSolo (session, row, on);
}

void MuteSolo::familyMuteAction (int first, int count, bool on)
{
    // The callback writes each member's flag before setFamily makes its single push.
    setFamily (engine.mutedTracks, first, count, on, [this, on] (int i) { session.song.tracks[(size_t) i].muted = on; });
    session.saveCountdown = 30;
}

void MuteSolo::familySoloAction (int first, int count, bool on) { setFamily (engine.soloedTracks, first, count, on, {}); }

void MuteSolo::setFamily (std::set<int>& set, int first, int count, bool on, const std::function<void (int)>& alsoEach)
{
    // Summed as long long so that a large first plus count cannot overflow. With 5 tracks, first 3
    // and count 10 give end 5, so tracks 3 and 4 change; first -1 and count 3 give tracks 0 and 1.
    const int end = (int) std::min<long long> ((long long) first + std::max (0, count), (long long) session.song.tracks.size());
    for (int i = std::max (0, first); i < end; ++i)
    {
        if (on)
            set.insert (i);
        else
            set.erase (i);
        if (alsoEach)
            alsoEach (i);
    }
    push();
    if (markPortStrip)
        markPortStrip();
}
} // namespace mivodaw::studio
