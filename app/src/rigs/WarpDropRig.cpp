// The warp-drop rig: an audio loop dropped on a new track at beat 4 goes to
// the tempo probe like a file dragged in from outside, and lands once the
// probe answers as one clip warped to whole bars of the song. The rig waits
// for the probe on the message thread (snapshot mode only, before the
// message loop runs): at most 600 passes of 100 ms.
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
void SnapshotHarness::warpDropSelfTest (juce::Component& main, const juce::File& file)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("warpDropSelfTest", file.getFullPathName(), false);
    auto& session = w->session;
    if (session.songOpenPhasePending)
        w->afterSongOpened();
    const size_t before = session.song.tracks.size();

    auto& drops = w->importDesk.drops;
    drops.probeLoopTempo (file, file, -1, 4.0);
    for (int pass = 0; pass < 600 && drops.pending() > 0; ++pass)
    {
        drops.poll();
        if (drops.pending() == 0)
            break;
        juce::Thread::sleep (100);
    }

    const auto& tracks = session.song.tracks;
    const bool landed = tracks.size() == before + 1 && ! tracks.back().audioClips.empty();
    const double sourceBpm = landed ? tracks.back().audioClips.front().sourceBpm : 0.0;
    const double lengthBeats = landed ? tracks.back().audioClips.front().lengthBeats : 0.0;
    const bool ok = landed && std::abs (sourceBpm - 128.0) < 0.5 && std::abs (lengthBeats - 16.0) < 0.5;
    std::printf ("[warpdrop] landed=%d sourceBpm=%.2f lengthBeats=%.2f ok=%d\n", landed ? 1 : 0, sourceBpm, lengthBeats, ok ? 1 : 0);
    std::fflush (stdout);
}
} // namespace mivodaw
