// The output meter's ballistics and the XRUN chip over ears.jsonl.
#include "header/OutputMeter.h"
#include "header/XrunChip.h"
#include <gtest/gtest.h>

using namespace header;

TEST (OutputMeter, NeedleOvershootsThenSettles)
{
    OutputMeter m;
    for (int i = 0; i < 30; ++i)
        m.step (-60.0f, -60.0f, false, i);
    EXPECT_EQ (m.vuNeedle, 0.0f);
    float highest = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        m.step (0.0f, -10.0f, false, i);
        highest = std::max (highest, m.vuNeedle);
    }
    EXPECT_EQ (highest, 1.02f) << "overshoot clamped at 1.02";
    EXPECT_NEAR (m.vuNeedle, 1.0f, 0.01f);
    // A steady level reads alternately as itself and 0.2 dB under it.
    EXPECT_NEAR (m.masterLevelDb, -0.1f, 0.1f);
    EXPECT_NEAR (m.meterDb[1], -10.1f, 0.1f);

    // A drop falls 10% of the gap plus 0.2 dB per tick; the peak hold 0.35 dB.
    const float before = m.masterLevelDb;
    m.step (-40.0f, -40.0f, false, 0);
    EXPECT_NEAR (m.masterLevelDb, 0.9f * before - 4.0f - 0.2f, 1e-4f);
    EXPECT_NEAR (m.peakHoldDb[0], -0.35f, 1e-4f);
}

TEST (OutputMeter, RepaintsOnlyWhenSomethingMoved)
{
    OutputMeter m;
    EXPECT_FALSE (m.step (-100.0f, -100.0f, false, 1)) << "nothing moved";
    EXPECT_TRUE (m.step (-100.0f, -100.0f, true, 2)) << "a live spectrum repaints on even ticks";
    EXPECT_FALSE (m.step (-100.0f, -100.0f, true, 3));
    EXPECT_TRUE (m.step (-20.0f, -100.0f, false, 5));
}

namespace
{
struct ChipFixture : ::testing::Test
{
    juce::TemporaryFile temp { ".jsonl" };
    juce::File file = temp.getFile();
    XrunChip chip;

    void append (const juce::String& text) { file.appendText (text, false, false, "\n"); }
    void line (int xruns, double cpu = 0.1)
    {
        append ("{\"t\": 1, \"xruns\": " + juce::String (xruns) + ", \"cpu\": " + juce::String (cpu) + "}\n");
    }
};
} // namespace

TEST_F (ChipFixture, BaselineFirstThenBurstsForEightSeconds)
{
    line (3);
    chip.start (file);
    EXPECT_FALSE (chip.poll (0).chip) << "old lines are never read";
    line (10);
    chip.poll (100);
    EXPECT_FALSE (chip.earsChipOn) << "the first line read sets the baseline";
    EXPECT_EQ (chip.earsXruns, 10);

    line (12);
    EXPECT_TRUE (chip.poll (200).chip);
    EXPECT_TRUE (chip.earsChipOn);
    EXPECT_EQ (chip.earsXrunBurst, 2);
    EXPECT_EQ (chip.earsXrunUntilMs, 8200u);

    line (15);
    chip.poll (5000);
    EXPECT_EQ (chip.earsXrunBurst, 5);
    EXPECT_EQ (chip.earsXrunUntilMs, 13000u);
    chip.poll (12999);
    EXPECT_TRUE (chip.earsChipOn);
    EXPECT_TRUE (chip.poll (13000).chip);
    EXPECT_FALSE (chip.earsChipOn);
    EXPECT_EQ (chip.earsXrunBurst, 0);
}

TEST_F (ChipFixture, HighCpuLightsItAndHoldsIt)
{
    chip.start (file);
    line (0, 0.2);
    chip.poll (0);
    line (0, 0.9);
    const auto r = chip.poll (100);
    EXPECT_TRUE (r.chip && r.cpu);
    EXPECT_TRUE (chip.earsChipOn);
    chip.poll (50000);
    EXPECT_TRUE (chip.earsChipOn) << "stays lit while the load is above 0.85";
    line (0, 0.85);
    chip.poll (50100);
    chip.poll (50200);
    EXPECT_FALSE (chip.earsChipOn);
    EXPECT_FALSE (chip.poll (50300, false).cpu);
}

TEST_F (ChipFixture, TruncationJunkAndHugeFiles)
{
    chip.start (file);
    line (5);
    chip.poll (0);
    file.replaceWithText ("{\"xruns\": 9}\n");   // shorter: replaced
    chip.poll (10);
    EXPECT_FALSE (chip.earsChipOn) << "a truncated file resets the baseline";
    EXPECT_EQ (chip.earsXruns, 9);

    line (11);
    append ("not json\n[1,2]\n{\"other\": 1}\n{\"xruns\": ");
    chip.poll (20);
    EXPECT_EQ (chip.earsXruns, 11) << "lines without xruns and broken lines are skipped";
    EXPECT_EQ (chip.earsXrunBurst, 2);

    // Only the last 500 bytes: a line further back is never seen.
    line (40);
    append (juce::String::repeatedString ("x", 600) + "\n");
    chip.poll (30);
    EXPECT_EQ (chip.earsXruns, 11);

    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "{\"xruns\": " + std::to_string (100 + i) + ", \"cpu\": 0.1}\n";
    append (juce::String (big));
    chip.poll (40);
    EXPECT_EQ (chip.earsXruns, 20099);

    file.deleteFile();
    chip.poll (100000);
    EXPECT_FALSE (chip.earsChipOn) << "a missing file still clears by time";
}

// The chip keeps the file open between reads: a file that takes the name
// (renamed over it, or made again after a removal) is the one read next,
// whether it is longer or shorter than the one before.
TEST_F (ChipFixture, AnotherFileUnderTheNameIsTheOneRead)
{
    struct Case
    {
        const char* how;
        bool removeFirst;
        int padding; // bytes before the new file's line: longer or shorter than the old file
    };
    for (const auto& c : { Case { "renamed over, longer", false, 300 }, Case { "renamed over, shorter", false, 0 },
                           Case { "made again, longer", true, 300 }, Case { "made again, shorter", true, 0 } })
    {
        SCOPED_TRACE (c.how);
        file.deleteFile();
        chip.start (file);
        line (5);
        chip.poll (0);
        line (6);
        chip.poll (10);
        ASSERT_EQ (chip.earsXruns, 6);
        ASSERT_TRUE (chip.earsChipOn);
        const auto old = file.getSize();

        const auto text = juce::String::repeatedString (" ", c.padding) + "\n{\"xruns\": 40, \"cpu\": 0.2}\n";
        if (c.removeFirst)
        {
            file.deleteFile();
            chip.poll (20);
            file.replaceWithText (text);
        }
        else
        {
            const auto other = file.getSiblingFile (file.getFileName() + ".new");
            other.replaceWithText (text);
            ASSERT_TRUE (other.moveFileTo (file));
        }
        ASSERT_NE (file.getSize(), old);
        chip.poll (30);
        EXPECT_EQ (chip.earsXruns, 40) << "the new file's newest line";
        EXPECT_NEAR (chip.earsCpu, 0.2, 1e-9);
        // Longer: read on from the old baseline (6 to 40); shorter: the
        // baseline starts again, the burst stays as it was.
        EXPECT_EQ (chip.earsXrunBurst, file.getSize() > old ? 35 : 1);
        file.deleteFile();
        chip.poll (40000);
    }
}
