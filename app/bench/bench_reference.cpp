// The reference deck's costs, five runs each by the wall clock and by
// processor time:
//   measure       a 5-minute 48 kHz stereo WAV measured on this one thread
//                 (loudness, envelope, bands), as times faster than real time
//                 (goal at least 50x)
//   playingPaint  the strip and the meters repainted while the record plays
//                 (the deck's 10 Hz timer), share of the frame (goal under 3 %)
//   deckPaint     the whole deck at 152 px with both band sets, share of the
//                 frame (goal under 10 %)
//   bench_reference
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "ears/ReferenceMeasure.h"
#include "ears/ReferencePlayer.h"
#include "theme/MivoLookAndFeel.h"
#include <cmath>
#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    using namespace mivodaw;
    const auto root = bench::makeScratchProject ("mivodaw-bench-reference");

    // Five minutes of a chord with a slow swell, 24-bit stereo.
    const double rate = 48000.0, seconds = 300.0;
    const auto record = root.getChildFile ("songs/record.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (record), rate, 2, 24, {}, 0));
        juce::AudioBuffer<float> block (2, 48000);
        for (int second = 0; second < (int) seconds; ++second)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const double t = second + i / rate;
                const float v = (float) (0.3 * std::sin (2 * juce::MathConstants<double>::pi * 110.0 * t)
                                         + 0.2 * std::sin (2 * juce::MathConstants<double>::pi * 1760.0 * t) * std::sin (t * 0.2));
                block.setSample (0, i, v);
                block.setSample (1, i, v * 0.8f);
            }
            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
        }
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    float lufs = 0.0f;
    const auto measure = bench::timedBoth ([&]
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (record));
        lufs = ears::measureAudio (*reader, {}).lufs;
    });
    const double audioMs = seconds * 1000.0;
    std::printf ("%-22s wall min %8.1f ms (%6.1fx)  median %8.1f ms (%6.1fx) | processor median %8.1f ms (%6.1fx) real time  (goal 50x; %.1f LUFS)\n",
                 "measure", measure.wall.minMs, audioMs / measure.wall.minMs, measure.wall.medianMs, audioMs / measure.wall.medianMs,
                 measure.cpu.medianMs, audioMs / measure.cpu.medianMs, (double) lufs);

    ReferencePlayer deck (root);
    deck.setSize (330, 152);
    deck.isPlaying = [] { return true; };
    deck.getPlayPosition = [] { return 0.37; };
    deck.getPeaks = [] { return std::make_pair (0.7f, 0.95f); };
    deck.referenceFile = record;
    deck.refLufs = lufs;
    deck.mixLufs = -14.0f;
    deck.waveform.resize (640);
    for (int i = 0; i < 640; ++i)
        deck.waveform[(size_t) i] = 0.5f + 0.4f * (float) std::sin (i * 0.05);
    for (int j = 0; j < 72; ++j)
    {
        deck.refBands[(size_t) j] = -20.0f - 0.4f * (float) j;
        deck.mixBands[(size_t) j] = -24.0f - 0.3f * (float) j;
    }
    deck.refBandsValid = deck.mixBandsValid = true;
    deck.sideB = true;
    deck.resized();
    juce::Image image (juce::Image::ARGB, deck.getWidth(), deck.getHeight(), true);
    {
        juce::Graphics warm (image);
        deck.paint (warm); // the sprite caches, as after the deck's first paint
    }
    const auto playing = bench::timedBoth ([&]
    {
        for (const auto& area : { deck.waveArea, deck.meterArea })
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            deck.paint (g);
        }
    });
    bench::reportBoth ("playingPaint", playing, "under 3 %");
    const auto whole = bench::timedBoth ([&]
    {
        juce::Graphics g (image);
        deck.paint (g);
    });
    bench::reportBoth ("deckPaint (152 px)", whole, "under 10 %");
    root.deleteRecursively();
    return 0;
}
