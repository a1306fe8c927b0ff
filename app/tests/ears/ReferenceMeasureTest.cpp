// The reference measurement: the K-weighting stages, the 100 ms blocks, the
// band table and its edges, the gates, the loudness of known sines, the
// peak envelope, silence, mono and six channels, and a stop request.
#include "EarsTestSupport.h"
#include "ears/ReferenceMeasure.h"

using namespace mivodaw;
using namespace mivodaw::ears;

namespace
{
std::unique_ptr<juce::AudioFormatReader> refWavReader (const juce::File& f)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (f.createInputStream().release(), true));
}

Measurement refMeasureFile (const juce::File& f)
{
    auto reader = refWavReader (f);
    EXPECT_NE (reader, nullptr) << f.getFullPathName();
    return reader != nullptr ? measureAudio (*reader, {}) : Measurement {};
}

// Hours of silence that nobody stores: counts the chunks asked of it.
struct RefEndlessReader : juce::AudioFormatReader
{
    RefEndlessReader() : juce::AudioFormatReader (nullptr, "endless")
    {
        sampleRate = 48000.0;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = (juce::int64) 48000 * 3600 * 10;
    }
    bool readSamples (int* const* dest, int channels, int offset, juce::int64, int n) override
    {
        ++reads;
        largest = std::max (largest, n);
        for (int c = 0; c < channels; ++c)
            if (dest[c] != nullptr)
                std::fill (dest[c] + offset, dest[c] + offset + n, 0);
        return true;
    }
    int reads = 0, largest = 0;
};
} // namespace

TEST (ReferenceMeasure, KWeightingBlocksAndTheBandTable)
{
    const auto [shelf, highPass] = kWeightingFor (48000.0);
    const double expected[] = { 1.52930494, -2.63612324, 1.15848487, -1.65377793, 0.70544450,
                                0.99502993, -1.99005985, 0.99502993, -1.99004745, 0.99007225 };
    const double got[] = { shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2, highPass.b0, highPass.b1, highPass.b2, highPass.a1, highPass.a2 };
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (got[i], expected[i], 1e-8) << i;

    EXPECT_EQ (loudnessBlockLength (44100.0), 4410);
    EXPECT_EQ (loudnessBlockLength (48000.0), 4800);
    EXPECT_EQ (loudnessBlockLength (4.0), 1);

    EXPECT_FLOAT_EQ (bandCentreHz (0), 30.0f);
    EXPECT_NEAR (bandCentreHz (71), 18000.0f, 0.05f);
    EXPECT_NEAR (44100.0f * 0.00048828125f, 21.533203f, 1e-5f);
    const auto edges = spectrumBandEdges (44100.0);
    EXPECT_EQ (edges[0], 1);
    EXPECT_EQ (edges[72], 886);
    for (int k = 0; k < 72; ++k)
        EXPECT_GT (edges[(size_t) k + 1], edges[(size_t) k]) << k;
    // At a low rate the top bands reach the last bin and stop there.
    const auto low = spectrumBandEdges (8000.0);
    EXPECT_EQ (low[72], 1024);
}

TEST (ReferenceMeasure, GatingNeedsFourBlocksAndSomethingAboveTheGates)
{
    EXPECT_EQ (gatedLoudness ({ { 0.1, 0.1, 0.1 } }), unmeasuredLufs);
    EXPECT_NEAR (gatedLoudness ({ { 0.1, 0.1, 0.1, 0.1 } }), 10.0 * std::log10 (0.1) - 0.691, 1e-4);
    EXPECT_EQ (gatedLoudness ({ { 0.0, 0.0, 0.0, 0.0, 0.0 } }), unmeasuredLufs);
    EXPECT_EQ (gatedLoudness ({}), unmeasuredLufs);
    // Quiet gating blocks far under the loud ones fall to the relative gate:
    // of 0.5, 0.375, 0.25, 0.125 and five of 1e-6, the first four remain.
    const std::vector<double> mixed { 0.5, 0.5, 0.5, 0.5, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6 };
    EXPECT_NEAR (gatedLoudness ({ mixed }), 10.0 * std::log10 (0.3125) - 0.691, 1e-4);
}

TEST (ReferenceMeasure, KnownSinesReadTheirLoudness)
{
    const auto folder = test::makeTempFolder ("measure");
    struct Case
    {
        const char* name;
        int channels;
        float amplitude;
        double lufs;
    };
    const Case cases[] = { { "mono", 1, 1.0f, -3.26 }, { "stereo", 2, 1.0f, -0.25 }, { "quiet", 1, 0.1f, -23.26 } };
    for (const auto& c : cases)
    {
        const auto f = test::writeRecord (folder.getChildFile (juce::String (c.name) + ".wav"), 48000.0, c.channels, 5.0,
                                          test::sine (1000.0, 48000.0, c.amplitude), 32);
        const auto m = refMeasureFile (f);
        EXPECT_NEAR (m.lufs, c.lufs, 0.02) << c.name;
        EXPECT_TRUE (m.bandsValid) << c.name;
        ASSERT_EQ (m.waveform.size(), 640u);
        EXPECT_NEAR (m.waveform[320], c.amplitude, 0.01f) << c.name;
        // The band holding 1 kHz stands far above the one at 30 Hz.
        int loudest = 0;
        for (int k = 0; k < 72; ++k)
            if (m.bands[(size_t) k] > m.bands[(size_t) loudest])
                loudest = k;
        EXPECT_NEAR (bandCentreHz (loudest), 1000.0f, 100.0f) << c.name;
    }
}

TEST (ReferenceMeasure, ShortSilentAndWideFiles)
{
    const auto folder = test::makeTempFolder ("measure");
    const auto tone = test::sine (1000.0, 44100.0, 0.5f);
    // 0.35 s: three blocks, no loudness; 0.4 s: exactly one gating block.
    EXPECT_EQ (refMeasureFile (test::writeRecord (folder.getChildFile ("short.wav"), 44100.0, 1, 0.35, tone)).lufs, unmeasuredLufs);
    const auto one = refMeasureFile (test::writeRecord (folder.getChildFile ("one.wav"), 44100.0, 1, 0.4, tone));
    EXPECT_TRUE (lufsMeasured (one.lufs));

    const auto silent = refMeasureFile (test::writeRecord (folder.getChildFile ("silent.wav"), 48000.0, 2, 2.0, [] (int, int) { return 0.0f; }));
    EXPECT_EQ (silent.lufs, unmeasuredLufs);
    EXPECT_FALSE (silent.bandsValid);
    ASSERT_EQ (silent.waveform.size(), 640u);
    EXPECT_TRUE (std::all_of (silent.waveform.begin(), silent.waveform.end(), [] (float v) { return v == 0.0f; }));

    // Six channels: only the first two count, the loud rest is not heard.
    const auto stereoTone = test::sine (1000.0, 48000.0, 1.0f);
    const auto six = refMeasureFile (test::writeRecord (folder.getChildFile ("six.wav"), 48000.0, 6, 5.0,
                                                     [&] (int c, int i) { return c < 2 ? stereoTone (c, i) : (i % 2 ? 0.9f : -0.9f); }, 32));
    EXPECT_NEAR (six.lufs, -0.25, 0.02);
    EXPECT_NEAR (*std::max_element (six.waveform.begin(), six.waveform.end()), 1.0f, 0.01f);

    // The envelope puts a click where it is: column index x 640 / length.
    const auto click = refMeasureFile (test::writeRecord (folder.getChildFile ("click.wav"), 8000.0, 1, 1.0,
                                                       [] (int, int i) { return i == 6000 ? 0.75f : 0.0f; }));
    EXPECT_NEAR (click.waveform[6000 * 640 / 8000], 0.75f, 1e-3f);
    EXPECT_EQ (click.waveform[6000 * 640 / 8000 - 1], 0.0f);
}

TEST (ReferenceMeasure, AStopRequestEndsBeforeTheNextChunk)
{
    RefEndlessReader hours;
    int asked = 0;
    const auto m = measureAudio (hours, [&] { return ++asked > 3; });
    EXPECT_TRUE (m.stopped);
    EXPECT_EQ (hours.reads, 3);
    EXPECT_EQ (hours.largest, measureChunkSamples);

    // A reader with nothing in it gives nothing.
    RefEndlessReader empty;
    empty.lengthInSamples = 0;
    const auto none = measureAudio (empty, {});
    EXPECT_TRUE (none.waveform.empty());
    EXPECT_EQ (none.lufs, unmeasuredLufs);
    EXPECT_FALSE (none.bandsValid);
    EXPECT_EQ (empty.reads, 0);
}
