// The surgical badge: its entrance on the theme clock, clicks against drags,
// and the still pictures of snapshot mode.
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "lanes/SurgicalBadge.h"
#include "theme/Palette.h"

using namespace mivodaw;
using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

namespace
{
juce::MouseEvent click (SurgicalBadge& b, juce::Point<float> down, juce::Point<float> up)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, up, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &b, &b, juce::Time(), down, juce::Time(), 1,
                             up.getDistanceFrom (down) > 4.0f);
}

juce::Image paintOf (SurgicalBadge& b)
{
    Canvas c (b.getWidth(), b.getHeight());
    b.paint (c.g);
    return c.image;
}
} // namespace

TEST (SurgicalBadge, EmptyTextDrawsNothingAndIgnoresClicks)
{
    SurgicalBadge b;
    b.setSize (160, 24);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    EXPECT_EQ (countOpaque (paintOf (b), { 0, 0, 160, 24 }), 0);
    b.mouseUp (click (b, { 10, 10 }, { 10, 10 }));
    EXPECT_EQ (clicks, 0);

    b.setVerification ("surgical: 2 lanes", theme::green, "every other stem nulled");
    b.mouseUp (click (b, { 10, 10 }, { 10, 10 }));
    EXPECT_EQ (clicks, 1);
    b.mouseUp (click (b, { 10, 10 }, { 80, 12 })); // a drag does not start the null test
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (b.getTooltip(), "every other stem nulled");
}

TEST (SurgicalBadge, EntranceFadesAndSweepsOnceForANewText)
{
    test::FakeClock clock (5000);
    SurgicalBadge b;
    b.setSize (160, 24);
    b.setVerification ("rewrote the song", theme::orange, {});
    // Before the first tick: drawn at its end state.
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    const auto still = paintOf (b);
    b.animationArmed = true;
    EXPECT_FLOAT_EQ (b.progress(), 0.0f);
    EXPECT_TRUE (b.entering());
    clock.advance (280);
    EXPECT_FLOAT_EQ (b.progress(), 0.5f);
    const auto mid = paintOf (b);
    EXPECT_FALSE (samePixels (mid, still)); // the sweep crosses the chip
    // The same text does not restart it.
    b.setVerification ("rewrote the song", theme::orange, {});
    EXPECT_FLOAT_EQ (b.progress(), 0.5f);
    clock.advance (281);
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    EXPECT_FALSE (b.entering());
    EXPECT_TRUE (samePixels (paintOf (b), still));
    b.setVerification ("surgical", theme::green, {});
    EXPECT_FLOAT_EQ (b.progress(), 0.0f);
}

TEST (SurgicalBadge, ALowBadgeDrawsAChipOfHeightZero)
{
    SurgicalBadge b;
    b.setSize (100, 4);
    EXPECT_FLOAT_EQ (b.chipArea().getHeight(), 0.0f);
    b.setSize (100, 24);
    EXPECT_EQ (b.chipArea(), juce::Rectangle<float> (0, 4, 100, 16));
}

TEST (SurgicalBadge, SnapshotsShowTheEndStateWithoutASweep)
{
    test::FakeClock clock (9000);
    SurgicalBadge b;
    b.setSize (160, 24);
    b.stillMode = true; // what MIVODAW_SNAP_GHOST and the other snapshot switches give
    b.animationArmed = true;
    b.setVerification ("surgical", theme::green, {});
    EXPECT_FLOAT_EQ (b.progress(), 1.0f);
    EXPECT_FALSE (b.entering());
    const auto first = paintOf (b);
    clock.advance (100);
    EXPECT_TRUE (samePixels (paintOf (b), first));
}
