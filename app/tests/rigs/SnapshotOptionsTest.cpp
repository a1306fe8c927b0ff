// The self-test harness's switches: the snapshot folder of the command line
// and the MIVODAW_SNAP_* and scenario switches.
#include "TestSupport.h"
#include "rigs/SnapshotOptions.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

// An empty juce::File stands for no snapshot run. With the switch but no folder after it, ui_snap
// under the working directory is used; relative names resolve there too, and the first --snapshot
// wins.
TEST (SnapshotOptions, snapshotSwitchTable)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    struct Case { const char* commandLine; juce::File expected; };
    const Case cases[] = {
        { "", {} },
        { "--verbose", {} },
        { "--snapshot", cwd.getChildFile ("ui_snap") },
        { "--snapshot shots", cwd.getChildFile ("shots") },
        { "--snapshot \"/tmp/my shots\"", juce::File ("/tmp/my shots") },
        { "-x --snapshot /abs/dir extra", juce::File ("/abs/dir") },
        { "--snapshot --other", cwd.getChildFile ("--other") }, // the next token whatever it is
        { "--Snapshot shots", {} },                             // case-sensitive
        { "--snapshot=shots", {} },
        { "--snapshot a --snapshot b", cwd.getChildFile ("a") },
    };
    for (auto& c : cases)
        EXPECT_EQ (snapshotFolderFromCommandLine (c.commandLine), c.expected) << c.commandLine;
}

// Each side is limited on its own, width to 640..7680 and height to 400..4320, so "800x" keeps its
// width and gets the lowest height. A value without an x, such as "1920", gives the default canvas
// instead. In "1e9x1e9" reading stops at the e, which leaves 1 and so the minimum.
TEST (SnapshotOptions, snapshotCanvasTable)
{
    struct Case { const char* value; int w, h; };
    const Case cases[] = {
        { nullptr, 1680, 1020 }, { "1920", 1680, 1020 }, { "100x100", 640, 400 }, { "9000x5000", 7680, 4320 },
        { "1280x720", 1280, 720 }, { "axb", 640, 400 }, { "800x", 800, 400 }, { "x600", 640, 600 }, { "1000x700x3", 1000, 700 },
        // Sides that are not whole numbers read as far as their digits go.
        { "nanxnan", 640, 400 }, { "infxinf", 640, 400 }, { "-infx-inf", 640, 400 }, { "0x0", 640, 400 }, { "1e9x1e9", 640, 400 },
        { "1000000000x1000000000", 7680, 4320 }, { "99999999999x99999999999", 7680, 4320 }, { "-99999999999x-5", 640, 400 },
        { "1920.9x1080.9", 1920, 1080 },
    };
    for (auto& c : cases)
    {
        // The override lasts for one row, so no row sees the value of the one before; a null value
        // means the variable is unset.
        ScopedEnv e ("MIVODAW_SNAP_SIZE", c.value);
        EXPECT_EQ (snapshotCanvas(), juce::Rectangle<int> (0, 0, c.w, c.h)) << (c.value ? c.value : "unset");
    }
}

// The range is 0.5 to 3. Infinity is not treated as a large number: "inf" and the overflowing
// "1e999" give 0.5, whereas the finite "1e9" gives 3.
TEST (SnapshotOptions, snapshotScaleTable)
{
    struct Case { const char* value; float expected; };
    const Case cases[] = {
        { nullptr, 1.0f }, { "0.1", 0.5f }, { "letters", 0.5f }, { "2.5", 2.5f }, { "7", 3.0f }, { "1.25", 1.25f },
        // What is not a finite number goes to the lower end, as a word does.
        { "nan", 0.5f }, { "NaN", 0.5f }, { "-nan", 0.5f }, { "inf", 0.5f }, { "infinity", 0.5f }, { "-inf", 0.5f },
        { "0", 0.5f }, { "-0", 0.5f }, { "1e9", 3.0f }, { "-1e9", 0.5f }, { "1e999", 0.5f }, { "3.0000001", 3.0f },
    };
    for (auto& c : cases)
    {
        ScopedEnv e ("MIVODAW_SNAP_SCALE", c.value);
        EXPECT_FLOAT_EQ (snapshotScale(), c.expected) << (c.value ? c.value : "unset");
    }
}

TEST (SnapshotOptions, holdsCountsAndStages)
{
    // The switch is in seconds and the result in milliseconds, limited to 2..120 seconds: 30 gives
    // 30000 and 500 gives 120000. Text without a number ends at the lower limit.
    EXPECT_EQ (hotplugHoldMs ("1"), 2000);
    EXPECT_EQ (hotplugHoldMs ("500"), 120000);
    EXPECT_EQ (hotplugHoldMs ("30"), 30000);
    EXPECT_EQ (hotplugHoldMs ("abc"), 2000);
    EXPECT_EQ (hotplugHoldMs ("99999999999"), 120000);
    EXPECT_EQ (clampedCount ("3", 5, 120), 5);
    EXPECT_EQ (clampedCount ("500", 5, 120), 120);
    EXPECT_EQ (clampedCount ("40", 5, 500), 40);
    // Stage 7 occurs twice in the reject order, so the list must not be treated as a set.
    EXPECT_EQ (ghostStages ("reject"), juce::Array<int> ({ 1, 7, 8, 9, 7, 11, 10 }));
    EXPECT_EQ (ghostStages ("Reject"), juce::Array<int> ({ 1, 2, 3, 4, 6, 5 }));
    EXPECT_EQ (ghostStages (""), juce::Array<int> ({ 1, 2, 3, 4, 6, 5 }));
    {
        ScopedEnv e ("MIVODAW_SNAP_STAGE_MS", nullptr);
        EXPECT_EQ (ghostStageIntervalMs(), 200);
    }
    // The first entry spells out std::pair so that the loop's element type can be deduced; the
    // others convert to it. The interval is limited to 60..3000 ms.
    for (auto [v, ms] : { std::pair { "10", 60 }, { "9000", 3000 }, { "450", 450 }, { "x", 60 } })
    {
        ScopedEnv e ("MIVODAW_SNAP_STAGE_MS", v);
        EXPECT_EQ (ghostStageIntervalMs(), ms) << v;
    }
}
