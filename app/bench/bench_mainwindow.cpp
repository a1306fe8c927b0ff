// The main window's costs over the null audio device, median of 5 runs each:
//  - opening a song through both phases (read, lanes, engine edit) against
//    building its edit alone, for the demo song and a large song
//    (64 tracks x 4,000 notes, as bench_song's); goal <= 1.5 x; and
//    opening a one-track song over each (the teardown of its edit);
//  - the 30 Hz tick of the whole window while the demo song plays, mean and
//    maximum as shares of the 33.3 ms frame; goals < 3 % and < 15 %;
//  - a one-note edit of the large song by delta against a rebuild of its
//    edit; goal >= 20 x;
//  - saveSongAndJournal against a plain saveSong of the large song; goal <= 1.3 x.
//
//   xvfb-run -a bench_mainwindow
//   xvfb-run -a bench_mainwindow tick      (the tick figures alone, and each duty's share)
//   xvfb-run -a bench_mainwindow drag      (the tick and a mixer fader's drag step, min and median)
//   xvfb-run -a bench_mainwindow open      (the opening figures alone)
#include "ScratchProject.h"
#include "base/Env.h"
#include "bridge/EditBuilder.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include "studio/SongJournal.h"
#include "studio/Studio.h"
#include "theme/UiClock.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace mivodaw;

namespace
{
constexpr int runs = 5;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// Each run starts with the page cache written back (::sync, untimed), so
// one run's dirty pages are never paid for by the next run's fsync.
template <typename Fn>
double medianMs (Fn&& fn, bool syncFirst = false)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        if (syncFirst)
            ::sync();
        const double t0 = nowMs();
        fn();
        times.push_back (nowMs() - t0);
    }
    return median (times);
}

Song largeSong()
{
    juce::Random random (1234);
    Song song;
    song.bpm = 128;
    song.lengthBars = 1000;
    song.key = "F minor";
    song.buses = { { "verb", -3, {}, {} } };
    song.buses[0].fx.resize (1);
    song.buses[0].fx[0].id = "fx_reverb";
    for (int t = 0; t < 64; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "supersaw";
        track.gainDb = -6.0 + 0.1 * t;
        track.fx.resize (2);
        track.fx[0].id = "fx_comp";
        track.fx[1].type = "eq";
        track.fx[1].id = "eq";
        track.sends = { { "verb", -12.0, false } };
        for (int n = 0; n < 4000; ++n)
            track.notes.push_back ({ n * 0.25 + random.nextDouble() * 0.01, 0.1 + random.nextDouble() * 0.4,
                                     24 + random.nextInt (80), random.nextDouble(), 1.0, {} });
        song.tracks.push_back (std::move (track));
    }
    return song;
}

struct Project
{
    juce::File root = bench::makeScratchProject ("mivodaw_bench_mainwindow");
    ~Project() { root.deleteRecursively(); }
};

// Opening each song through both phases, against reading it and building its edit.
void openingFigures (studio::Studio& studio, const Project& project, const juce::File& demoFile, const juce::File& largeFile)
{
    auto& session = studio.songSession;
    auto& engine = *studio.engine.getEngine();
    const auto emptyFile = project.root.getChildFile ("songs/one.json");
    Song one;
    one.tracks.resize (1);
    one.tracks[0].name = "one";
    one.tracks[0].sourceRef = "test_sine";
    saveSong (one, emptyFile);

    for (const auto& [name, file] : { std::pair { "demo song", demoFile }, std::pair { "large song", largeFile } })
    {
        // Each run opens the song from a one-track song, so what is timed is
        // this song's opening, not the teardown of its previous copy.
        std::vector<double> phase1, phase2, build, buildAndContext, read, away;
        Song song;
        loadSong (file, song);
        for (int r = 0; r < runs; ++r)
        {
            double t0 = nowMs();
            {
                Song s;
                loadSong (file, s);
            }
            read.push_back (nowMs() - t0);

            // Away to the one-track song: what is timed is the teardown of
            // this song's edit (the previous run's) as another song opens.
            t0 = nowMs();
            session.loadSong (emptyFile);
            session.afterSongOpened();
            if (r > 0)
                away.push_back (nowMs() - t0);
            t0 = nowMs();
            session.loadSong (file);
            phase1.push_back (nowMs() - t0);
            t0 = nowMs();
            session.afterSongOpened();
            phase2.push_back (nowMs() - t0);

            t0 = nowMs();
            auto edit = buildEdit (engine, song);
            build.push_back (nowMs() - t0);
            edit->getTransport().ensureContextAllocated();
            buildAndContext.push_back (nowMs() - t0);
            edit->getTransport().freePlaybackContext();
        }
        const double open = median (phase1) + median (phase2);
        std::printf ("open %-10s both phases %8.1f ms (phase 1 %.1f, phase 2 %.1f) | buildEdit alone %8.1f ms | ratio %.2f x "
                     "(goal <= 1.5 x)\n",
                     name, open, median (phase1), median (phase2), median (build), open / median (build));
        std::printf ("     %-10s of which reading the file %.1f ms; buildEdit + playback context %.1f ms; "
                     "opening less the read against that: %.2f x\n",
                     name, median (read), median (buildAndContext), (open - median (read)) / median (buildAndContext));
        std::printf ("     %-10s opening the one-track song over it (its edit torn down) %.1f ms\n", name, median (away));
    }
}

// With the large song open: a one-note edit, and its save.
void editAndSaveFigures (studio::Studio& studio, const juce::File& largeFile)
{
    auto& engineLink = studio.engine;
    const Song base = studio.songSession.song;
    Song moved = base;
    moved.tracks[10].notes[100].pitch += 1;
    bool flip = false;
    const double delta = medianMs ([&] { engineLink.applySongDelta ((flip = ! flip) ? moved : base, false); });
    const double rebuild = medianMs ([&] { engineLink.rebuildEngine (base); });
    std::printf ("one-note edit: delta %.2f ms | rebuildEngine %.1f ms | %.0f x faster (goal >= 20 x)\n", delta, rebuild,
                 rebuild / delta);

    const double journal = medianMs ([&] { studio.songSession.saveSongAndJournal(); }, true);
    const double plain = medianMs ([&] { saveSong (base, largeFile); }, true);
    std::printf ("save large song: saveSongAndJournal %.1f ms | saveSong %.1f ms | %.2f x (goal <= 1.3 x)\n", journal, plain,
                 journal / plain);
    const auto folder = studio.songSession.journalFolder();
    const double copy = medianMs ([&] { studio::writeJournalEntry (largeFile, folder, "large", juce::Time::currentTimeMillis()); }, true);
    const double prune = medianMs ([&] { studio::pruneJournal (folder, "large", 15); }, true);
    std::printf ("     of which the journal copy %.1f ms (%.1f MB), the pruning %.2f ms\n", copy,
                 (double) largeFile.getSize() / 1.0e6, prune);
}

// Each duty of the pulse timed alone over ticks like the ones above (the
// table walked as the pulse walks it): mean microseconds per tick it ran.
// Timed by the steady clock in nanoseconds: the millisecond counter reads
// whole microseconds, so a duty of a few hundred nanoseconds would read as 0
// or 1 by where the counter stood.
void dutyBreakdown (MainComponent& window)
{
    auto& pulse = window.studio.pulse;
    const auto& table = pulse.entries();
    std::vector<double> sum (table.size()), worst (table.size());
    std::vector<int> ran (table.size());
    const int asked = base::envText ("MAINWINDOW_DUTY_TICKS").getIntValue(); // more ticks for a profiler
    const int ticks = asked > 0 ? asked : 270;
    for (int i = 0; i < ticks; ++i)
    {
        // Played from the top again every 10 s: a long run never plays past the song's end.
        if (i % 300 == 299)
            window.engineLink.seek (0.0);
        const auto now = theme::nowMs();
        for (size_t e = 0; e < table.size(); ++e)
        {
            if (table[e].advance)
            {
                ++pulse.timerTicks;
                continue;
            }
            if (! studio::Pulse::due (table[e].cadence, pulse.timerTicks) || ! table[e].runs())
                continue;
            const auto t0 = std::chrono::steady_clock::now();
            table[e].run (now);
            const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
            sum[e] += ms;
            worst[e] = std::max (worst[e], ms);
            ++ran[e];
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (33));
    }
    std::printf ("duties (us per tick over %d ticks; max):\n", ticks);
    for (size_t e = 0; e < table.size(); ++e)
        if (ran[e] > 0 && sum[e] / ticks >= 0.0005)
            std::printf ("  %-52s %7.2f  (max %6.1f, ran %d)\n", table[e].name.toRawUTF8(), 1000.0 * sum[e] / ticks, 1000.0 * worst[e], ran[e]);
}

// The whole window's tick while the demo song plays.
void tickFigures (const juce::File& demoFile, bool dutyFigures)
{
    juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (demoFile);
    base::envSet ("MIVODAW_SONG", "demo_track");
    auto window = std::make_unique<MainComponent>();
    window->afterSongOpened();
    window->startPlayback();

    std::vector<double> means, maxima;
    for (int r = 0; r < runs; ++r)
    {
        double sum = 0, worst = 0;
        constexpr int ticks = 90;
        for (int i = 0; i < ticks; ++i)
        {
            const double t0 = nowMs();
            window->tickPulse();
            const double ms = nowMs() - t0;
            sum += ms;
            worst = std::max (worst, ms);
            std::this_thread::sleep_for (std::chrono::milliseconds (33));
        }
        means.push_back (sum / ticks);
        maxima.push_back (worst);
    }
    const double frame = 1000.0 / 30.0;
    std::printf ("30 Hz tick while playing: mean %.3f ms = %.2f %% of the frame (goal < 3 %%), max %.3f ms = %.2f %% (goal < 15 %%)\n",
                 median (means), 100.0 * median (means) / frame, median (maxima), 100.0 * median (maxima) / frame);
    std::printf ("(played %.1f s of the demo meanwhile)\n", window->engineLink.positionSeconds());
    if (dutyFigures)
        dutyBreakdown (*window);
    window->stopPlayback();
}
// The whole window's tick while the demo song plays, and one step of a fader
// dragged on the mixer page (the desk's lane fader: the lane's slider, the
// song's gain, the engine's fader, what listens to the song), each timed
// alone: minimum and median over many.
void dragFigures (const juce::File& demoFile)
{
    juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (demoFile);
    base::envSet ("MIVODAW_SONG", "demo_track");
    auto window = std::make_unique<MainComponent>();
    window->setSize (1600, 1000);
    window->afterSongOpened();
    window->startPlayback();

    const auto minAndMedian = [] (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return std::pair { v.front(), v[v.size() / 2] };
    };
    std::vector<double> ticks;
    for (int i = 0; i < 300; ++i)
    {
        const double t0 = nowMs();
        window->tickPulse();
        ticks.push_back (nowMs() - t0);
        std::this_thread::sleep_for (std::chrono::milliseconds (33));
    }
    const auto tick = minAndMedian (ticks);
    std::printf ("30 Hz tick while playing: min %.3f ms, median %.3f ms (300 ticks)\n", tick.first, tick.second);

    auto& desk = window->views.mixerPanel;
    if (! desk.onLaneGain || window->lanes.isEmpty())
    {
        std::printf ("fader drag step: no lane fader on the mixer page\n");
        return;
    }
    // Timed in runs of 50 steps (one step is below the clock's resolution); a
    // step's cost is its run's time / 50, and the repaints the steps asked for
    // are let through between runs.
    std::vector<double> steps;
    constexpr int runsOfSteps = 200, perRun = 50;
    int n = 0;
    for (int r = 0; r < runsOfSteps; ++r)
    {
        const double t0 = nowMs();
        for (int i = 0; i < perRun; ++i, ++n)
            desk.onLaneGain (0, -6.0 + 0.01 * (n % 200)); // a slow drag up, then from the bottom again
        steps.push_back ((nowMs() - t0) / perRun);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    const auto step = minAndMedian (steps);
    std::printf ("fader drag step: min %.3f us, median %.3f us (%d runs of %d steps; gain now %.2f dB)\n", 1000.0 * step.first,
                 1000.0 * step.second, runsOfSteps, perRun, window->session.song.tracks[0].gainDb);
    window->stopPlayback();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    const bool tickOnly = argc > 1 && juce::String (argv[1]) == "tick";
    const bool dragOnly = argc > 1 && juce::String (argv[1]) == "drag";
    const bool openOnly = argc > 1 && juce::String (argv[1]) == "open";
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    base::envSet ("MIVODAW_RT", "0");
    base::envSet ("MIVODAW_BOX", "0");
    base::envSet ("MIVODAW_NO_SIDECAR", "1");
    base::envSet ("MIVODAW_RATE", "0");
    Project project;

    const auto demoFile = project.root.getChildFile ("songs/demo_track.json");
    juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (demoFile);
    const auto largeFile = project.root.getChildFile ("songs/large.json");
    saveSong (largeSong(), largeFile);

    if (dragOnly)
    {
        dragFigures (demoFile);
        benchmark::Shutdown();
        return 0;
    }
    std::printf ("\n== main window (null device, median of %d) ==\n", runs);
    if (! tickOnly)
    {
        studio::Studio studio (base::ProjectPaths { project.root });
        studio.engine.createEngine (studio.paths, true);
        openingFigures (studio, project, demoFile, largeFile); // leaves the large song open
        if (openOnly)
        {
            benchmark::Shutdown();
            return 0;
        }
        editAndSaveFigures (studio, largeFile);
    }
    tickFigures (demoFile, tickOnly);

    benchmark::Shutdown();
    return 0;
}
