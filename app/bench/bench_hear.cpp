// The hear strip's costs, five runs each by the wall clock and by processor
// time:
//   stripPaint    the whole strip at 1,920 x 46 px with 600 columns x 14 rows,
//                 onsets, bar lines, the ears panel and the playhead, share of
//                 the frame (goal under 10 %)
//   playheadBand  one 9-pixel playhead band of that strip repainted, as the
//                 window's tick does while the song plays (goal under 1 %)
//   hear.py       the shipped hearing tool on a 5-minute song, against the
//                 song's length (reported)
//   bench_hear
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "base/ChildProcess.h"
#include "ears/HearStrip.h"
#include "theme/MivoLookAndFeel.h"
#include <cmath>
#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    using namespace mivodaw;
    const auto root = bench::makeScratchProject ("mivodaw-bench-hear");

    HearStrip strip;
    strip.setSize (1920, 46);
    strip.setEarsWidth (210);
    std::vector<std::vector<int>> grid (14);
    std::vector<int> onsets;
    for (int k = 0; k < 600; ++k)
    {
        for (int i = 0; i < 14; ++i)
            grid[(std::size_t) i].push_back (juce::jlimit (0, 9, (int) (9.5 * std::abs (std::sin (k * 0.031 + i * 0.37)))));
        onsets.push_back (k % 4 == 0 ? 8 : 2);
    }
    strip.setSketch (grid, onsets, 150.0, 124.0, "demo_track");
    strip.setSongLength (310.0);
    strip.secondsToBeats = [] (double t) { return t * 124.0 / 60.0; };
    strip.setPlayhead (0.41);
    juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
    {
        juce::Graphics warm (image);
        strip.paint (warm); // the grain tile and the chip sprites, as after the first paint
    }
    const auto whole = bench::timedBoth ([&]
    {
        juce::Graphics g (image);
        strip.paint (g);
    });
    bench::reportBoth ("stripPaint (1920 px)", whole, "under 10 %");
    const auto band = bench::timedBoth ([&]
    {
        const auto X = (int) *ears::playheadX (0.41, -1.0, -1.0, 210, 1920);
        juce::Graphics g (image);
        g.reduceClipRegion (X - 4, 0, 9, strip.getHeight());
        strip.paint (g);
    });
    bench::reportBoth ("playheadBand (9 px)", band, "under 1 %");

    // Five minutes of a 124 BPM beat over a chord, 16-bit stereo at 44.1 kHz.
    const double rate = 44100.0, seconds = 300.0;
    const auto song = root.getChildFile ("songs/five.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (song), rate, 2, 16, {}, 0));
        juce::AudioBuffer<float> block (2, 44100);
        const double beat = 60.0 / 124.0;
        for (int second = 0; second < (int) seconds; ++second)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double t = second + i / rate, b = std::fmod (t, beat);
                const double kick = b < 0.15 ? std::sin (2 * juce::MathConstants<double>::pi * (60.0 + 200.0 * std::exp (-b * 40.0)) * b) * std::exp (-b * 20.0) : 0.0;
                const double pad = 0.15 * std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t) + 0.1 * std::sin (2 * juce::MathConstants<double>::pi * 1318.5 * t);
                block.setSample (0, i, (float) (0.6 * kick + pad));
                block.setSample (1, i, (float) (0.6 * kick + 0.9 * pad));
            }
            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
        }
    }
    const auto tool = juce::File (__FILE__).getParentDirectory().getParentDirectory().getParentDirectory().getChildFile ("tools/hear.py");
    juce::String output;
    std::vector<double> wall;
    for (int run = 0; run < bench::runs; ++run)
    {
        base::ChildProcess p;
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        if (! p.start ({ "python3", tool.getFullPathName(), song.getFullPathName(), "--json" }))
            break;
        output = p.readAll (600000);
        p.waitForExit (10000);
        wall.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (wall.begin(), wall.end());
    const auto heard = ears::parseHearOutput (output);
    if (wall.empty() || ! heard)
        std::printf ("hear.py                did not run: %s\n", output.substring (0, 200).toRawUTF8());
    else
        std::printf ("hear.py (5 min song)   wall min %8.1f ms  median %8.1f ms = %5.1fx faster than the song (%d columns, %.2f BPM found)\n",
                     wall.front(), wall[wall.size() / 2], seconds * 1000.0 / wall[wall.size() / 2],
                     heard->grid.empty() ? 0 : (int) heard->grid[0].size(), heard->tempo);
    root.deleteRecursively();
    return 0;
}
