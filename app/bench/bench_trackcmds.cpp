// Whole-track commands on bench_song's large song (64 tracks x 4,000 notes),
// end to end (the song edit, the engine's delta or rebuild, the lanes'
// notice), file writes excluded (the session has no song file), median (and
// least) of 5, as shares of the 33.3 ms frame and against building the edit
// of that song alone (goal: each at most 1.3 x buildEdit). Says which
// reached the engine by delta and which by a rebuild.
//
//   bench_trackcmds
#include "LargeSongSession.h"
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "bridge/EditBuilder.h"
#include "editing/TrackCommands.h"
#include "studio/Studio.h"
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cstdio>

using namespace mivodaw;

namespace
{
using namespace mivodaw::bench;

struct EngineWatch : studio::EngineLink::Listener
{
    int deltas = 0, rebuilds = 0;
    void deltaApplied (const juce::String&) override { ++deltas; }
    void editRebuilt() override { ++rebuilds; }
    const char* how() const { return rebuilds > 0 ? (deltas > 0 ? "delta+rebuild" : "rebuild") : deltas > 0 ? "delta" : "none"; }
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    ::setenv ("MIVODAW_NULL_AUDIO", "1", 1);
    const auto root = bench::makeScratchProject ("mivodaw_bench_trackcmds");
    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto& session = studio.songSession;
        bench::openLargeSong (studio, root);
        studio.engine.createEngine (studio.paths, true);
        session.afterSongOpened();
        studio::Selection selection;
        session.selection = &selection;
        editing::EditContext ctx { session, selection };
        int laneNotices = 0;
        const auto heard = session.listen ([&] (const studio::SongChange& c) { laneNotices += c.remakesLanes() ? 1 : 0; });

        const auto build = timedRuns ([&] (int) { auto edit = buildEdit (*studio.engine.getEngine(), session.song); });
        std::printf ("%-10s median=%.2f ms  %.0f %% of the frame (min %.2f ms)\n", "buildEdit", build.medianMs,
                     100.0 * build.medianMs / frameMs, build.minMs);

        auto run = [&] (const char* name, auto&& body)
        {
            EngineWatch watch;
            studio.engine.addListener (&watch);
            const auto f = timedRuns (body);
            studio.engine.removeListener (&watch);
            std::printf ("%-10s median=%.2f ms  %.0f %% of the frame (min %.2f ms)  %.2f x buildEdit  engine: %s\n", name,
                         f.medianMs, 100.0 * f.medianMs / frameMs, f.minMs, f.medianMs / build.medianMs, watch.how());
        };
        run ("duplicate", [&] (int i) { editing::duplicateTrack (ctx, 10 + i); });
        run ("delete", [&] (int i) { editing::deleteTrackAt (ctx, 11 + i); });
        run ("move", [&] (int i) { editing::moveTrack (ctx, 20 + i, 2, true); });
        std::printf ("lane notices %d\n", laneNotices);
    }
    root.deleteRecursively();
    return 0;
}
