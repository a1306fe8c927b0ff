// One tail call over a 1 MiB batch of the producer's events (activity,
// action, progress lines and previews of the open song's take), handled by
// the agent link's event handlers with hooks that do nothing. Goal: a quarter
// of the 33 ms timer period at most (8.3 ms); the per-line cost is reported
// as a counter.
//
// The longest tail call while a flood of 100,000 such lines is worked off,
// call after call until none is left: one run per repetition, five
// repetitions (min and median). Goal: under 30 % of the 33.3 ms frame.
#include "BenchFigures.h"
#include "agentlink/AgentEvents.h"
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include <algorithm>
#include <string>

namespace
{
using namespace mivodaw;

// Stands in for the window, so the timing covers reading, parsing and dispatching events without
// any drawing. Some hooks count their calls, others do nothing, and those that must answer return
// fixed values.
struct QuietHooks : AgentHooks
{
    int calls = 0;
    void logLine (const juce::String&) override { ++calls; }
    void showStatus (const juce::String&) override { ++calls; }
    void addChatEntry (int, const juce::String&, const juce::StringArray&) override { ++calls; }
    void showTakePreview (const juce::File&) override { ++calls; }
    void loadTake (const juce::File&, const juce::var&) override { ++calls; }
    void takeMerged() override {}
    void runEnded() override {}
    void showRunning (bool) override {}
    void releaseKeep() override {}
    void setPromptText (const juce::String&) override {}
    void setAgentWorking() override {}
    void markVariantPicked (const juce::String&) override {}
    void keptJamCleared() override {}
    void openStemsImport() override {}
    void cardsFromReceipt (const juce::var&) override { ++calls; }
    juce::String trackColourText (const juce::String&) override { return "ff3366cc"; }
    juce::String genreBoxText() override { return {}; }
    void followAgentGenre (const juce::String&) override {}
    void setStreamingText (const juce::String&, bool) override { ++calls; }
    void showLoopItems (const juce::StringArray&) override {}
    bool takeOnShow() override { return false; }
    void reviewReadoutsChanged() override {}
    void raiseRailCard (int, const juce::String&, const juce::String&, const juce::var&) override {}
    void otherEvent (const juce::String&, const juce::var&) override { ++calls; }
};

// Repeats the four kinds in turn and adds whole lines until the text holds at least `bytes`, so it
// overshoots by less than one line. `lines` is overwritten with the count, and zero bytes give an
// empty batch.
std::string mixedBatch (size_t bytes, int& lines)
{
    const char* kinds[] = {
        R"({"kind": "activity", "id": 7, "song": "demo", "t": 1.5, "text": "agent: laying down the bass line under the verse"})",
        R"({"kind": "action", "id": 7, "song": "demo", "t": 1.5, "tool": "add_notes", "family": "notes", "summary": "bass: 16 notes in bars 9-12", "track": "Bass"})",
        R"({"kind": "progress", "id": 7, "song": "demo", "t": 1.5, "pct": 45, "text": "mixing"})",
        R"({"kind": "proposal_progress", "id": 7, "song": "demo", "t": 1.5, "ghost": "_prop_demo.ghost"})",
    };
    std::string out;
    lines = 0;
    while (out.size() < bytes)
    {
        out += kinds[lines % 4];
        out += "\n";
        ++lines;
    }
    return out;
}

void BM_TailCallOverOneMebibyte (benchmark::State& state)
{
    // createTempFile only picks an unused name; creating the songs folder below it makes the root
    // as well.
    const auto root = juce::File::createTempFile ("bench_agentlink");
    root.getChildFile ("songs").createDirectory();
    // The file that the proposal_progress lines name as their ghost, so that a preview has
    // something to find.
    root.getChildFile ("songs/_prop_demo.ghost.json").replaceWithText ("{\"bpm\": 120}");
    const auto file = root.getChildFile ("events.jsonl");
    int lines = 0;
    // Every line is shorter than 200 bytes, so the overshoot still leaves the batch under the
    // limit and one poll can take all of it.
    const auto batch = mixedBatch ((size_t) EventTail::maxBytesPerCall - 200, lines);
    file.replaceWithText (juce::String::fromUTF8 (batch.data(), (int) batch.size()));

    QuietHooks hooks;
    AgentEvents events (hooks);
    events.projectRoot = root;
    events.songName = "demo";

    int handled = 0;
    for (auto _ : state)
    {
        // Rewinding the tail makes each iteration read the same batch again; without it, later
        // polls would find nothing new.
        events.tail.file = file;
        events.tail.offset = 0;
        handled = events.poll();
        benchmark::DoNotOptimize (hooks.calls);
    }
    state.counters["lines"] = handled;
    // A rate divided by time and then inverted: elapsed time over all lines handled. The library
    // keeps it in seconds, so 200 ns is held as 2e-7.
    state.counters["ns_per_line"] = benchmark::Counter ((double) handled * (double) state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Printed beside the result for comparison; nothing fails when it is exceeded.
    state.counters["goal_ms"] = 33.3 / 4.0;
    root.deleteRecursively();
}
BENCHMARK (BM_TailCallOverOneMebibyte)->Unit (benchmark::kMillisecond)->MinTime (2.0);

void BM_LongestCallInAFloodOf100000Lines (benchmark::State& state)
{
    const auto root = juce::File::createTempFile ("bench_agentlink_flood");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("songs/_prop_demo.ghost.json").replaceWithText ("{\"bpm\": 120, \"tracks\": [{}]}");
    const auto file = root.getChildFile ("events.jsonl");
    std::string flood;
    int lines = 0;
    // Each small batch starts the four kinds afresh and ends on a full line, so the total may pass
    // 100,000 by less than one batch. `lines` holds the real count.
    while (lines < 100000)
    {
        int batchLines = 0;
        flood += mixedBatch (4096, batchLines);
        lines += batchLines;
    }
    // The whole flood is on disk before the first poll, so writing it is never part of a measured
    // call.
    file.replaceWithData (flood.data(), flood.size());

    double longestMs = 0, longestCpuMs = 0;
    int calls = 0;
    for (auto _ : state)
    {
        // A new handler for each iteration, so that no backlog or tail position is carried over
        // from an earlier flood.
        QuietHooks hooks;
        AgentEvents events (hooks);
        events.projectRoot = root;
        events.songName = "demo";
        events.tail.placeAtEnd (file);
        // The tail was just placed at the end of the file; going back to 0 makes the entire flood
        // unread.
        events.tail.offset = 0;

        longestMs = longestCpuMs = 0;
        calls = 0;
        // Both conditions are needed: the offset can reach the end of the file while lines already
        // read still wait in the backlog.
        while (events.tail.offset < file.getSize() || events.hasBacklog())
        {
            const double t0 = juce::Time::getMillisecondCounterHiRes(), c0 = bench::threadCpuMs();
            events.poll();
            // The two maxima are kept apart and may come from different calls: one interrupted by
            // other programs can be longest by the wall clock, yet not by processor time.
            longestCpuMs = std::max (longestCpuMs, bench::threadCpuMs() - c0);
            longestMs = std::max (longestMs, juce::Time::getMillisecondCounterHiRes() - t0);
            ++calls;
        }
        // The reported time is the longest single call, in seconds, not the time to work off the
        // flood; that call is what would hold up a frame.
        state.SetIterationTime (longestMs / 1000.0);
    }
    state.counters["lines"] = lines;
    state.counters["calls"] = calls;
    // A longest call of 10 ms gives 30 % of the 33.3 ms frame, which is the goal's limit.
    state.counters["share_of_frame_pct"] = 100.0 * longestMs / bench::frameMs;
    // The same by this thread's processor time: on a loaded machine the wall
    // clock also counts the time other programs had the core.
    state.counters["cpu_share_of_frame_pct"] = 100.0 * longestCpuMs / bench::frameMs;
    root.deleteRecursively();
}
// Manual time makes the library use the value set in the loop. One iteration per repetition means
// five floods, each giving one longest call, and the minimum is added to the library's own
// aggregates.
BENCHMARK (BM_LongestCallInAFloodOf100000Lines)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1)
    ->Repetitions (5)
    ->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); })
    ->ReportAggregatesOnly (true);
} // namespace

// Defines main and runs the benchmarks registered above, so it stands outside the namespace and
// may appear only once in the program.
BENCHMARK_MAIN();
