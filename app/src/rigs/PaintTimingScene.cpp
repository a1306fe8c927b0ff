// The paint timing scene: the window painted N times per view through the
// capture writer's own snapshot call, with the drawing kit's per-painter
// times, then each visible top-level panel, the regions asked for and a
// 4 x 3 grid over the largest panel. Lines only; no file is written.
#include "rigs/AgentStages.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "theme/PaintTiming.h"
#include <cstdio>
#include <typeinfo>

namespace mivodaw
{
namespace
{
// Taken from the high-resolution counter, since single paints can last well under a millisecond.
double nowMs() { return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks()) * 1000.0; }

// Paints the area into an image at scale 1 and throws the image away. The time covers creating the
// image as well as the painting.
double timedRender (juce::Component& main, juce::Rectangle<int> area)
{
    const double start = nowMs();
    const auto image = main.createComponentSnapshot (area, true, 1.0f);
    juce::ignoreUnused (image);
    return nowMs() - start;
}

// Zero repeats give 0.0 and no division.
double meanRender (juce::Component& main, juce::Rectangle<int> area, int repeats)
{
    double total = 0.0;
    for (int i = 0; i < repeats; ++i)
        total += timedRender (main, area);
    return repeats > 0 ? total / repeats : 0.0;
}

// The painters' times of the frames just painted, one line per label in name
// order, then the table is emptied.
void reportPaintClock (const juce::String& view, int frames)
{
    // The floor of 1 keeps the divisions valid for zero frames. With 10 frames, a label with 30
    // calls and 60 ms in total prints perPaint=6.00, calls=3.0 and perCall=2.000.
    const double n = std::max (1, frames);
    auto& table = theme::paintStats();
    for (const auto& [label, stat] : table)
        std::printf ("PERF clock view=%s block=%s perPaint=%.2fms calls=%.1f perCall=%.3fms\n", view.toRawUTF8(), label.c_str(),
                     stat.totalMs / n, stat.count / n, stat.totalMs / std::max (1, (int) stat.count));
    table.clear();
    std::fflush (stdout);
}

juce::String className (const juce::Component& c)
{
    // Gives the component's runtime type, not the static Component. The spelling depends on the
    // compiler and may be mangled, so it suits reading more than matching.
    juce::String name (typeid (c).name());
    if (name.startsWithChar ('*'))
        name = name.substring (1);
    return name;
}

// Order matters here: the warm-up's painter times are cleared before the timed frames, and the
// clock is reported before the parts are painted. Those later paints also add to the table, and
// the clear at the start of the next view discards them.
void snapPerfPaint (juce::Component& main, const juce::String& view, int frames)
{
    const auto whole = main.getLocalBounds();
    timedRender (main, whole); // warm-up
    theme::paintStats().clear();
    std::vector<double> times;
    for (int i = 0; i < frames; ++i)
        times.push_back (timedRender (main, whole));
    reportPaintClock (view, frames);
    const auto stats = rigs::frameStats (times);
    std::printf ("PERF paint view=%s mean=%.2fms p50=%.2fms p95=%.2fms n=%d\n", view.toRawUTF8(), stats.mean, stats.p50, stats.p95, frames);
    std::fflush (stdout);

    const int k = rigs::partRepeats (frames);
    juce::Component* largest = nullptr;
    for (auto* child : main.getChildren())
    {
        // Hidden or empty panels have no area to paint, so they get no line and cannot become the
        // largest.
        if (! child->isVisible() || child->getWidth() <= 0 || child->getHeight() <= 0)
            continue;
        // A child's bounds are in the window's coordinates, as the snapshot of the window needs.
        // The window is painted cropped to them, so whatever overlaps the panel is timed too.
        const auto b = child->getBounds();
        const auto name = child->getName().isEmpty() ? juce::String ("-") : child->getName();
        std::printf ("PERF part view=%s name=%s class=%s at=%d,%d size=%dx%d mean=%.2fms\n", view.toRawUTF8(), name.toRawUTF8(),
                     className (*child).toRawUTF8(), b.getX(), b.getY(), b.getWidth(), b.getHeight(), meanRender (main, b, k));
        // Areas are compared in 64 bits to avoid int overflow; on a tie the earlier child stays.
        if (largest == nullptr || (juce::int64) b.getWidth() * b.getHeight() > (juce::int64) largest->getWidth() * largest->getHeight())
            largest = child;
    }
    if (base::envIsSet ("MIVODAW_PERF_REGIONS"))
        for (const auto& r : rigs::parseRegions (base::envText ("MIVODAW_PERF_REGIONS")))
            std::printf ("PERF region view=%s at=%d,%d size=%dx%d mean=%.2fms\n", view.toRawUTF8(), r.getX(), r.getY(), r.getWidth(),
                         r.getHeight(), meanRender (main, r, k));
    // Stays null when no panel is visible, and then no grid is printed.
    if (largest != nullptr)
    {
        const auto cells = rigs::gridCells (largest->getBounds());
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const auto& c = cells[i];
            // Cells run row by row, four to a row, printed as column,row: index 6 is cell 2,1.
            std::printf ("PERF grid view=%s cell=%d,%d at=%d,%d size=%dx%d mean=%.2fms\n", view.toRawUTF8(), (int) (i % 4), (int) (i / 4),
                         c.getX(), c.getY(), c.getWidth(), c.getHeight(), meanRender (main, c, k));
        }
    }
    std::fflush (stdout);
}
} // namespace

void SnapshotHarness::paintBenchScenarioAction (const SnapContext& context, int count)
{
    auto* main = context.main.getComponent();
    if (main == nullptr)
        return notBuilt ("paintBenchScenarioAction", juce::String (count), true);
    // The timer can fire after the harness or window is gone, so both are checked again then.
    const juce::WeakReference<SnapshotHarness> self (this);
    auto measureLater = [self, context, count] (const juce::String& label)
    {
        juce::Timer::callAfterDelay (700, [self, context, count, label]
        {
            if (self.get() != nullptr)
                if (auto* m = context.main.getComponent())
                    snapPerfPaint (*m, label, count);
            // Outside the checks, so the run ends even when there is nothing left to measure.
            requestQuit();
        });
    };
    // Agent mode measures only this one state and returns, skipping the views below.
    if (base::envIsSet ("MIVODAW_SNAP_AGENTMODE"))
    {
        snapInjectStage (context, 1);
        snapInjectStage (context, 2);
        return measureLater ("agent+stream");
    }
    // Staged and measured one after another within this call; only the last state, with its
    // injected stage, waits for the timer.
    for (const char* view : { "arrange", "mix", "live" })
    {
        snapStageView (context, view);
        snapPerfPaint (*main, view, count);
    }
    snapStageView (context, "arrange");
    snapInjectStage (context, 1);
    measureLater ("arrange+ghost");
}
} // namespace mivodaw
