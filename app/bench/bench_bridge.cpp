// Song-to-engine bridge speed: buildEdit for a large song (64 tracks x 4,000
// notes, each track with an instrument, an effect and a send, two buses)
// against applyEditDelta for a one-note change of it; and kestrun's render
// of the demo song, in x real time.
//
//   bench_bridge [google-benchmark flags]
#include "base/AppRoot.h"
#include "bridge/EditBuilder.h"
#include "bridge/EditDelta.h"
#include "bridge/EngineBehaviour.h"
#include "kestrun/Kestrun.h"
#include "song/SongFile.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <cstdio>

using namespace mivodaw;

namespace
{
constexpr int numTracks = 64;
constexpr int notesPerTrack = 4000;

// Each benchmark writes its figure here when its loop ends and main prints them after the run.
// Zero means no figure, so a benchmark left out by a filter flag drops its summary line.
struct Results
{
    double buildSeconds = 0, deltaSeconds = 0, renderFactor = 0, songSeconds = 0;
} results;

// Every value comes from the track and note indices, with nothing random, so repeated calls give
// equal songs and runs stay comparable.
Song largeSong()
{
    static const char* designs[] = { "supersaw", "pad_warm", "acid303", "sub_clean", "fm2op", "reese", "wobble", "test_sine" };

    Song song;
    song.bpm = 124.0;
    // Notes start 0.25 beats apart, so the last of 4,000 starts at 999.75 and ends at 999.95, just
    // inside 250 bars of four beats.
    song.lengthBars = 250.0; // 4,000 sixteenths at four notes per bar... long enough for every note
    song.buses = { { "verb", -4.0, { { "fx_reverb", "faustfx", {}, false, {} } }, {} },
                   { "dly", -6.0, { { "fx_delay", "faustfx", {}, false, {} } }, {} } };
    song.master = { { "fx_comp", "faustfx", {}, false, {} } };

    for (int t = 0; t < numTracks; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        // The 8 must match the length of designs; each sound is used by eight tracks.
        track.sourceRef = designs[t % 8];
        track.gainDb = -12.0;
        // Spreads tracks from -1 to 1 in quarter steps: t = 0 gives -1, t = 4 gives 0, t = 8 gives
        // 1, then it wraps.
        track.pan = (t % 9 - 4) / 4.0;
        track.fx = { { "fx_delay", "faustfx", {}, false, { { "mix", 0.2f } } } };
        // These names must match the ids of the buses set up above.
        track.sends = { { t % 2 == 0 ? "verb" : "dly", -10.0, false } };
        track.notes.reserve (notesPerTrack);

        for (int n = 0; n < notesPerTrack; ++n)
        {
            SongNote note;
            note.start = n * 0.25;
            note.len = 0.2;
            // Stays within 36 to 83; track 17, note 2345 gives 36 + 11844 % 48 = 72.
            note.pitch = 36 + (t * 7 + n * 5) % 48;
            note.vel = 0.5 + 0.4 * ((n * 13) % 10) / 10.0;
            note.chance = n % 17 == 0 ? 0.7 : 1.0;
            track.notes.push_back (note);
        }

        song.tracks.push_back (std::move (track));
    }

    return song;
}

std::unique_ptr<audio::Engine> makeEngine()
{
    return kestrun::createRenderEngine();
}

void BM_BuildEditLargeSong (benchmark::State& state)
{
    auto engine = makeEngine();
    const auto song = largeSong();
    double best = 1.0e9;

    for (auto _ : state)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        auto edit = buildEdit (*engine, song);
        const auto t1 = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (edit.get());
        // Destroying the edit is kept out of the library's time; t1 was already taken, so the best
        // figure excludes it too.
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
        best = juce::jmin (best, (t1 - t0) / 1000.0);
    }

    results.buildSeconds = best;
    state.counters["tracks"] = numTracks;
    state.counters["notes"] = numTracks * notesPerTrack;
}

// Applies the same one-note change back and forth on a single edit, so no iteration pays for a
// rebuild.
void BM_ApplyEditDeltaOneNote (benchmark::State& state)
{
    auto engine = makeEngine();
    const auto a = largeSong();
    auto b = a;
    b.tracks[17].notes[2345].pitch += 1;

    auto edit = buildEdit (*engine, a);
    // Tells which song the edit currently holds; the delta's starting song must agree with it.
    bool atA = true;
    double best = 1.0e9;

    for (auto _ : state)
    {
        juce::String classes;
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        const bool ok = applyEditDelta (*edit, atA ? a : b, atA ? b : a, &classes, false);
        const auto t1 = juce::Time::getMillisecondCounterHiRes();

        // Any class besides "notes" means more than the note change was seen, so the timing would
        // not be comparable.
        if (! ok || classes != "notes")
        {
            state.SkipWithError ("the delta refused a one-note change");
            break;
        }

        atA = ! atA;
        best = juce::jmin (best, (t1 - t0) / 1000.0);
    }

    results.deltaSeconds = best;
}

// The library's time covers engine creation and buildEdit as well; the real-time factor is taken
// from the render call alone.
void BM_KestrunRenderDemoSong (benchmark::State& state)
{
    Song song;

    if (! loadSong (appRoot().getChildFile ("songs/demo_track.json"), song))
    {
        // Returning here leaves renderFactor at 0, so main prints no render line.
        state.SkipWithError ("songs/demo_track.json not found (set MIVODAW_ROOT)");
        return;
    }

    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bench_bridge_demo.wav");
    double best = 0.0;

    for (auto _ : state)
    {
        auto engine = makeEngine();
        auto edit = buildEdit (*engine, song);
        kestrun::RenderSummary summary;
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        const auto rendered = kestrun::renderEditToWav (*edit, kestrun::songEndSeconds (song, *edit), out, {}, true, {}, summary);
        const auto t1 = juce::Time::getMillisecondCounterHiRes();

        if (rendered.failed())
        {
            state.SkipWithError (rendered.getErrorMessage().toRawUTF8());
            break;
        }

        // Higher is better here, hence the maximum: 60 s of audio rendered in 2 s gives 30.
        best = juce::jmax (best, summary.seconds / ((t1 - t0) / 1000.0));
        results.songSeconds = summary.seconds;
    }

    out.deleteFile();
    results.renderFactor = best;
    state.counters["x_real_time"] = best;
}

// Fixed counts keep the library from choosing its own number of repeats for these slow runs.
BENCHMARK (BM_BuildEditLargeSong)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_ApplyEditDeltaOneNote)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (BM_KestrunRenderDemoSong)->Unit (benchmark::kMillisecond)->Iterations (2);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Done before the benchmarks run, since they create the engines.
    kestrun::useScratchExchangeFolderUnlessSet();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf ("\n== bridge summary (best of the runs; %d tracks x %d notes) ==\n", numTracks, notesPerTrack);

    if (results.buildSeconds > 0.0)
        std::printf ("buildEdit, large song: %.1f ms\n", results.buildSeconds * 1000.0);

    if (results.deltaSeconds > 0.0)
        std::printf ("applyEditDelta, one-note change: %.2f ms\n", results.deltaSeconds * 1000.0);

    // Needs both figures, which also rules out dividing by zero; 800 ms against 4 ms prints 200.0.
    if (results.buildSeconds > 0.0 && results.deltaSeconds > 0.0)
        std::printf ("delta vs rebuild: %.1f x faster (goal >= 50 x)\n", results.buildSeconds / results.deltaSeconds);

    if (results.renderFactor > 0.0)
        std::printf ("kestrun render of the demo song (%.1f s): %.1f x real time\n", results.songSeconds, results.renderFactor);

    return 0;
}
