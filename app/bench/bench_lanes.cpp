// The lanes' costs on bench_song's large song (64 tracks x 4,000 notes) with
// one bus, offscreen over the null audio device, median of 5 runs each, as a
// share of the 33.3 ms frame (wall clock, and this thread's processor time,
// which a loaded machine does not inflate):
//   rebuildLanes          every lane thrown away and built and bound again
//   marquee drag step     one live marquee over all lanes (the block recomputed)
//   attachLevelMeters     every lane's meter on its engine track
//   xvfb-run -a bench_lanes
#include "LargeSong.h"
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "base/Env.h"
#include "lanes/LaneBinder.h"
#include "studio/Studio.h"
#include <algorithm>
#include <cstdio>

using namespace mivodaw;
using namespace mivodaw::bench;

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto root = bench::makeScratchProject ("mivodaw_bench_lanes");
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    base::envSet ("MIVODAW_RT", "0");

    auto song = bench::makeLargeSong (false);
    SongBus bus;
    bus.id = "space";
    song.buses.push_back (bus);
    const auto file = root.getChildFile ("songs/large.json");
    saveSong (song, file);

    std::printf ("\n== lanes (%d tracks x %d notes + 1 bus, offscreen, median of %d) ==\n", bench::numTracks,
                 bench::notesPerTrack, runs);
    {
        studio::Studio studio (base::ProjectPaths { root });
        studio.engine.createEngine (studio.paths, true);
        studio.songSession.loadSong (file);
        studio.songSession.afterSongOpened();

        juce::Component window;
        window.setBounds (0, 0, 1920, 64 * 48 + 48);
        juce::OwnedArray<TrackLane> lanes;
        mivodaw::lanes::LaneBinder binder (studio, lanes, window);
        binder.layoutWindow = [&] {
            for (int i = 0; i < lanes.size(); ++i)
                lanes[i]->setBounds (0, i * 48, 1700, 46);
        };
        auto drain = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); };

        binder.rebuild();
        drain();
        report ("rebuildLanes", medianMs ([&] { binder.rebuild(); }, drain));

        const juce::Rectangle<int> rect (400, 10, 600, lanes.size() * 48 - 20);
        bool flip = false;
        report ("marquee drag step", medianMs ([&] {
                    binder.marqueeSelect (rect.withWidth ((flip = ! flip) ? 600 : 590), true);
                }));
        report ("attachLevelMeters", medianMs ([&] { binder.attachLevelMeters(); }));
        std::printf ("lanes %d, notes selected %d\n", lanes.size(), (int) binder.selection.noteCount());
    }
    root.deleteRecursively();
    return 0;
}
