// The arithmetic of the timer's panel feeds.
#include "mainwindow/Feeds.h"
#include <gtest/gtest.h>

using namespace mainwindow;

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
