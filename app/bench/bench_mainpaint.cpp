// The main window's painting over the null audio device (run under Xvfb),
// median of 5 runs each, as shares of the 33.3 ms frame at 30 Hz:
//  - a full paint of the window at 1920x1080 with the demo song, the first
//    one (cold: sprite and stage caches empty) against the warm ones, and a
//    warm one where every small child's stored picture is baked again (each
//    asked for a repaint); goal warm < 30 %;
//  - what one tick asks to repaint while playing (the output needle and
//    spectrum, the transport display, the playhead strips of the lanes, ruler
//    and navigator, lamps and chips), gathered from the window as its peer
//    gathers it and painted in one clipped pass; goal < 5 %;
//  - refreshNavigator on bench_song's large song (64 tracks x 4,000 notes),
//    committing a changed model and drawing its image, against a refresh
//    of unchanged inputs (hashed, no model built); goal < 25 %.
//
//   xvfb-run -a bench_mainpaint
// For a profiler, one part alone, many times over:
//   xvfb-run -a perf record bench_mainpaint warm 200    (warm, tick, navigator)
//   xvfb-run -a perf record -g bench_mainpaint pass 1000  (paced ticks, each with its one pass alone)
// Where one concern of the tick spends its time, steadier than one paint a
// tick: `bench_mainpaint probe 200` (PROBE_ONLY=<concern> for one of them,
// PROBE_COLD=1 to fill the processor's caches with other data before each
// paint, as a tick's paint finds them; PROBE_ALL=1 adds the union of all the
// concerns' areas as one more part, "~all", the whole tick's region at once).
// or callgrind over the warm paints alone (see warmPaintsOnly). Each concern
// painted first after its tick: `bench_mainpaint first 100`. The window is
// 1920x1080 unless MAINPAINT_SIZE says otherwise (MAINPAINT_SIZE=1220x720).
#include "BenchFigures.h"
#include "LargeSong.h"
#include "ScratchProject.h"
#include "base/Env.h"
#include "header/HeaderMeters.h"
#include "mainwindow/MainComponent.h"
#include "mainwindow/MainPaint.h"
#include "theme/Backdrops.h"
#include "theme/FacePicture.h"
#include "theme/SheetStore.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeinfo>

using namespace mivodaw;

namespace
{
int runs = 5;
juce::String onlyPart; // empty: every part
constexpr double frame = 1000.0 / 30.0;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

// Median and fastest of `runs` runs by the wall clock and by this thread's
// processor time (on a shared machine the processor time is the steadier one).
template <typename Fn>
bench::Both timed (Fn&& fn, const std::function<void()>& before = {})
{
    return bench::timedBoth (std::forward<Fn> (fn), before, runs);
}

// "12.3 ms = 37.0 % (fastest 30.1 %; processor time 28.0 %, fastest 25.2 %)"
juce::String shares (const bench::Both& t)
{
    auto pc = [] (double ms) { return juce::String (100.0 * ms / frame, 1) + " %"; };
    return juce::String (t.wall.medianMs, 2) + " ms = " + pc (t.wall.medianMs) + " (fastest " + pc (t.wall.minMs) + "; processor time "
           + pc (t.cpu.medianMs) + ", fastest " + pc (t.cpu.minMs) + ")";
}

// Paints the window's area into an image, as the framework's Linux window
// paints a repaint: into one image kept between paints (made again only when
// the area outgrows it), the area cleared first.
void paintArea (MainComponent& window, juce::Rectangle<int> area)
{
    static juce::Image image;
    if (! image.isValid() || image.getWidth() < area.getWidth() || image.getHeight() < area.getHeight())
        image = juce::Image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
    const juce::Rectangle<int> local (area.getWidth(), area.getHeight());
    image.clear (local);
    juce::LowLevelGraphicsSoftwareRenderer context (image, -area.getPosition(), juce::RectangleList<int> (local));
    juce::Graphics g (context);
    window.paintEntireComponent (g, true);
}

// The same into a fresh image each time (how this bench measured before).
void paintAreaFresh (MainComponent& window, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, std::max (1, area.getWidth()), std::max (1, area.getHeight()), true);
    juce::Graphics g (image);
    g.setOrigin (-area.getPosition());
    g.reduceClipRegion (area);
    window.paintEntireComponent (g, true);
}

struct Project
{
    juce::File root = bench::makeScratchProject ("mivodaw_bench_mainpaint");

    Project()
    {
        juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json").copyFileTo (root.getChildFile ("songs/demo_track.json"));
        base::envSet ("MIVODAW_SONG", "demo_track");
    }
    ~Project() { root.deleteRecursively(); }
};

// The warm paints alone, in a function of their own so a profiler can count
// them apart from the cold first paint:
//   valgrind --tool=callgrind --toggle-collect='*warmPaintsOnly*' bench_mainpaint warm 5
__attribute__ ((noinline)) bench::Both warmPaintsOnly (MainComponent& window, juce::Rectangle<int> all)
{
    return timed ([&] { paintArea (window, all); });
}

// Every child that keeps its paint as a picture asked for a repaint, so each
// is baked again: a full paint where every picture misses.
void staleEveryPicture (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (theme::facePictureOf (*child) != nullptr)
            child->repaint();
        staleEveryPicture (*child);
    }
}

void fullPaintFigures (MainComponent& window)
{
    const auto all = window.getLocalBounds();
    if (onlyPart == "warm")
    {
        paintArea (window, all);
        const auto warm = warmPaintsOnly (window, all);
        std::printf ("warm paint %s of the frame\n", shares (warm).toRawUTF8());
        return;
    }
    double t0 = nowMs();
    paintArea (window, all);
    const double cold = nowMs() - t0;
    const auto warm = warmPaintsOnly (window, all);
    const auto fresh = timed ([&] { paintAreaFresh (window, all); });
    const std::uint64_t bakesBefore = theme::facePictureBakes();
    const auto stale = timed ([&] { paintArea (window, all); }, [&] { staleEveryPicture (window); });
    const auto bakesPerPaint = (double) (theme::facePictureBakes() - bakesBefore) / runs;
    std::vector<double> own, children;
    for (int r = 0; r < runs; ++r)
    {
        juce::Image image (juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
        juce::Graphics g (image);
        t0 = nowMs();
        window.paint (g);
        window.paintOverChildren (g);
        own.push_back (nowMs() - t0);
    }
    std::printf ("     of which the window's own layers %.2f ms\n", median (own));
    {
        mainwindow::MainPaintView v;
        v.width = all.getWidth();
        v.height = all.getHeight();
        v.transportPlateRect = window.layout.transportPlateRect;
        v.dropVeilRect = window.dropVeilRect;
        juce::Image image (juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
        juce::Graphics g (image);
        t0 = nowMs();
        theme::drawRoomBackdrop (g, all);
        const double backdrop = nowMs() - t0;
        t0 = nowMs();
        mainwindow::paintWindowBackground (g, v);
        const double background = nowMs() - t0;
        std::printf ("     backdrop %.2f ms, background layers with it %.2f ms\n", backdrop, background);
    }
    for (auto* child : window.getChildren())
    {
        if (! child->isVisible() || child->getWidth() <= 0)
            continue;
        juce::Image image (juce::Image::ARGB, child->getWidth(), child->getHeight(), true);
        juce::Graphics g (image);
        t0 = nowMs();
        child->paintEntireComponent (g, true);
        const double ms = nowMs() - t0;
        if (ms > 0.3)
            std::printf ("     child %-24s %.2f ms  %s%s\n", (child->getName().isNotEmpty() ? child->getName() : juce::String (typeid (*child).name())).toRawUTF8(), ms,
                         child->getBounds().toString().toRawUTF8(), child->isOpaque() ? " opaque" : "");
    }
    std::printf ("full paint 1920x1080: cold %.2f ms = %.1f %% | warm %s of the frame (goal warm < 30 %%)\n", cold,
                 100.0 * cold / frame, shares (warm).toRawUTF8());
    std::printf ("     warm into a fresh image each paint (the former measure): %s\n", shares (fresh).toRawUTF8());
    std::printf ("     warm with every child's stored picture baked again (%.0f pictures): %s\n", bakesPerPaint, shares (stale).toRawUTF8());
}

// The strips the tick used to be measured by (lane strips at the playhead,
// the needle, the beat dot, ruler and navigator), kept to compare with.
std::vector<juce::Rectangle<int>> fixedTickAreas (MainComponent& window)
{
    std::vector<juce::Rectangle<int>> areas { window.layout.outMeterRect.expanded (4) };
    const auto lcd = window.headerBar.transportLcd.getBounds();
    areas.push_back ({ lcd.getRight() - 12, lcd.getY() + 3, 8, 8 });
    const double beat = window.engineLink.playheadBeat();
    for (auto* lane : window.lanes)
    {
        const int x = lane->getX() + (int) lane->beatToX (beat);
        areas.push_back ({ x - 76, lane->getY(), 82, lane->getHeight() });
    }
    auto& ruler = window.views.ruler;
    areas.push_back ({ ruler.getX() + ruler.xOf (beat) - 8, ruler.getY(), 17, ruler.getHeight() });
    auto& nav = window.views.navigator;
    areas.push_back ({ nav.getX() + (int) nav.xOf (beat) - 3, nav.getY(), 7, nav.getHeight() });
    return areas;
}

// Gathers what the window and its children ask to repaint, as the window's
// peer gathers it between two frames, instead of passing it on.
struct AskedAreas : juce::CachedComponentImage
{
    explicit AskedAreas (juce::Component& c) : owner (c) {}
    juce::Component& owner;
    juce::RectangleList<int> region;
    std::vector<juce::Rectangle<int>> asks; // each area as asked, before the region merges them
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        region.add (owner.getLocalBounds());
        asks.push_back (owner.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        region.add (area.getIntersection (owner.getLocalBounds()));
        asks.push_back (area.getIntersection (owner.getLocalBounds()));
        return false;
    }
    void releaseResources() override {}
};

// The child (or grandchild) an asked area belongs to, for the breakdown.
juce::String ownerOf (MainComponent& window, juce::Rectangle<int> area)
{
    auto* c = window.getComponentAt (area.getCentre());
    if (c == nullptr || c == &window)
        return "window";
    const auto name = c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name());
    return name;
}

// What an asked area repaints, by the part of the window that moved: the
// output meter's live parts, the transport display, the Play button, the
// lanes' playhead column and their meters, the ruler and the navigator.
juce::String concernOf (MainComponent& window, juce::Rectangle<int> r)
{
    const auto meter = window.layout.outMeterRect;
    if (! meter.isEmpty() && meter.expanded (8).contains (r))
    {
        const auto face = header::vuFaceOf (meter);
        if (r == header::vuTraceArea (face))
            return "VU trace";
        if (r == header::meterCaptionArea (meter))
            return "VU readout";
        if (r == header::vuLampArea (face))
            return "VU lamp";
        return header::isVuMeter (meter.getWidth()) ? "VU needle" : "output meter";
    }
    for (auto* c : std::initializer_list<juce::Component*> { &window.headerBar.transportLcd, &window.headerBar.playButton, &window.views.ruler, &window.views.navigator })
        if (c->getBounds().expanded (2).contains (r))
            return c == &window.headerBar.transportLcd ? "transport display" : c == &window.headerBar.playButton ? "Play button" : c == &window.views.ruler ? "ruler playhead" : "navigator playhead";
    for (auto* lane : window.lanes)
    {
        const auto b = lane->getScreenBounds() - window.getScreenPosition();
        if (b.intersects (r))
            return r.getRight() <= b.getX() + 214 ? "lane meters" : "lanes' playhead column";
    }
    return "other: " + ownerOf (window, r);
}

// The window on the desktop (Xvfb, so the lanes show and ask for their
// strips), playing for a while, with its asked areas gathered from now on.
AskedAreas* playOnTheDesktop (MainComponent& window)
{
    window.setVisible (true);
    window.addToDesktop (0);
    window.startPlayback();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    for (int i = 0; i < 10; ++i)
        window.tickPulse();
    auto* asked = new AskedAreas (window);
    window.setCachedComponentImage (asked);
    return asked;
}

// Each shown child under a region painted alone, clipped to its share of
// it, timed by `medianOf`; `report` takes the child and its time.
template <typename Median, typename Report>
void forEachChildPaint (MainComponent& window, const juce::RectangleList<int>& region, juce::Image& image, Median&& medianOf, Report&& report)
{
    for (auto* child : window.getChildren())
    {
        if (! child->isVisible() || ! region.intersectsRectangle (child->getBounds()))
            continue;
        auto part = region;
        part.clipTo (child->getBounds());
        part.offsetAll (-child->getPosition());
        report (*child, medianOf ([&]
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, part);
            juce::Graphics g (context);
            child->paintEntireComponent (g, true);
        }));
    }
}

// One tick of the window's pulse, 33.3 ms after the last (as its timer runs
// them), with the asked areas gathered afresh.
void pacedTick (MainComponent& window, AskedAreas& asked, double& nextTick)
{
    while (nowMs() < nextTick)
        juce::Thread::sleep (1);
    nextTick = nowMs() + frame;
    asked.region.clear();
    asked.asks.clear();
    window.tickPulse();
}

void tickPaintFigures (MainComponent& window)
{
    // Ticks 33.3 ms apart, as the window's timer runs them: the playhead,
    // the needle and the spectrum move as far as they do in use.
    auto* asked = playOnTheDesktop (window);
    double nextTick = nowMs();
    auto tick = [&] { pacedTick (window, *asked, nextTick); };
    // One pass over all that one tick asked, clipped to it, into the frame
    // image, as the peer paints (each asked rectangle cleared first).
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    auto paintRegion = [&] (const juce::RectangleList<int>& region)
    {
        for (const auto& r : region)
            image.clear (r);
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
        juce::Graphics g (context);
        window.paintEntireComponent (g, true);
    };
    std::vector<double> pixels;
    // Each concern's areas of the timed ticks painted again alone, after the
    // tick's one pass (so they find what that pass left), to see where the
    // time goes: how often each asks, its pixels and its time when it does.
    struct Concern
    {
        int ticks = 0;
        std::vector<double> ms, cpu, pixels;
    };
    std::map<juce::String, Concern> concerns;
    std::vector<juce::Rectangle<int>> lastAsks;
    auto paintConcerns = [&]
    {
        std::map<juce::String, juce::RectangleList<int>> parts;
        for (const auto& r : lastAsks)
            if (! r.isEmpty())
                parts[concernOf (window, r)].add (r);
        for (const auto& [name, part] : parts)
        {
            auto& c = concerns[name];
            ++c.ticks;
            double n = 0;
            for (const auto& r : part)
                n += (double) r.getWidth() * r.getHeight();
            c.pixels.push_back (n);
            const double t0 = nowMs(), c0 = bench::threadCpuMs();
            paintRegion (part);
            c.cpu.push_back (bench::threadCpuMs() - c0);
            c.ms.push_back (nowMs() - t0);
        }
        lastAsks.clear();
    };
    const auto times = timed ([&] { paintRegion (asked->region); },
                              [&]
                              {
                                  paintConcerns();
                                  tick();
                                  lastAsks = asked->asks;
                                  double n = 0;
                                  for (const auto& r : asked->region)
                                      n += (double) r.getWidth() * r.getHeight();
                                  pixels.push_back (n);
                              });
    paintConcerns();
    std::printf ("     by concern over the %d timed ticks (each painted alone after the tick's pass):\n", runs);
    for (const auto& [name, c] : concerns)
        std::printf ("     %-24s asked in %3d ticks, median %6.0f pixels, %.3f ms when asked (processor %.3f ms), %.3f ms a tick\n",
                     name.toRawUTF8(), c.ticks, median (c.pixels), median (c.ms), median (c.cpu),
                     median (c.ms) * c.ticks / std::max (1, runs));
    {
        // One tick's areas, each alone (median wall clock), to see where the time goes.
        tick();
        const auto region = asked->region;
        std::printf ("     one tick asked %d rectangles, %.0f pixels (median over the timed ticks %.0f):\n", region.getNumRectangles(),
                     pixels.empty() ? 0.0 : pixels.back(), median (pixels));
        for (const auto& r : region)
        {
            std::vector<double> t;
            for (int i = 0; i < runs; ++i)
            {
                const double t0 = nowMs();
                paintRegion (juce::RectangleList<int> (r));
                t.push_back (nowMs() - t0);
            }
            std::printf ("     %-22s %-18s %.3f ms\n", ownerOf (window, r).toRawUTF8(), r.toString().toRawUTF8(), median (t));
        }
    }
    {
        // The same tick's region split by who paints it: the window's own
        // layers, then each child that the region meets (its whole subtree).
        const auto region = asked->region;
        auto medianOf = [&] (auto&& fn)
        {
            std::vector<double> t;
            for (int i = 0; i < runs; ++i)
            {
                const double t0 = nowMs();
                fn();
                t.push_back (nowMs() - t0);
            }
            return median (t);
        };
        const double own = medianOf ([&]
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            window.paint (g);
            window.paintOverChildren (g);
        });
        const double over = medianOf ([&]
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            window.paintOverChildren (g);
        });
        std::printf ("     by painter: window's own layers %.3f ms (of which over the children %.3f ms)", own, over);
        forEachChildPaint (window, region, image, medianOf, [] (juce::Component& child, double ms)
        {
            std::printf (", %s %.3f ms", (child.getName().isNotEmpty() ? child.getName() : juce::String (typeid (child).name())).toRawUTF8(), ms);
        });
        std::printf ("\n");
    }
    // The stored pictures the tick draws from (meter layers, display face,
    // play-button glow steps, wheel marks) baked again: one tick with the
    // sprite store emptied first, the figure when every picture misses.
    tick();
    theme::sheetStoreClearForTesting();
    double t0 = nowMs();
    paintRegion (asked->region);
    const double missed = nowMs() - t0;

    std::vector<juce::Rectangle<int>> fixed;
    const auto former = timed (
        [&]
        {
            for (const auto& area : fixed)
                paintArea (window, area);
        },
        [&]
        {
            tick();
            fixed = fixedTickAreas (window);
        });
    window.setCachedComponentImage (nullptr); // deletes the recorder: no tick after this
    window.stopPlayback();
    std::printf ("tick repaints while playing (all one tick asks, %d lanes): %s of the frame (goal < 5 %%)\n", window.lanes.size(),
                 shares (times).toRawUTF8());
    std::printf ("     the former fixed strips (needle, beat dot, lane strips, ruler, navigator): %s\n", shares (former).toRawUTF8());
    std::printf ("     one tick with every stored picture missing (baked again): %.2f ms = %.1f %%\n", missed, 100.0 * missed / frame);
}

// Paced ticks, each followed by its one pass and nothing else: the pass
// alone over many ticks, for a profiler (no other paint shares its samples).
//   xvfb-run -a perf record -g bench_mainpaint pass 1000
__attribute__ ((noinline)) void tickPassOnly (MainComponent& window, const juce::RectangleList<int>& region, juce::Image& image)
{
    for (const auto& r : region)
        image.clear (r);
    juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
    juce::Graphics g (context);
    window.paintEntireComponent (g, true);
}

void passFigures (MainComponent& window)
{
    auto* asked = playOnTheDesktop (window);
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    double nextTick = nowMs();
    std::vector<double> times;
    // PASS_ASKS=n: the first n ticks' asks listed, and the children they meet.
    const int shownTicks = getenv ("PASS_ASKS") != nullptr ? juce::String (getenv ("PASS_ASKS")).getIntValue() : 0;
    for (int t = 0; t < runs; ++t)
    {
        pacedTick (window, *asked, nextTick);
        const double t0 = nowMs();
        tickPassOnly (window, asked->region, image);
        times.push_back (nowMs() - t0);
        if (t < shownTicks)
        {
            std::printf ("tick %d %.3f ms:", t, times.back());
            for (const auto& r : asked->asks)
                std::printf (" [%s %s]", ownerOf (window, r).toRawUTF8(), r.toString().toRawUTF8());
            std::printf ("\n");
            for (auto* child : window.getChildren())
                if (child->isVisible() && asked->region.intersectsRectangle (child->getBounds()))
                    std::printf ("    meets %s %s%s\n", (child->getName().isNotEmpty() ? child->getName() : juce::String (typeid (*child).name())).toRawUTF8(),
                                 child->getBounds().toString().toRawUTF8(), child->isOpaque() ? " opaque" : "");
        }
    }
    window.setCachedComponentImage (nullptr);
    window.stopPlayback();
    double sum = 0;
    for (auto ms : times)
        sum += ms;
    std::printf ("the tick's pass alone over %d ticks: median %.3f ms, mean %.3f ms\n", runs, median (times), sum / runs);
    int shown = 0, opaque = 0;
    for (auto* child : window.getChildren())
        shown += child->isVisible() ? 1 : 0, opaque += child->isVisible() && child->isOpaque() ? 1 : 0;
    std::printf ("     the window's children: %d, %d shown, %d of them opaque\n", window.getNumChildComponents(), shown, opaque);
}

// Each tick's areas by concern, each painted first after the tick (before
// anything else repaints it), as the tick's one pass finds them: which
// concern's paint is dear the first time after its values moved, where the
// tick part's table paints each again after the pass has done that work.
//   xvfb-run -a bench_mainpaint first 100
void firstPaintFigures (MainComponent& window)
{
    auto* asked = playOnTheDesktop (window);
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    std::map<juce::String, std::vector<double>> firsts;
    std::vector<double> all;
    double nextTick = nowMs();
    for (int t = 0; t < runs; ++t)
    {
        pacedTick (window, *asked, nextTick);
        std::map<juce::String, juce::RectangleList<int>> parts;
        for (const auto& r : asked->asks)
            if (! r.isEmpty())
                parts[concernOf (window, r)].add (r);
        // A different concern goes first each tick, so none is always the one
        // that finds the caches cold.
        std::vector<std::pair<juce::String, juce::RectangleList<int>>> order (parts.begin(), parts.end());
        if (! order.empty())
            std::rotate (order.begin(), order.begin() + (t % (int) order.size()), order.end());
        double tickMs = 0.0;
        for (const auto& [name, part] : order)
        {
            const double t0 = nowMs();
            for (const auto& r : part)
                image.clear (r);
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, part);
            juce::Graphics g (context);
            window.paintEntireComponent (g, true);
            const double ms = nowMs() - t0;
            firsts[name].push_back (ms);
            tickMs += ms;
        }
        all.push_back (tickMs);
    }
    window.setCachedComponentImage (nullptr);
    window.stopPlayback();
    std::printf ("first paint after the tick, by concern over %d ticks (median when asked, ticks asked):\n", runs);
    for (auto& [name, v] : firsts)
        std::printf ("     %-24s %.3f ms  (%zu ticks)\n", name.toRawUTF8(), median (v), v.size());
    std::printf ("     all concerns, one after another: %.3f ms a tick (median)\n", median (all));
}

// One tick's areas by concern, each painted again and again (the same state),
// with the window's own layers and each child that the area meets timed
// apart: where a concern's time goes, steadier than one paint per tick.
//   xvfb-run -a bench_mainpaint probe 200
void probeFigures (MainComponent& window)
{
    auto* asked = playOnTheDesktop (window);
    std::map<juce::String, juce::RectangleList<int>> parts;
    // Several ticks, so the concerns that ask now and then are there.
    for (int t = 0; t < 12; ++t)
    {
        juce::Thread::sleep ((int) frame);
        asked->region.clear();
        asked->asks.clear();
        window.tickPulse();
        for (const auto& r : asked->asks)
            if (! r.isEmpty())
            {
                auto name = concernOf (window, r);
                if (t < 11 && parts.count (name) != 0)
                    continue; // one tick's areas per concern, the latest that asked
                parts[name].add (r);
            }
    }
    if (getenv ("PROBE_ALL") != nullptr)
    {
        juce::RectangleList<int> all;
        for (const auto& [name, region] : parts)
            all.add (region);
        parts["~all"] = all;
    }
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    // With PROBE_COLD set, the processor's caches are filled with other data
    // before each paint, as a tick's paint finds them after 33 ms of audio.
    std::vector<char> evict (getenv ("PROBE_COLD") != nullptr ? 48 << 20 : 0);
    auto medianOf = [&] (auto&& fn)
    {
        std::vector<double> t;
        for (int i = 0; i < runs; ++i)
        {
            if (! evict.empty())
                std::memset (evict.data(), i & 0xff, evict.size());
            const double t0 = nowMs();
            fn();
            t.push_back (nowMs() - t0);
        }
        return median (t);
    };
    for (const auto& [name, region] : parts)
    {
        if (getenv ("PROBE_ONLY") != nullptr && ! name.startsWith (getenv ("PROBE_ONLY")))
            continue;
        const double all = medianOf ([&]
        {
            for (const auto& r : region)
                image.clear (r);
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            window.paintEntireComponent (g, true);
        });
        const double own = medianOf ([&]
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            window.paint (g);
        });
        const double clearing = medianOf ([&]
        {
            for (const auto& r : region)
                image.clear (r);
        });
        const double over = medianOf ([&]
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            window.paintOverChildren (g);
        });
        double pixels = 0;
        for (const auto& r : region)
            pixels += (double) r.getWidth() * r.getHeight();
        std::printf ("%-28s %7.0f px  all %.3f ms  clear %.3f window %.3f (over %.3f)", name.toRawUTF8(), pixels, all, clearing, own, over);
        double children = 0;
        std::map<juce::String, double> byChild;
        forEachChildPaint (window, region, image, medianOf, [&] (juce::Component& child, double ms)
        {
            children += ms;
            byChild[(child.getName().isNotEmpty() ? child.getName() : juce::String (typeid (child).name())) + (child.isOpaque() ? "(o)" : "")] += ms;
        });
        std::printf ("  (backdrop bakes %d, needle pictures %d)", window.backgroundCache.bakes, window.headerBar.vuUnderPicture.bakes);
        std::printf ("  children %.3f:", children);
        for (const auto& [c, ms] : byChild)
            std::printf (" %s %.3f", c.toRawUTF8(), ms);
        std::printf ("\n");
    }
    window.setCachedComponentImage (nullptr);
    window.stopPlayback();
}

// The stopped window left alone on the desktop: what it asks to repaint in
// five seconds (or the count given) of its message loop (timers, pulse and all), by the part of
// the window each area falls in, and the message thread's processor time
// meanwhile as a share of one core.
void idlePaintFigures (MainComponent& window, int idleSeconds)
{
    window.setVisible (true);
    window.addToDesktop (0);
    window.stopPlayback();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3000);

    auto* asked = new AskedAreas (window);
    window.setCachedComponentImage (asked);
    const double t0 = nowMs(), c0 = bench::threadCpuMs();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (idleSeconds * 1000);
    const double wall = nowMs() - t0, cpu = bench::threadCpuMs() - c0;
    std::map<juce::String, std::pair<int, double>> byOwner;
    for (const auto& r : asked->asks)
    {
        auto& o = byOwner[ownerOf (window, r) + " " + r.toString()];
        ++o.first;
        o.second += (double) r.getWidth() * r.getHeight();
    }
    const auto asks = asked->asks.size();
    window.setCachedComponentImage (nullptr);
    std::printf ("stopped window, %.1f s of its message loop: %zu repaint asks (%.1f a second); message thread %.2f %% of a core\n",
                 wall / 1000.0, asks, 1000.0 * (double) asks / wall, 100.0 * cpu / wall);
    for (const auto& [name, o] : byOwner)
        std::printf ("     %-48s %4d asks, %8.0f pixels\n", name.toRawUTF8(), o.first, o.second);
}

void navigatorFigures()
{
    const Song song = bench::makeLargeSong (false);
    Song moved = song;
    moved.tracks[3].notes[10].pitch += 1;
    Navigator navigator;
    navigator.setSize (1700, 30);
    juce::Image image (juce::Image::ARGB, 1700, 30, true);

    auto refresh = [&] (const Song& s, bool paint)
    {
        NavigatorInputs in;
        in.song = &s;
        in.lengthBeats = s.barToBeat (s.lengthBars);
        for (const auto& section : s.sections)
            in.sectionBars.push_back ({ section.name, section.startBar });
        const bool committed = navigator.refresh (in);
        if (paint)
        {
            juce::Graphics g (image);
            navigator.paintEntireComponent (g, true);
        }
        return committed;
    };
    bool flip = false;
    const auto committed = timed ([&] {
        if (! refresh ((flip = ! flip) ? moved : song, true))
            std::printf ("(unexpected: a changed song committed nothing)\n");
    });
    const auto unchanged = timed ([&] {
        if (refresh (flip ? moved : song, false))
            std::printf ("(unexpected: an unchanged song committed)\n");
    });
    std::printf ("refreshNavigator, large song: committed and drawn %s\n"
                 "                              unchanged %s of the frame (goal < 25 %%)\n",
                 shares (committed).toRawUTF8(), shares (unchanged).toRawUTF8());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
    {
        onlyPart = argv[1];
        runs = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 100;
        argc = 1;
    }
    // With a null application factory JUCE installs its X error handlers, so
    // the tick part's window on the Xvfb desktop survives the first BadAtom.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    bench::quietWindowSwitches();
    Project project;

    std::printf ("\n== main window painting (null device, median of %d) ==\n", runs);
    {
        auto window = std::make_unique<MainComponent>();
        window->afterSongOpened();
        // MAINPAINT_SIZE=1220x720 for another window size (the program's default, say).
        int width = 1920, height = 1080;
        if (const char* size = getenv ("MAINPAINT_SIZE"); size != nullptr && juce::String (size).containsChar ('x'))
        {
            width = juce::jmax (200, juce::String (size).upToFirstOccurrenceOf ("x", false, false).getIntValue());
            height = juce::jmax (200, juce::String (size).fromFirstOccurrenceOf ("x", false, false).getIntValue());
        }
        window->setSize (width, height);
        for (int i = 0; i < 4; ++i)
            window->tickPulse();
        if (onlyPart.isEmpty() || onlyPart == "warm")
            fullPaintFigures (*window);
        if (onlyPart.isEmpty() || onlyPart == "tick")
            tickPaintFigures (*window);
        if (onlyPart == "probe")
            probeFigures (*window);
        if (onlyPart == "first")
            firstPaintFigures (*window);
        if (onlyPart == "pass")
            passFigures (*window);
        if (onlyPart.isEmpty() || onlyPart == "idle")
            idlePaintFigures (*window, juce::jmax (5, runs));
    }
    if (onlyPart.isEmpty() || onlyPart == "navigator")
        navigatorFigures();

    benchmark::Shutdown();
    return 0;
}
