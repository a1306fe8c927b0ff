// Paint cost of the drawing kit: the whole kit gallery painted at 1x and 2x,
// cold (empty sprite store, backdrop cache and component caches: every sprite
// is baked) and warm (everything cached: no baking at all, which the warm
// benchmark checks and reports as the "bakes" counter).
#include "rigs/KitGallery.h"
#include "theme/Backdrops.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/SheetStore.h"
#include "theme/SpectrumAnalysis.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <cstdio>

namespace
{
void coldCaches()
{
    theme::sheetStoreClearForTesting();
    theme::backdropCacheClearForTesting();
}

void BM_GalleryCold (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    for (auto _ : state)
    {
        state.PauseTiming();
        coldCaches();
        auto gallery = std::make_unique<mainwindow::KitGallery>();
        state.ResumeTiming();
        auto image = gallery->render (scale);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
        state.PauseTiming();
        gallery.reset();
        state.ResumeTiming();
    }
    state.counters["sheets"] = (double) theme::sheetStoreCount();
    state.counters["MiB"] = (double) theme::sheetStoreBytes() / 1048576.0;
}

void BM_GalleryWarm (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    coldCaches();
    mainwindow::KitGallery gallery;
    gallery.render (scale); // bakes everything once
    const auto missesBefore = theme::sheetStoreMisses();
    for (auto _ : state)
    {
        auto image = gallery.render (scale);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
    const auto bakes = theme::sheetStoreMisses() - missesBefore;
    state.counters["bakes"] = (double) bakes;
    if (bakes != 0)
        state.SkipWithError ("warm paints baked sprites");
}

// One step of the header spectrum over a ring of noise, as the pulse runs it
// every second tick while the song plays (the ring moves between steps).
void BM_SpectrumStep (benchmark::State& state)
{
    std::vector<float> ring (1 << 20), mono;
    juce::Random random (11);
    for (auto& v : ring)
        v = random.nextFloat() * 2.0f - 1.0f;
    mivodaw::SpectrumAnalyser s;
    mivodaw::SpectrumQuiet quiet;
    int head = 8192;
    for (auto _ : state)
    {
        head = (head + 2 * 1470) & ((1 << 20) - 1);
        mivodaw::SpectrumRing r { ring.data(), (int) ring.size(), head, 44100.0, true };
        mivodaw::analyseSpectrum (s, r, mono, &quiet);
        benchmark::DoNotOptimize (s.levels[10]);
    }
}

BENCHMARK (BM_SpectrumStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GalleryCold)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_GalleryWarm)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// One plain measurement of both at each scale, printed with the ratio.
void printRatios()
{
    for (float scale : { 1.0f, 2.0f })
    {
        coldCaches();
        mainwindow::KitGallery gallery;
        const auto t0 = juce::Time::getHighResolutionTicks();
        gallery.render (scale);
        const auto t1 = juce::Time::getHighResolutionTicks();
        const int runs = 5;
        for (int i = 0; i < runs; ++i)
            gallery.render (scale);
        const auto t2 = juce::Time::getHighResolutionTicks();
        const double cold = juce::Time::highResolutionTicksToSeconds (t1 - t0) * 1000.0;
        const double warm = juce::Time::highResolutionTicksToSeconds (t2 - t1) * 1000.0 / runs;
        std::printf ("PERF gallery scale=%.0fx cold=%.1fms warm=%.1fms ratio=%.1f\n", (double) scale, cold, warm, cold / warm);
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
