// Audition switches measured on the null device (real-time pace, no loop).
//
//   BM_AuditionSwitch       the demo song plus a "Drone" track (test_sine, one
//                           held note) and its take (Bass varied, master +2 dB):
//                           20 switches 150 ms apart while playing
//   BM_AuditionSwitchLarge  bench_song's large song and a take of it: 6 switches
//   BM_LoadTake / loadSong  the large song loaded as a take, and as the song
//
// An output tap logs each rendered chunk (edit sample, length, playing, peak)
// into a ring allocated beforehand. dropped_blocks: chunks from the first
// switch to 0.5 s after the last that do not play or do not continue the one
// before; silent_blocks: chunks of that span under -60 dBFS; switch_ms: one
// toggle, median; xruns: the device's count (under load the null device
// counts late wake-ups, not gaps). Five runs each; min and median printed.
#include "LargeSong.h"
#include "ScratchProject.h"
#include "base/Env.h"
#include "studio/Studio.h"
#include "takes/TakeReview.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace mivodaw;

namespace
{
constexpr int runs = 5;

struct Ring : audio::EditPlaybackContext::OutputTap
{
    struct Chunk
    {
        std::int64_t editSample;
        int numSamples;
        bool playing;
        float peak;
    };
    explicit Ring (size_t capacity) : chunks (capacity) {}
    void chunkRendered (const juce::AudioBuffer<float>& audio, int n, std::int64_t editSample, bool playing) noexcept override
    {
        const auto i = count.load (std::memory_order_relaxed);
        if (i >= chunks.size())
            return;
        float peak = 0.0f;
        for (int c = 0; c < audio.getNumChannels(); ++c)
            peak = std::max (peak, audio.getMagnitude (c, 0, n));
        chunks[i] = { editSample, n, playing, peak };
        count.store (i + 1, std::memory_order_release);
    }
    std::vector<Chunk> chunks;
    std::atomic<size_t> count { 0 };
};

struct Result
{
    double switchMs = 0;
    int dropped = 0, silent = 0, xruns = 0;
};

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

Result runSwitches (const juce::File& root, const Song& song, const Song& take, int switches)
{
    studio::Studio studio (base::ProjectPaths { root });
    takes::TakeReview review (studio, root);
    studio.engine.createEngine (studio.paths, true);
    const auto songFile = root.getChildFile ("songs/demo.json");
    saveSong (song, songFile);
    saveSong (take, root.getChildFile ("songs/_prop_demo.json"));
    studio.songSession.loadSong (songFile);
    studio.songSession.afterSongOpened();
    review.loadTake ("_prop_demo");

    auto* edit = studio.engine.getEdit();
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    Ring ring (1 << 16);
    context->setOutputTap (&ring);
    auto& devices = studio.engine.getEngine()->getDeviceManager().deviceManager;
    const int xrunsBefore = devices.getXRunCount();

    studio.engine.startPlayback();
    pump (500);

    std::vector<double> toggles;
    size_t firstChunk = 0;
    for (int i = 0; i < switches; ++i)
    {
        if (i == 0)
            firstChunk = ring.count.load();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        review.setListenLive();
        toggles.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
        pump (150);
    }
    pump (500);
    const size_t lastChunk = ring.count.load();
    context->setOutputTap (nullptr);

    Result r;
    r.switchMs = median (toggles);
    r.xruns = devices.getXRunCount() - xrunsBefore;
    for (size_t i = std::max<size_t> (firstChunk, 1); i < lastChunk; ++i)
    {
        const auto& c = ring.chunks[i];
        const auto& p = ring.chunks[i - 1];
        if (! c.playing || c.editSample != p.editSample + p.numSamples)
            ++r.dropped;
        if (juce::Decibels::gainToDecibels (c.peak, -200.0f) < -60.0f)
            ++r.silent;
    }
    studio.engine.stopPlayback();
    return r;
}

void report (const char* name, const std::vector<Result>& results, double frameMs)
{
    std::vector<double> ms, dropped, silent, xruns;
    for (const auto& r : results)
    {
        ms.push_back (r.switchMs);
        dropped.push_back (r.dropped);
        silent.push_back (r.silent);
        xruns.push_back (r.xruns);
    }
    std::printf ("%-24s switch_ms min %.2f median %.2f (%.1f %% of the %.1f ms frame)  dropped_blocks min %.0f median %.0f  "
                 "silent_blocks min %.0f median %.0f  xruns median %.0f\n",
                 name, *std::min_element (ms.begin(), ms.end()), median (ms), 100.0 * median (ms) / frameMs, frameMs,
                 *std::min_element (dropped.begin(), dropped.end()), median (dropped),
                 *std::min_element (silent.begin(), silent.end()), median (silent), median (xruns));
}

template <typename Fn>
void reportLoad (const char* name, Fn&& fn)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i)
    {
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        fn();
        ms.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::printf ("%-24s min %.2f ms median %.2f ms\n", name, *std::min_element (ms.begin(), ms.end()), median (ms));
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto root = bench::makeScratchProject ("mivodaw_bench_audition");
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    base::envSet ("MIVODAW_NO_SIDECAR", "1");
    base::envSet ("MIVODAW_RT", "0");
    const double frameMs = 1000.0 / 30.0;

    // The demo song with a held drone, and its take: Bass varied, master +2 dB.
    Song demo;
    loadSong (juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json"), demo);
    demo.automation.clear();
    SongTrack drone;
    drone.id = drone.name = "Drone";
    drone.sourceRef = "test_sine";
    SongNote held;
    held.start = 0;
    held.len = demo.barToBeat (demo.lengthBars);
    held.pitch = 57;
    drone.notes.push_back (held);
    demo.tracks.push_back (drone);
    auto take = demo;
    take.masterGainDb += 2.0;
    for (auto& t : take.tracks)
        if (t.name == "Bass" && ! t.notes.empty())
        {
            for (auto& n : t.notes)
                if (n.start < 4.0)
                    n.start += 0.25;
            t.notes.pop_back();
        }

    std::vector<Result> results;
    for (int i = 0; i < runs; ++i)
        results.push_back (runSwitches (root, demo, take, 20));
    report ("BM_AuditionSwitch", results, frameMs);

    auto large = bench::makeLargeSong (false);
    auto largeTake = large;
    largeTake.masterGainDb += 2.0;
    for (auto& n : largeTake.tracks[0].notes)
        n.pitch = std::min (127, n.pitch + 1);
    results.clear();
    for (int i = 0; i < runs; ++i)
        results.push_back (runSwitches (root, large, largeTake, 6));
    report ("BM_AuditionSwitchLarge", results, frameMs);

    {
        studio::Studio studio (base::ProjectPaths { root });
        takes::TakeReview review (studio, root);
        saveSong (large, root.getChildFile ("songs/demo.json"));
        saveSong (largeTake, root.getChildFile ("songs/_prop_demo.json"));
        studio.songSession.loadSong (root.getChildFile ("songs/demo.json"));
        reportLoad ("BM_LoadTake (large)", [&] { review.loadTake ("_prop_demo"); });
        reportLoad ("loadSong (large)", [&] { studio.songSession.loadSong (root.getChildFile ("songs/demo.json")); });
    }
    root.deleteRecursively();
    return 0;
}
