// What painting the lanes costs, offscreen at 1920x1080 on bench_song's large
// song (64 tracks x 4,000 notes), median of 5 runs, as shares of the 33.3 ms
// frame:
//   cold paint      the visible lanes with nothing baked (faces, canvases)
//   BM_PaintWarm    the same lanes again, everything baked
//   playing tick    what one tick repaints: the playhead strips and the meters
//   canvas render   one lane's 4,000-note canvas (again, and for a new view)
//   ruler           1,000 bars and 40 sections
// and the peaks of a 10-minute stereo 44.1 kHz WAV: decode speed in x real
// time, and one peaksFor call on the message thread while that decode runs.
// Each figure shows the median and the fastest of its runs.
//   xvfb-run -a bench_lanepaint
// For a profiler, one part alone, many times over:
//   perf record -g bench_lanepaint tick 400    (cold, warm, tick, canvas, ruler, peaks;
//   tick-levels and tick-strips: one half of the tick alone; column-cold: a tick's
//   column after the caches were filled with other data)
#include "BenchFigures.h"
#include "LargeSong.h"
#include "base/Env.h"
#include "lanes/LanePaint.h"
#include "lanes/PeakCache.h"
#include "lanes/Ruler.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/OpaqueCopy.h"
#include "theme/PaintTiming.h"
#include "theme/SheetStore.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace mivodaw;
using namespace mivodaw::lanes;

namespace
{
int runs = 5;
juce::String onlyPart; // empty: every part
constexpr double frameMs = 1000.0 / 30.0;
constexpr int width = 1920, height = 1080, laneHeight = 80, rulerHeight = 30;

struct Timing
{
    double median = 0.0, fastest = 0.0;       // wall clock
    double cpuMedian = 0.0, cpuFastest = 0.0; // this thread's processor time
};

bool measures (const char* part)
{
    return onlyPart.isEmpty() || onlyPart == part;
}

template <typename Fn>
Timing timeRuns (Fn&& fn, std::function<void()> before = {})
{
    std::vector<double> times, cpu;
    for (int i = 0; i < runs; ++i)
    {
        if (before)
            before();
        const double t0 = juce::Time::getMillisecondCounterHiRes(), c0 = bench::threadCpuMs();
        fn();
        cpu.push_back (bench::threadCpuMs() - c0);
        times.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (times.begin(), times.end());
    std::sort (cpu.begin(), cpu.end());
    return { times[times.size() / 2], times.front(), cpu[cpu.size() / 2], cpu.front() };
}

void report (const char* name, Timing t, const char* goal)
{
    std::printf ("%-30s %9.3f ms  %7.2f %% of the frame, fastest %6.2f %% | processor time %7.2f %%, fastest %6.2f %%  (goal %s)\n",
                 name, t.median, 100.0 * t.median / frameMs, 100.0 * t.fastest / frameMs, 100.0 * t.cpuMedian / frameMs,
                 100.0 * t.cpuFastest / frameMs, goal);
}

LanePaintState stateFor (const SongTrack& t, int index, double lengthBeats)
{
    LanePaintState s;
    s.width = width;
    s.height = laneHeight;
    s.track = &t;
    s.trackIndex = index;
    s.colour = laneColourFor (&t, index);
    s.lengthBeats = lengthBeats;
    s.meterDb = -12.0f;
    s.peakHoldDb = -6.0f;
    s.volumeVisible = s.panVisible = true;
    s.volumeBounds = { 60, 44, 70, 14 };
    s.panBounds = { 134, 44, 60, 14 };
    return s;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
    {
        onlyPart = argv[1];
        runs = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 100;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");

    const auto song = bench::makeLargeSong (false);
    const double lengthBeats = song.lengthBars * 4.0;
    const int visible = (height - rulerHeight) / laneHeight + 1;
    std::vector<LanePaintState> states;
    for (int i = 0; i < visible; ++i)
        states.push_back (stateFor (song.tracks[(size_t) i], i, lengthBeats));
    std::vector<LanePaintCache> caches ((size_t) visible);
    // MIVODAW_BENCH_ECHO_PATH set: the playhead's echo filled as one path each time (to compare).
    // MIVODAW_BENCH_BLENDED_BODY set: the lane body blended whole, its opaque middle too.
    const bool echoPath = base::envIsSet ("MIVODAW_BENCH_ECHO_PATH");
    const bool blendedBody = base::envIsSet ("MIVODAW_BENCH_BLENDED_BODY");
    for (auto& c : caches)
        c.echoTilesOn = ! echoPath, c.bodyCoreOn = ! blendedBody;
    juce::Image screen (juce::Image::ARGB, width, height, true);

    auto paintAll = [&] {
        juce::Graphics g (screen);
        for (int i = 0; i < visible; ++i)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (0, rulerHeight + i * laneHeight);
            g.reduceClipRegion (0, 0, width, laneHeight);
            paintLane (g, states[(size_t) i], caches[(size_t) i]);
        }
    };
    theme::paintStats().clear();
    if (measures ("cold"))
    {
        report ("cold paint (visible lanes)", timeRuns (paintAll, [&] {
                    for (auto& c : caches)
                        c = {}, c.echoTilesOn = ! echoPath, c.bodyCoreOn = ! blendedBody;
                }), "< 100 %");
        // With MIVODAW_PERF_PAINT set: where a cold paint goes, per block (ms per paint of
        // every visible lane; blocks nest, so "lane.all" holds the others).
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms\n", label.c_str(), stat.totalMs / juce::jmax (1, runs));
        // Lanes made again (a rebuild) find their faces in the program's sheet store and
        // write their bodies into the pixels of the lanes that went, as above; the first
        // paint of a session finds nothing stored and no spare pixels (the misses).
        const int bakesBefore = faceBakeCount();
        const auto poolBefore = bodyPoolCounts();
        report ("cold paint, nothing stored", timeRuns (paintAll, [&] {
                    theme::sheetStoreClearForTesting();
                    for (auto& c : caches)
                        c = {}, c.echoTilesOn = ! echoPath, c.bodyCoreOn = ! blendedBody;
                    releaseSpareBodies();
                }), "report");
        std::printf ("    face pictures baked per paint with nothing stored: %.1f (of %d lanes x 4); bodies reused %d of %d\n",
                     (double) (faceBakeCount() - bakesBefore) / runs, visible, bodyPoolCounts().second - poolBefore.second,
                     bodyPoolCounts().first - poolBefore.first);
    }
    paintAll();
    theme::paintStats().clear();
    if (measures ("warm"))
    {
        report ("BM_PaintWarm", timeRuns (paintAll), "< 15 %");
        // With MIVODAW_PERF_PAINT set: where a warm paint goes, per block (ms per lane paint).
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms\n", label.c_str(), stat.totalMs / juce::jmax (1, runs * visible));
    }

    // As the window's feed asks: the header's parts whose look moved (TrackLane::showLevels:
    // the meter's column, or the whole header when the lights and wash step) and the
    // playhead strips at the old and the new beat. Every lane's meter moves 3 dB each
    // tick, up and down in turn, so each tick repaints every header whole. The windowing
    // system gathers one lane's areas into one clip region and paints the lane once.
    double beat = 10.0;
    int ticks = 0;
    // withLevels / withStrips: the two halves of a tick's areas alone (the tick's figure has both).
    auto tickOf = [&] (bool withLevels, bool withStrips) {
        juce::Graphics g (screen);
        const double old = beat;
        beat += 0.25;
        ++ticks;
        for (int i = 0; i < visible; ++i)
        {
            auto& s = states[(size_t) i];
            s.playheadBeat = beat;
            s.meterDb = -12.0f + (float) (i % 3) - (ticks % 2 == 0 ? 3.0f : 0.0f);
            juce::RectangleList<int> region;
            const auto& shown = caches[(size_t) i].shownLevels;
            const auto levels = levelRepaintArea (shown, levelLookOf (s.meterDb, s.peakHoldDb, s.width, s.height));
            if (! levels.isEmpty() && withLevels)
                region.add (levels);
            for (const double b : { old, beat })
            {
                const int x = (int) (214.0 + b * canvasPixelsPerBeat (s));
                if (withStrips)
                    region.add ({ x - 76, 0, 82, laneHeight });
            }
            if (region.isEmpty())
                continue;
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (0, rulerHeight + i * laneHeight);
            g.reduceClipRegion (region);
            paintLane (g, s, caches[(size_t) i]);
        }
    };
    theme::paintStats().clear();
    if (measures ("tick"))
    {
        report ("playing tick", timeRuns ([&] { tickOf (true, true); }), "< 5 %");
        // With MIVODAW_PERF_PAINT set: where a tick goes, per block (ms per lane).
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms\n", label.c_str(), stat.totalMs / juce::jmax (1, runs * visible));
    }
    // The same tick's two halves alone (with the whole tick, or each by its own name): the
    // level areas (meter columns, whole headers when the lights step) and the playhead strips.
    if (measures ("tick") || onlyPart == "tick-levels")
        report ("  its meters and headers", timeRuns ([&] { tickOf (true, false); }), "part");
    if (measures ("tick") || onlyPart == "tick-strips")
        report ("  its playhead strips", timeRuns ([&] { tickOf (false, true); }), "part");

    // A tick's column alone as a playing window asks it (the playhead a pixel on, one area
    // over the old and the new place), each paint after the processor's caches were filled
    // with other data, as a tick finds them.
    //   bench_lanepaint column-cold 400
    if (onlyPart == "column-cold")
    {
        // The lanes stand on a window's backdrop alone (opaque, each with its strip), as a
        // playing window's lanes do.
        for (auto& s : states)
        {
            s.underKey = 1;
            s.paintUnder = [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xff20242c)); };
        }
        std::vector<char> evict ((size_t) 48 << 20);
        const double step = 1.1 / canvasPixelsPerBeat (states[0]);
        report ("column after cold caches", timeRuns ([&] {
                    const double old = beat;
                    beat = beat + step > lengthBeats - 1.0 ? 10.0 : beat + step;
                    juce::Graphics g (screen);
                    for (int i = 0; i < visible; ++i)
                    {
                        auto& s = states[(size_t) i];
                        s.playheadBeat = beat;
                        juce::Rectangle<int> area;
                        for (const double b : { old, beat })
                            area = area.getUnion ({ (int) (214.0 + b * canvasPixelsPerBeat (s)) - 76, 0, 82, laneHeight });
                        juce::Graphics::ScopedSaveState save (g);
                        g.setOrigin (0, rulerHeight + i * laneHeight);
                        g.reduceClipRegion (area);
                        paintLane (g, s, caches[(size_t) i]);
                    }
                }, [&] { std::memset (evict.data(), beat > 0.0 ? 1 : 2, evict.size()); }), "part");
    }

    if (measures ("canvas"))
    {
        LanePaintCache one;
        // MIVODAW_BENCH_DIRECT_CURVES set: the curves drawn straight onto each render (to compare).
        one.curvesLayerOn = ! base::envIsSet ("MIVODAW_BENCH_DIRECT_CURVES");
        auto big = states[0];
        big.height = 160;
        theme::paintStats().clear();
        report ("canvas render, 4,000 notes", timeRuns ([&] { renderCanvas (big, one, width - 218, 152, 1.0f); }), "< 20 %");
        // With MIVODAW_PERF_PAINT set: where a render goes, per block (ms per render).
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms\n", label.c_str(), stat.totalMs / juce::jmax (1, runs));
        // The same render with nothing stored to start from: each run scrolled a little
        // (as a scroll or zoom renders), so the background and the curve layer are made again.
        theme::paintStats().clear();
        LanePaintCache scrolled;
        scrolled.curvesLayerOn = one.curvesLayerOn;
        auto moving = big;
        report ("canvas render, new view", timeRuns ([&] {
                    moving.viewStartBeat += 0.125;
                    renderCanvas (moving, scrolled, width - 218, 152, 1.0f);
                }), "-");
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms\n", label.c_str(), stat.totalMs / juce::jmax (1, runs));
    }

    // What copying a lane-sized opaque picture onto the ARGB target costs by the
    // picture's format (14 pictures of 1,700 x 78, one screenful of lane bodies).
    if (onlyPart == "formats")
    {
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
        {
            juce::Image picture (format, 1700, 78, false);
            picture.clear (picture.getBounds(), juce::Colour (0xff303a48));
            report (format == juce::Image::RGB ? "copy RGB onto ARGB" : "copy ARGB onto ARGB", timeRuns ([&] {
                        juce::Graphics g (screen);
                        for (int i = 0; i < visible; ++i)
                            g.drawImageAt (picture, 210, rulerHeight + i * laneHeight);
                    }), "-");
            report (format == juce::Image::RGB ? "copy RGB onto ARGB, rows" : "copy ARGB onto ARGB, rows", timeRuns ([&] {
                        juce::Graphics g (screen);
                        for (int i = 0; i < visible; ++i)
                            theme::drawOpaqueImageAt (g, picture, 210, rulerHeight + i * laneHeight);
                    }), "-");
        }
    }

    if (measures ("ruler"))
    {
        studio::Studio studio { base::ProjectPaths { juce::File::getSpecialLocation (juce::File::tempDirectory) } };
        Ruler ruler (studio);
        ruler.setBounds (0, 0, width, rulerHeight);
        ruler.totalBeats = 4000.0;
        for (int i = 0; i < 40; ++i)
            ruler.sections.push_back ({ i % 2 ? "verse" : "chorus", i * 25.0 });
        for (int i = 0; i < 1000; ++i)
            ruler.energy.push_back ((float) (i % 10) / 10.0f);
        ruler.loopStart = 40.0;
        ruler.loopEnd = 200.0;
        ruler.playheadBeat = 100.0;
        juce::Image strip (juce::Image::ARGB, width, rulerHeight, true);
        report ("ruler, 1,000 bars, 40 sections", timeRuns ([&] {
                    juce::Graphics g (strip);
                    ruler.paint (g);
                }), "< 3 %");
    }

    if (! measures ("peaks"))
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        return 0;
    }
    // Peaks of a 10-minute stereo WAV.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw_bench_peaks");
    dir.createDirectory();
    const auto wav = dir.getChildFile ("ten_minutes.wav");
    const int rate = 44100, seconds = 600;
    if (! wav.existsAsFile())
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wav.createOutputStream().release(), rate, 2, 16, {}, 0));
        juce::AudioBuffer<float> block (2, rate);
        for (int s = 0; s < seconds; ++s)
        {
            for (int i = 0; i < rate; ++i)
                block.setSample (0, i, std::sin ((float) i * 0.05f) * 0.5f), block.setSample (1, i, 0.25f);
            writer->writeFromAudioSampleBuffer (block, 0, rate);
        }
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto decode = timeRuns ([&] { PeakCache::decode (wav, formats, {}); });
    std::printf ("%-30s %9.1f x real time, fastest %.1f x  (goal >= 100x; %.1f ms per decode)\n", "peaks decode, 10 min stereo",
                 seconds * 1000.0 / decode.median, seconds * 1000.0 / decode.fastest, decode.median);

    auto& cache = *PeakCache::getInstance();
    std::vector<double> calls;
    for (int run = 0; run < runs; ++run)
    {
        wav.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (run + 1));
        auto p = cache.peaksFor (wav, nullptr); // starts a decode
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        auto again = cache.peaksFor (wav, nullptr);
        calls.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
        while (p->state == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    std::sort (calls.begin(), calls.end());
    std::printf ("%-30s %9.4f ms, fastest %.4f ms  (goal < 0.1 ms)\n", "peaksFor while decoding", calls[calls.size() / 2],
                 calls.front());
    PeakCache::deleteInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
