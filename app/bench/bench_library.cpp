// The library's per-keystroke and per-block costs, min and median of 5 runs
// by the wall clock and by processor time:
//   rebuildRows   the rail's rows from 109 instruments, 200 projects and 2,000
//                 crate loops for one typed letter (mean of 20), share of the frame
//   presetRefresh the preset rail over 4,366 entries for one typed letter
//                 (mean of 20), share of the frame
//   railPaint     a full viewport (1,000 px) of rail rows painted, share of the frame
//   peakTap       the preview tap over a 512-sample block at 48 kHz (mean of
//                 1,000), share of the block's 10.7 ms
//   bench_library
#include "BenchFigures.h"
#include "browser/BrowserRail.h"
#include "browser/PresetModel.h"
#include "studio/PreviewPlayer.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

namespace
{
using mivodaw::bench::frameMs;

template <typename Fn>
mivodaw::bench::Both measure (Fn&& fn, int repeats = 1)
{
    auto both = mivodaw::bench::timedBoth ([&] {
        for (int r = 0; r < repeats; ++r)
            fn (r);
    });
    for (auto* f : { &both.wall, &both.cpu })
    {
        f->minMs /= repeats;
        f->medianMs /= repeats;
    }
    return both;
}

void report (const char* name, const mivodaw::bench::Both& b, double budgetMs, const char* of)
{
    std::printf ("%-14s wall: min %9.4f ms (%7.3f %%)  median %9.4f ms (%7.3f %%) of the %s\n", name, b.wall.minMs,
                 100.0 * b.wall.minMs / budgetMs, b.wall.medianMs, 100.0 * b.wall.medianMs / budgetMs, of);
    std::printf ("%-14s cpu:  min %9.4f ms (%7.3f %%)  median %9.4f ms (%7.3f %%) of the %s\n", "", b.cpu.minMs,
                 100.0 * b.cpu.minMs / budgetMs, b.cpu.medianMs, 100.0 * b.cpu.medianMs / budgetMs, of);
}

struct Silence : juce::AudioSource
{
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int ch = 0; ch < info.buffer->getNumChannels(); ++ch)
            info.buffer->getWritePointer (ch)[info.startSample] = 0.5f;
    }
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    using namespace mivodaw;

    BrowserRail rail;
    rail.setSize (240, 1000);
    auto& m = rail.model;
    static const char* stems[] = { "kick", "bass", "pad", "lead", "organ", "marimba", "sax", "drone", "guitar" };
    for (int i = 0; i < 109; ++i)
        m.instruments.add (juce::String (stems[i % 9]) + "_" + juce::String (i));
    for (int i = 0; i < 200; ++i)
    {
        m.projects.add ("song_" + juce::String (i));
        m.projectLabels["song_" + juce::String (i)] = "120 - Am";
    }
    for (int i = 0; i < 2000; ++i)
    {
        m.crateLoops.add ("dark_loop-1219-1200-" + juce::String (i));
        m.crateLabels["dark_loop-1219-1200-" + juce::String (i)] = juce::String (100 + i % 40) + " - F#m";
    }
    static const char* typed[] = { "a", "b", "d", "k", "s", "p", "1", "m" };
    report ("rebuildRows", measure ([&] (int r) { m.rebuildRows (typed[r % 8]); }, 20), frameMs, "frame");

    browser::PresetModel presets;
    for (int i = 0; i < 4366; ++i)
        presets.entries.push_back ({ i % 3 == 0 ? "Surge XT" : i % 3 == 1 ? "TAL-U-NO-LX" : "Odin2", "Preset " + juce::String (i),
                                     juce::String ("category ") + juce::String (i % 40) });
    report ("presetRefresh", measure ([&] (int r) { presets.refresh (typed[r % 8]); }, 20), frameMs, "frame");

    m.openGroups.addArray (browser::instrumentCategories());
    rail.rebuildRows();
    rail.resized();
    juce::Image image (juce::Image::ARGB, rail.content.getWidth(), 1000, true);
    report ("railPaint", measure ([&] (int) {
        juce::Graphics g (image);
        rail.content.paintEntireComponent (g, false);
    }), frameMs, "frame");

    Silence source;
    studio::PreviewPlayer::PeakTap tap (source);
    tap.prepareToPlay (512, 48000.0);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    const double blockMs = 512.0 * 1000.0 / 48000.0;
    report ("peakTap", measure ([&] (int) { tap.getNextAudioBlock (juce::AudioSourceChannelInfo (block)); }, 1000), blockMs, "block");
    return 0;
}
