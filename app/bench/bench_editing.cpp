// Hand edits on bench_song's large song (64 tracks x 4,000 notes), file
// writes excluded (the session has no song file), as shares of the 33.3 ms
// frame of the 30 Hz timer, median (and least) of 5:
//
//   move    a one-note block move with its undo snapshot and commit (goal < 100 %)
//   undo    its undo with the note reselected and the engine's delta (goal < 200 %)
//   insert  inserting 4 bars (goal < 300 %)
//   receipt one hand receipt appended
//   memory  held by sixty undo steps of the song (goal < 1 GiB)
//
//   bench_editing [--no-engine]
#include "LargeSongSession.h"
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "agentlink/HandReceipts.h"
#include "base/Env.h"
#include "editing/BlockEdits.h"
#include "editing/TimeEdits.h"
#include "studio/Studio.h"
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace mivodaw;

namespace
{
using namespace mivodaw::bench;

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool withEngine = ! (argc > 1 && juce::String (argv[1]) == "--no-engine");
    ::setenv ("MIVODAW_NULL_AUDIO", "1", 1);

    const auto root = bench::makeScratchProject ("mivodaw_bench_editing");

    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto& session = studio.songSession;
        bench::openLargeSong (studio, root);
        if (withEngine)
        {
            studio.engine.createEngine (studio.paths, true);
            session.afterSongOpened();
        }
        studio::Selection selection;
        session.selection = &selection;
        editing::EditContext ctx { session, selection };

        report ("move", timedRuns ([&] (int i) {
                    selection.noteSelection = { { 5, { (size_t) (100 + i) } } };
                    editing::moveBlock (ctx, 0, false, 1.0);
                }));
        report ("undo", timedRuns ([&] (int) { session.undo(); }));
        report ("insert", timedRuns ([&] (int) { editing::insertTime (ctx, 64, 16, -1, {}); }));

        const auto receipts = root.getChildFile ("receipts.jsonl");
        report ("receipt", timedRuns ([&] (int i) {
                    appendReceiptLine (receipts, handReceiptLine (juce::Time::currentTimeMillis(), "bench", "hand.block_move",
                                                                  { "Track 1" }, "1 note moved (dBeats 1.00, dLane " + juce::String (i) + ")"));
                }));

        session.history = {};
        const auto before = heapInUse();
        for (int i = 0; i < 60; ++i)
        {
            selection.noteSelection = { { i % 64, { 7 } } };
            editing::moveBlock (ctx, 0, false, 0.25);
        }
        const auto held = heapInUse() - before;
        std::printf ("memory   %.0f MiB for %d undo steps\n", (double) held / (1 << 20), (int) session.history.undoTexts.size());
    }
    root.deleteRecursively();
    return 0;
}
