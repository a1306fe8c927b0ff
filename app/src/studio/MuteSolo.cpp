#include "studio/MuteSolo.h"
#include <algorithm>

namespace mivodaw::studio
{
MuteSolo::MuteSolo (SongSession& s, EngineLink& e) : session (s), engine (e) {}

bool MuteSolo::valid (int track) const noexcept
{
    return track >= 0 && track < (int) session.song.tracks.size();
}

void MuteSolo::laneButtons (int track)
{
    if (showLaneButtons)
        showLaneButtons (track, engine.mutedTracks.count (track) > 0, engine.soloedTracks.count (track) > 0);
}

void MuteSolo::push()
{
    engine.applyMuteSoloToEngine();
}

void MuteSolo::toggleMuteAction (int track)
{
    if (! valid (track))
        return;
    auto& t = session.song.tracks[(size_t) track];
    const bool muted = ! t.muted;
    if (muted)
        engine.mutedTracks.insert (track);
    else
        engine.mutedTracks.erase (track);
    t.muted = muted;
    laneButtons (track);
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
    const bool on = engine.soloedTracks.count (track) == 0;
    if (on)
        engine.soloedTracks.insert (track);
    else
        engine.soloedTracks.erase (track);
    laneButtons (track);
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
    laneButtons (track);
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
    laneButtons (track);
}

void MuteSolo::laneSoloAction (int row, bool on)
{
    if (row < 0)
        return;
    if (on)
        engine.soloedTracks.insert (row);
    else
        engine.soloedTracks.erase (row);
    push();
}
void MuteSolo::familyMuteAction (int first, int count, bool on)
{
    setFamily (engine.mutedTracks, first, count, on, [this, on] (int i) { session.song.tracks[(size_t) i].muted = on; });
    session.saveCountdown = 30;
}

void MuteSolo::familySoloAction (int first, int count, bool on) { setFamily (engine.soloedTracks, first, count, on, {}); }

void MuteSolo::setFamily (std::set<int>& set, int first, int count, bool on, const std::function<void (int)>& alsoEach)
{
    const int end = (int) std::min<long long> ((long long) first + std::max (0, count), (long long) session.song.tracks.size());
    for (int i = std::max (0, first); i < end; ++i)
    {
        if (on)
            set.insert (i);
        else
            set.erase (i);
        if (alsoEach)
            alsoEach (i);
        laneButtons (i);
    }
    push();
    if (markPortStrip)
        markPortStrip();
}
} // namespace mivodaw::studio
