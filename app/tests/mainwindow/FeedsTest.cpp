// The arithmetic of the timer's panel feeds.
#include "ears/HearRules.h"
#include "lanes/LaneFeed.h"
#include "mainwindow/Feeds.h"
#include <gtest/gtest.h>

using namespace mainwindow;
using mivodaw::lanes::LaneMeter;

TEST (Feeds, StageBlendRisesAndFallsInFiveSteps)
{
    const float up[] = { 0.55f, 0.7975f, 0.908875f, 0.958994f, 1.0f };
    float b = 0.0f;
    for (const float expected : up)
    {
        b = stepStageBlend (b, true);
        EXPECT_NEAR (b, expected, 1e-5f);
    }
    EXPECT_EQ (stepStageBlend (1.0f, true), 1.0f);
    for (int i = 0; i < 5; ++i)
        b = stepStageBlend (b, false);
    EXPECT_EQ (b, 0.0f);
    EXPECT_EQ (stepStageBlend (0.0005f, false), 0.0005f) << "within 0.001 of the target nothing moves";
}

TEST (Feeds, LaneMeterRisesAtOnceAndFallsSmoothly)
{
    LaneMeter m;
    m.step (-10.0f);
    EXPECT_EQ (m.level, -10.0f);
    EXPECT_EQ (m.peak, -10.0f);
    m.step (-30.0f);
    EXPECT_NEAR (m.level, 0.85f * -10.0f + 0.15f * -30.0f - 0.3f, 1e-5f);
    for (int i = 0; i < 29; ++i)
        m.step (-60.0f);
    EXPECT_EQ (m.peak, -10.0f);
    m.step (-60.0f);
    EXPECT_NEAR (m.peak, -10.9f, 1e-5f);
}

TEST (Feeds, PhasesWrap)
{
    EXPECT_NEAR (advancePhase (0.99f, 0.03f, 1.0f), 0.02f, 1e-5f);
    EXPECT_NEAR (advancePhase (0.5f, 0.03f, 1.0f), 0.53f, 1e-5f);
    EXPECT_NEAR (advancePhase (6.27f, 0.05f, juce::MathConstants<float>::twoPi), 6.32f - juce::MathConstants<float>::twoPi, 1e-4f);
}

// The hear strip's playhead strips: 9 px at the old and the new place inside
// the plot, relative to a zoom window when one is set, none outside 0..1.
TEST (Feeds, HearStripPlayheadStrips)
{
    using R = juce::Rectangle<int>;
    const struct
    {
        double from, to;
        int inset;
        double zoomStart, zoomEnd;
        std::vector<R> strips;
    } cases[] {
        // Plot from 210 to 1000 - 6: 784 px.
        { -1.0, 0.0, 210, -1.0, -1.0, { R (206, 0, 9, 40) } },
        { 0.25, 0.5, 210, -1.0, -1.0, { R (210 + 196 - 4, 0, 9, 40), R (210 + 392 - 4, 0, 9, 40) } },
        { 1.0, -1.0, 210, -1.0, -1.0, { R (210 + 784 - 4, 0, 9, 40) } },
        // An inset under 7 starts the plot at 6.
        { -1.0, 0.5, 3, -1.0, -1.0, { R (6 + 494 - 4, 0, 9, 40) } },
        // Zoomed onto 0.5 .. 0.75: 0.625 is the middle, 0.25 is off the plot.
        { 0.25, 0.625, 210, 0.5, 0.75, { R (210 + 392 - 4, 0, 9, 40) } },
        // A window whose start is not below its end is no window.
        { -1.0, 0.5, 210, 0.6, 0.6, { R (210 + 392 - 4, 0, 9, 40) } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::ears::hearPlayheadStrips (c.from, c.to, 1000, 40, c.inset, c.zoomStart, c.zoomEnd), c.strips) << c.from << " " << c.to;
}

// A playhead strip's old and new places: one span when they meet, two after a
// jump, one when the playhead appears or goes (-1: no strip).
TEST (Feeds, PlayheadColumnsMergeWhereTheStripsMeet)
{
    struct Case
    {
        int x0, x1;
        juce::Range<int> first, second;
    } cases[] = {
        { 300, 302, { 224, 308 }, {} },   // a small step: one span
        { 302, 300, { 224, 308 }, {} },   // backwards, the same span
        { 300, 382, { 224, 388 }, {} },   // the strips touch: still one
        { 300, 383, { 224, 306 }, { 307, 389 } }, // one column apart: two
        { -1, 300, { 224, 306 }, {} },    // starts
        { 300, -1, { 224, 306 }, {} },    // stops
        { -1, -1, {}, {} },
    };
    for (const auto& c : cases)
    {
        const auto cols = mivodaw::lanes::playheadColumns (c.x0, c.x1, 76, 82);
        EXPECT_EQ (cols.first, c.first) << c.x0 << " -> " << c.x1;
        EXPECT_EQ (cols.second, c.second) << c.x0 << " -> " << c.x1;
    }
}
