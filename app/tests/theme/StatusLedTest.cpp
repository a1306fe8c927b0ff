// The fading status lamp.
#include "theme/StatusLed.h"
#include "theme/UiClock.h"
#include <gtest/gtest.h>

namespace
{
// Replaces the UI clock with `now`, so a fade moves only when a test advances it. The clock's
// lambda holds `this`, so the destructor has to take it out before the fixture is gone.
struct LedFixture : ::testing::Test
{
    juce::uint32 now = 1000;
    LedFixture() { theme::setClockForTesting ([this] { return now; }); }
    ~LedFixture() override
    {
        theme::setClockForTesting ({});
        theme::stillFrames = false;
    }
    // Colour, y and radius are fixed, so x decides which lamp is meant; an x not used before acts
    // as a first paint.
    float level (bool on, float x = 10.0f) { return theme::statusLedLevel (juce::Colours::red, on, x, 20.0f, 3.0f); }
};
} // namespace

TEST_F (LedFixture, FadesOnFastAndOffSlowly)
{
    EXPECT_EQ (level (false), 0.0f) << "first paint at its target";
    now += 60;
    EXPECT_NEAR (level (true), 1.0f - std::exp (-1.0f), 1e-4f) << "about 63 % after 60 ms";
    now += 5000;
    // The 5000 ms count as 200: of the 0.368 still missing, exp (-200 / 60), about 3.6 %, remains,
    // so the level is near 0.987.
    EXPECT_NEAR (level (true), 0.632f + 0.368f * (1.0f - std::exp (-200.0f / 60.0f)), 2e-3f) << "dt capped at 200 ms";

    EXPECT_EQ (level (true, 50.0f), 1.0f) << "another lamp, first painted on, starts lit";
    now += 200;
    // Fading off uses a time constant of 180 ms against 60 ms for on.
    EXPECT_NEAR (level (false, 50.0f), std::exp (-200.0f / 180.0f), 1e-4f) << "off: about 33 % after 200 ms";
}

TEST_F (LedFixture, StillFramesShowTheTargetAtOnce)
{
    theme::stillFrames = true;
    // Makes the lamp known first; a first paint starts at its target anyway and would prove
    // nothing about still frames.
    level (false, 70.0f);
    now += 16;
    EXPECT_EQ (level (true, 70.0f), 1.0f);
    now += 16;
    EXPECT_EQ (level (false, 70.0f), 0.0f);
}

TEST_F (LedFixture, KeysAndTheMemoryCap)
{
    EXPECT_EQ (theme::statusLedKey (juce::Colours::red, 10, 20, 3), theme::statusLedKey (juce::Colours::red, 10, 20, 3));
    EXPECT_NE (theme::statusLedKey (juce::Colours::red, 10, 20, 3), theme::statusLedKey (juce::Colours::blue, 10, 20, 3));
    EXPECT_NE (theme::statusLedKey (juce::Colours::red, 10, 20, 3), theme::statusLedKey (juce::Colours::red, 10, 20, 3.5f));
    for (int i = 0; i < 5000; ++i)
        level (true, 1000.0f + (float) i);
    // 5000 different positions go past the cap of 4096 entries, so the memory has to shed some
    // without ending up empty.
    EXPECT_LE (theme::statusLedMemorySize(), 4096u);
    EXPECT_GT (theme::statusLedMemorySize(), 0u);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    for (const bool on : { false, true, true })
    {
        now += 30;
        theme::drawStatusLed (g, juce::Colours::red, on, 20, 20, 4); // dark, mid-fade (layer), then lit
    }
    EXPECT_GT (image.getPixelAt (20, 20).getAlpha(), 0);
}
