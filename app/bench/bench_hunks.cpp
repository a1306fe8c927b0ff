// The hunk review's costs on bench_song's large song (64 tracks x 4,000
// notes) against a take that moves every 8th note by a sixteenth; min and
// median of 5 runs, as a share of the 33.3 ms frame:
//   BM_CollectHunks      the take's hunks cut afresh (goal: at most 10 %)
//   BM_WalkNext          "]": the hunks, the walk's choice and the focus line (goal: at most 15 %)
//   BM_CherryPickHunks   KEEP with the first track's hunks held back: the proposal
//                        read, rewritten and written whole, against a plain parse
//                        and write of the same file (goal: at most 1.5x)
//   BM_TakeSketch        the take drawn from its notes for the hear strip (goal: at most 5 %)
//   BM_ReadTakeNotes     for scale: every note of the take read once and nothing
//                        more, the least any drawing from the notes can cost
//   BM_ReadTakeNotesAhead  the same read with four separate sums and the notes
//                        asked for ahead, as the sketch asks: what streaming the
//                        take's 12 MB of notes from memory costs by itself
//   bench_hunks [--only NAME]   (NAME: run only the figures whose name contains it)
#include "LargeSong.h"
#include "BenchFigures.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include "takes/TakeHunks.h"
#include "takes/TakeSketch.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
using namespace mivodaw::bench;
using namespace mivodaw;

// Set by --only: the figures whose name does not contain it are skipped.
juce::String onlyFigure;

bool wanted (const char* name)
{
    return onlyFigure.isEmpty() || juce::String (name).containsIgnoreCase (onlyFigure);
}

// Five runs of body (setup untimed before each), printed by the wall clock
// and by this thread's processor time (on a busy machine the wall clock also
// counts other programs' turns on the core). Returns the wall-clock figures.
template <typename Setup, typename Body>
Figures timedAndShown (const char* name, Setup&& setup, Body&& body)
{
    if (! wanted (name))
        return {};
    const auto t = timedBoth (std::forward<Body> (body), std::forward<Setup> (setup));
    const auto share = [] (double ms) { return 100.0 * ms / frameMs; };
    std::printf ("%-20s wall min %8.3f ms (%6.2f %%) median %8.3f ms (%6.2f %%) | processor min %8.3f ms (%6.2f %%) median %8.3f ms "
                 "(%6.2f %%)\n",
                 name, t.wall.minMs, share (t.wall.minMs), t.wall.medianMs, share (t.wall.medianMs), t.cpu.minMs, share (t.cpu.minMs),
                 t.cpu.medianMs, share (t.cpu.medianMs));
    return t.wall;
}

Song movingTake (const Song& song)
{
    auto take = song;
    for (auto& t : take.tracks)
        for (size_t i = 0; i < t.notes.size(); i += 8)
            t.notes[i].start += 0.25;
    return take;
}
} // namespace

int main (int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--only")
            onlyFigure = argv[i + 1];
    const auto song = bench::makeLargeSong (false);
    const auto take = movingTake (song);
    const auto changes = describeSongChanges (song, take);
    volatile std::size_t sink = 0;

    timedAndShown ("BM_CollectHunks", [] {}, [&] { sink = sink + takes::collectHunks (changes, song, song, take, {}).size(); });

    int walkIndex = -1;
    double loopStart = -1.0, loopEnd = -1.0, playhead = 0.0;
    timedAndShown ("BM_WalkNext", [] {}, [&]
    {
        const auto hunks = takes::collectHunks (changes, song, song, take, {});
        const auto step = takes::chooseWalkStep (hunks, true, true, false, playhead, walkIndex, loopStart, loopEnd);
        if (step.index < 0)
            return;
        const auto& h = hunks[(size_t) step.index];
        sink = sink + (std::size_t) takes::focusLine (h, step.index, (int) hunks.size(), true, song).length();
        walkIndex = step.index;
        loopStart = playhead = h.start;
        loopEnd = h.end;
    });

    timedAndShown ("BM_TakeSketch", [] {}, [&] { sink = sink + (std::size_t) takes::sketchTake (take, song, "bench").columns(); });
    timedAndShown ("BM_ReadTakeNotes", [] {}, [&]
    {
        double sum = 0.0;
        for (const auto& t : take.tracks)
            for (const auto& n : t.notes)
                sum += n.start + n.len + n.vel + n.pitch;
        sink = sink + (std::size_t) std::abs (sum);
    });

    timedAndShown ("BM_ReadTakeNotesAhead", [] {}, [&]
    {
        double start = 0.0, len = 0.0, vel = 0.0;
        long pitch = 0;
        for (const auto& t : take.tracks)
        {
            const auto* notes = t.notes.data();
            for (size_t i = 0; i < t.notes.size(); ++i)
            {
                __builtin_prefetch (reinterpret_cast<const void*> (reinterpret_cast<std::uintptr_t> (notes + i) + 32 * sizeof (SongNote)));
                start += notes[i].start;
                len += notes[i].len;
                vel += notes[i].vel;
                pitch += notes[i].pitch;
            }
        }
        sink = sink + (std::size_t) std::abs (start + len + vel + (double) pitch);
    });

    if (! wanted ("BM_CherryPickHunks") && ! wanted ("BM_PlainParseWrite"))
        return sink == 0 ? 1 : 0;
    onlyFigure = {}; // the pair is compared: both run

    // The held notes: every hunk of the first track dropped.
    const auto hunks = takes::collectHunks (changes, song, song, take, {});
    takes::HeldBack held;
    for (int i = 0; i < (int) hunks.size(); ++i)
        if (hunks[(size_t) i].layer == 0)
            takes::toggleHunkHold (held, hunks, i, hunks[(size_t) i].start, hunks[(size_t) i].end, changes, take);

    // A folder of this run's own: two runs at once must not swap each other's files.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("mivodaw_bench_hunks", {}, false);
    folder.createDirectory();
    const auto original = folder.getChildFile ("take.json"), proposal = folder.getChildFile ("_prop_bench.json");
    saveSong (take, original);
    const auto fresh = [&] { original.copyFileTo (proposal); };

    juce::String line;
    const auto pick = timedAndShown ("BM_CherryPickHunks", fresh, [&] { line = takes::cherryPickHunksFile (proposal, held, song, changes); });
    const auto plain = timedAndShown ("BM_PlainParseWrite", fresh, [&]
    {
        const auto value = base::parseJsonFile (proposal);
        juce::MemoryOutputStream out;
        juce::JSON::writeToStream (out, value, false, 15);
        writeFileWhole (proposal, out.getData(), out.getDataSize());
    });
    std::printf ("cherry-pick against the plain parse and write: min %.2fx  median %.2fx  (%d notes held: %s)\n",
                 pick.minMs / plain.minMs, pick.medianMs / plain.medianMs, takes::heldCount (held), line.toRawUTF8());
    folder.deleteRecursively();
    return sink == 0 ? 1 : 0;
}
