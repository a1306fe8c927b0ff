// The live grid's costs, offscreen at 1920x1080 over the null audio device,
// median of 5 runs each, as a share of the 33.3 ms frame (wall clock, and
// this thread's processor time, which a loaded machine does not inflate):
//   full grid paint       64 tracks x 16 scenes of note slots, every cell drawn
//                         (from the kept picture of the still grid, then
//                         with that picture painted afresh after a scroll)
//   12 Hz tick            the timer's tick with 64 playing cells and the
//                         repaint of just those cells (at a glow step the
//                         cells have not shown yet, then 83 ms apart once
//                         they have shown each)
//   commitPerformance     64 tracks x 100 spans written into the song as one
//                         undo step (the save armed on its countdown, the
//                         engine marked to take it by delta)
//   xvfb-run -a bench_livegrid
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "base/Env.h"
#include "lanes/LiveGrid.h"
#include "song/SongFile.h"
#include "studio/Studio.h"
#include "theme/SheetStore.h"
#include "theme/UiClock.h"
#include <algorithm>
#include <cstdio>
#include <set>

using namespace mivodaw;
using namespace mivodaw::bench;

namespace
{
constexpr int numTracks = 64, numScenes = 16, spansPerTrack = 100;

Song gridSong()
{
    Song s;
    s.lengthBars = 16;
    for (int t = 0; t < numTracks; ++t)
    {
        SongTrack track;
        track.id = track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "test_sine";
        for (int c = 0; c < numScenes; ++c)
        {
            SongSlot slot;
            slot.filled = true;
            slot.name = track.name + " " + juce::String::charToString ((juce::juce_wchar) ('A' + c));
            slot.lengthBeats = 4;
            for (int n = 0; n < 8; ++n)
            {
                SongNote note;
                note.start = n * 0.5;
                note.len = 0.4;
                note.pitch = 48 + (n * 5 + t) % 24;
                slot.notes.push_back (note);
            }
            slot.follow = c % 3 == 0 ? "next" : "";
            track.slots.push_back (slot);
        }
        s.tracks.push_back (track);
    }
    return s;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto root = bench::makeScratchProject ("mivodaw_bench_livegrid");
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    base::envSet ("MIVODAW_RT", "0");
    const auto file = root.getChildFile ("songs/grid.json");
    saveSong (gridSong(), file);

    juce::uint32 now = 100000; // the pulse's clock, moved by the ticks below
    theme::setClockForTesting ([&now] { return now; });
    std::printf ("\n== live grid (%d tracks x %d scenes of note slots, 1920x1080 offscreen, median of %d) ==\n", numTracks, numScenes, runs);
    {
        studio::Studio studio (base::ProjectPaths { root });
        studio.engine.createEngine (studio.paths, true);
        studio.songSession.loadSong (file);
        studio.songSession.afterSongOpened();

        LiveGrid grid (studio);
        grid.song = &studio.songSession.song;
        grid.setBounds (0, 0, 1920, 1080);

        // An edit whose launch handles the bench lights itself (no device plays).
        auto edit = audio::Edit::createEmptyEdit (*studio.engine.getEngine());
        edit->ensureNumberOfAudioTracks (numTracks);
        edit->getSceneList().ensureNumberOfScenes (numScenes);
        std::vector<std::shared_ptr<audio::LaunchHandle>> playing;
        for (int t = 0; t < numTracks; ++t)
            for (int c = 0; c < numScenes; ++c)
            {
                auto handle = audio::getAudioTracks (*edit)[t]->getClipSlotList()[c]->insertMIDIClip ("x", { 0.0, 2.0 })->getLaunchHandle();
                if (c == t % 8) // 64 playing cells, those of the rows on screen repainted
                    playing.push_back (handle);
            }
        for (auto& h : playing)
            h->publishState (true, false, false, 0.0, 1.5);
        grid.getEdit = [&] { return edit.get(); };
        grid.isPlaying = [] { return true; };

        juce::Image image (juce::Image::ARGB, 1920, 1080, true);
        const auto paintAll = [&] {
            juce::Graphics g (image);
            grid.paint (g);
        };
        paintAll(); // the sprites baked once
        const auto misses = theme::sheetStoreMisses();
        report ("full grid paint", medianMs (paintAll));
        std::printf ("sprite bakes during the timed paints: %d\n", (int) (theme::sheetStoreMisses() - misses));
        // The kept picture of the grid missed: a scroll by a pixel paints it afresh
        // (the cells' own pictures still hit, as they do when the user scrolls).
        report ("full paint after a scroll", medianMs (paintAll, [&] { grid.scrollY = grid.scrollY == 0 ? 1 : 0; }));
        grid.scrollY = 0;
        paintAll();

        const auto tick = [&] {
            grid.tickCount = 0; // a tick between the whole repaints
            const auto areas = grid.tickRepaintAreas();
            juce::RectangleList<int> clip;
            for (const auto& r : areas)
                clip.add (r);
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            grid.paint (g);
        };
        // A playing cell keeps a picture of its ring per glow step: the first
        // tick at a step bakes them (the first half second a cell plays) ...
        std::set<int> shown { LiveGrid::glowStepOf (LiveGrid::pulseAt (now)) };
        report ("12 Hz tick, new glow step", medianMs (tick, [&] {
                    do
                        ++now;
                    while (shown.size() < (size_t) LiveGrid::glowSteps && shown.count (LiveGrid::glowStepOf (LiveGrid::pulseAt (now))) > 0);
                    shown.insert (LiveGrid::glowStepOf (LiveGrid::pulseAt (now)));
                }));
        // ... after which the ticks, 83 ms apart, find them.
        for (int i = 0; i < 12; ++i)
        {
            now += 83;
            tick();
        }
        report ("12 Hz tick, 64 playing", medianMs (tick, [&] { now += 83; }));

        std::vector<LiveGrid::LaunchEvent> log;
        for (int t = 0; t < numTracks; ++t)
            for (int k = 0; k < spansPerTrack; ++k)
            {
                log.push_back ({ 8.0 * k, t, k % numScenes, true });
                log.push_back ({ 8.0 * k + 4.0, t, k % numScenes, false });
            }
        const auto before = studio.songSession.song;
        report ("commitPerformance", medianMs ([&] { grid.commitPerformance (8.0 * spansPerTrack); }, [&] {
                    studio.songSession.song = before;
                    grid.launchEvents = log;
                    grid.recordStartBeat = 0;
                }));
        std::printf ("notes after a commit: %d per track\n", (int) studio.songSession.song.tracks[0].notes.size());
        edit = nullptr;
    }
    theme::setClockForTesting ({});
    root.deleteRecursively();
    return 0;
}
