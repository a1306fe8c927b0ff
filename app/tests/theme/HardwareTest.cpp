/*
 * Checks the theme's drawing functions by two measures: the pixels they leave on a Canvas, and the
 * number and bytes of sprites they leave in the sheet store. The store outlives a single test, so
 * the fixture empties it before and after each one and the counts asserted are absolute. A test
 * that starts a second count halfway through clears the store itself. Where a rule says two inputs
 * are equal, such as a value beyond a limit and the limit, both are drawn on canvases of the same
 * size and compared pixel by pixel.
 */
#include "ThemeTestSupport.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"

namespace
{
struct HardwareTest : ::testing::Test
{
    // A sprite left by an earlier test would add to a count, or be found again and hide a missing
    // one, so both ends of a test clear the store.
    void SetUp() override { theme::sheetStoreClearForTesting(); }
    void TearDown() override { theme::sheetStoreClearForTesting(); }
};

using mivodaw::test::Canvas;
using mivodaw::test::samePixels;
} // namespace

TEST_F (HardwareTest, LargeKnobBodiesTurnIn48Steps)
{
    Canvas c (80, 80);
    // 80 x 80: margin 8, R = 32 (large knob).
    const juce::Rectangle<float> big (0, 0, 80, 80);
    // The number of stored sprites stands in for the number of body rotations: a step drawn before
    // finds its sprite and leaves the count alone.
    theme::drawKnob (c.g, big, 0.0f, 1.0f, theme::accent, false, {});
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    // 0.005 of the 270 degree sweep is 1.35 degrees, too little to reach the next step.
    theme::drawKnob (c.g, big, 0.005f, 1.0f, theme::accent, false, {}); // same 7.5 degree step
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    theme::drawKnob (c.g, big, 0.5f, 1.0f, theme::accent, false, {});
    EXPECT_EQ (theme::sheetStoreCount(), 2);
    // Each pass turns the knob 2.7 degrees, finer than a 7.5 degree step, so no step is jumped
    // over. 270 / 7.5 = 36 steps, and counting both ends gives 37 positions; the two sprites made
    // above are among them.
    for (int i = 0; i <= 100; ++i)
        theme::drawKnob (c.g, big, (float) i / 100.0f, 1.0f, theme::accent, false, {});
    // A 270 degree sweep crosses 37 of the 48 steps.
    EXPECT_EQ (theme::sheetStoreCount(), 37);

    // Small knobs (R < 11) never rotate their sprite.
    theme::sheetStoreClearForTesting();
    const juce::Rectangle<float> small (0, 0, 24, 24); // R = 10
    for (int i = 0; i <= 10; ++i)
        theme::drawKnob (c.g, small, (float) i / 10.0f, 1.0f, theme::accent, false, {});
    // Eleven values share one sprite, so the value must stay out of a small body's key.
    EXPECT_EQ (theme::sheetStoreCount(), 1);
}

TEST_F (HardwareTest, KnobValuesAreClampedAndUnipolarZeroHasNoArc)
{
    // Two pairs: a below the range against b at 0, c above it against d at 1. Equal pixels need
    // body, pointer and arc all to use the clamped value.
    Canvas a (60, 60), b (60, 60), c (60, 60), d (60, 60);
    theme::drawKnob (a.g, { 0, 0, 60, 60 }, -0.5f, 1.0f, theme::accent, false, {});
    theme::drawKnob (b.g, { 0, 0, 60, 60 }, 0.0f, 1.0f, theme::accent, false, {});
    EXPECT_TRUE (samePixels (a.image, b.image));
    theme::drawKnob (c.g, { 0, 0, 60, 60 }, 1.7f, 1.0f, theme::accent, false, {});
    theme::drawKnob (d.g, { 0, 0, 60, 60 }, 1.0f, 1.0f, theme::accent, false, {});
    EXPECT_TRUE (samePixels (c.image, d.image));

    // The value arc of a knob at 1 passes over 12 o'clock; at 0 that spot shows only the track.
    EXPECT_GT (d.at (30, 2).getFloatBlue(), 0.6f);
    EXPECT_LT (b.at (30, 2).getFloatBlue(), 0.35f);
}

TEST_F (HardwareTest, InsetScreensUnderThreeUnitsDrawNothing)
{
    Canvas c (40, 40);
    theme::drawInsetScreen (c.g, { 5, 5, 2.9f, 20 }, 2.0f);
    // One side under three units is enough: here the width of 20 would do, but the height of 2.5
    // does not.
    theme::drawInsetScreen (c.g, { 5, 5, 20, 2.5f }, 2.0f);
    // Nothing may reach the store either, so the size has to be tested before a sprite is made.
    EXPECT_EQ (theme::sheetStoreCount(), 0);
    EXPECT_EQ (mivodaw::test::countOpaque (c.image, c.image.getBounds()), 0);
    theme::drawInsetScreen (c.g, { 5, 5, 20, 10 }, 2.0f);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    // The screen covers 20 x 10 = 200 pixels; asking for more than 150 leaves some for its edges
    // and corners.
    EXPECT_GT (mivodaw::test::countOpaque (c.image, { 5, 5, 20, 10 }, 200), 150);
}

TEST_F (HardwareTest, MeterSegmentsLightFromTheBottom)
{
    // 30 units high: 10 segments, 3 units apart; segment i's centre row is 30 - 3 i - 1.5.
    auto litAt = [] (const Canvas& c, int segment) { return c.at (5, 30 - 3 * segment - 2).getBrightness(); };
    // litAt reads the pixel row holding a segment's centre: row 28 for segment 0, row 4 for
    // segment 8 and row 1 for segment 9.
    Canvas off (10, 30), most (10, 30), full (10, 30);
    theme::drawMeterBar (off.g, { 0, 0, 10, 30 }, 0.0f, theme::green, theme::yellow);
    theme::drawMeterBar (most.g, { 0, 0, 10, 30 }, 0.95f, theme::green, theme::yellow);
    theme::drawMeterBar (full.g, { 0, 0, 10, 30 }, 0.99f, theme::green, theme::yellow);
    EXPECT_LT (litAt (off, 0), 0.3f);
    EXPECT_GT (litAt (most, 8), 0.6f);  // 9 segments lit (9.65 truncated)
    EXPECT_LT (litAt (most, 9), 0.3f);
    EXPECT_GT (litAt (full, 9), 0.6f);  // 0.99 x 10 + 0.15 lights all 10

    // A meter lower than six units still has one segment.
    Canvas tiny (10, 5);
    theme::drawMeterBar (tiny.g, { 0, 0, 10, 5 }, 1.0f, theme::green, theme::yellow);
    EXPECT_GT (tiny.at (5, 3).getBrightness(), 0.6f);
}

TEST_F (HardwareTest, StateChipsRunAlongTheirWidth)
{
    Canvas c (40, 10);
    theme::drawStateChip (c.g, theme::green, theme::orange, false, juce::Rectangle<float> (0, 0, 30, 7), 0.9f);
    // n = 10 segments; 9 lit.
    EXPECT_GT (c.at (3 * 8 + 1, 3).getBrightness(), 0.6f);
    // Segments stand 3 units apart and the + 1 picks the middle column: 25 lies in segment 8, the
    // last one lit, and 28 in segment 9.
    EXPECT_LT (c.at (3 * 9 + 1, 3).getBrightness(), 0.3f);

    // A chip 2 units wide is narrower than one 3 unit segment and still shows one.
    Canvas narrow (4, 10);
    theme::drawStateChip (narrow.g, theme::green, theme::orange, false, juce::Rectangle<float> (0, 0, 2, 7), 1.0f);
    EXPECT_GT (narrow.at (1, 3).getBrightness(), 0.6f);
}

TEST_F (HardwareTest, LedsUseTheDomeSpriteFrom2Point2Units)
{
    Canvas c (40, 40);
    theme::drawLed (c.g, theme::green, true, 20, 20, 2.19f);
    theme::drawLed (c.g, theme::green, false, 20, 20, 2.19f);
    EXPECT_EQ (theme::sheetStoreCount(), 0);
    theme::drawLed (c.g, theme::green, true, 20, 20, 2.2f);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    // Lit and unlit are separate sprites, so the second state adds one even at the same colour and
    // radius.
    theme::drawLed (c.g, theme::green, false, 20, 20, 2.2f);
    EXPECT_EQ (theme::sheetStoreCount(), 2);

    Canvas a (20, 20), b (20, 20);
    theme::drawLitLed (a.g, theme::pink, 10, 10, 4.0f);
    theme::drawLed (b.g, theme::pink, true, 10, 10, 4.0f);
    EXPECT_TRUE (samePixels (a.image, b.image));
}

TEST_F (HardwareTest, DomesKeyOnFlatnessGlossAndColour)
{
    Canvas c (40, 40);
    // Four calls, three sprites: each of the first three differs in flatness or gloss, while the
    // last repeats the first one's key.
    theme::drawDomeSprite (c.g, false, {}, false, 20, 20, 6, 1.0f);
    theme::drawDomeSprite (c.g, true, {}, false, 20, 20, 6, 1.0f);
    theme::drawDomeSprite (c.g, false, {}, true, 20, 20, 6, 1.0f);
    theme::drawDomeSprite (c.g, false, juce::Colour (0xff000000u), false, 20, 20, 6, 1.0f); // same RGB 0 as transparent
    EXPECT_EQ (theme::sheetStoreCount(), 3);
    // Margin ceil(0.3 r + 4) = 6, diameter 12: a 24 unit sprite.
    EXPECT_EQ (theme::sheetStoreBytes(), 3u * 24u * 24u * 4u);
}

TEST_F (HardwareTest, SmallKnobPointerFollowsTheClampedValue)
{
    Canvas low (30, 30), zero (30, 30), up (30, 30);
    theme::drawSmallKnob (low.g, theme::orange, {}, { 0, 0, 30, 30 }, -0.2f, 1.0f);
    theme::drawSmallKnob (zero.g, theme::orange, {}, { 0, 0, 30, 30 }, 0.0f, 1.0f);
    EXPECT_TRUE (samePixels (low.image, zero.image));
    // 0.5 is the middle of the sweep, which points the knob straight up.
    theme::drawSmallKnob (up.g, theme::orange, {}, { 0, 0, 30, 30 }, 0.5f, 1.0f);
    // Straight up: the pointer crosses the row 6 units above the centre.
    const auto px = up.at (14, 8);
    // Orange has far more red than blue, so the difference tells the pointer from a neutral body.
    EXPECT_GT (px.getRed(), px.getBlue() + 60);

    // 30 x 20: radius 8.5 centred horizontally, sprite 17 + 2 x 8 = 33 units.
    theme::sheetStoreClearForTesting();
    // The shorter side limits the radius: a diameter of 17 fits the height of 20. The store was
    // cleared so that the byte total is this one sprite's.
    Canvas wide (30, 20);
    theme::drawSmallKnob (wide.g, theme::orange, {}, { 0, 0, 30, 20 }, 0.5f, 1.0f);
    EXPECT_EQ (theme::sheetStoreBytes(), 33u * 33u * 4u);
}

TEST_F (HardwareTest, ScrewVariantsWrapAndSpritesFollowTheScale)
{
    // Both pairs are 5 apart and a differs from c, so the variants repeat every five: -1 and 4 are
    // the same screw, as are 7 and 2. The wrap has to cope with negative numbers, for which %
    // alone gives -1.
    Canvas a (20, 20), b (20, 20), c (20, 20), d (20, 20);
    theme::drawScrew (a.g, -1, 10, 10, 3);
    theme::drawScrew (b.g, 4, 10, 10, 3);
    EXPECT_TRUE (samePixels (a.image, b.image));
    theme::drawScrew (c.g, 7, 10, 10, 3);
    theme::drawScrew (d.g, 2, 10, 10, 3);
    EXPECT_TRUE (samePixels (c.image, d.image));
    EXPECT_FALSE (samePixels (a.image, c.image));

    theme::sheetStoreClearForTesting();
    // The same screw on a canvas of scale 2 needs 30 x 30 pixels instead of 15 x 15, at 4 bytes
    // each. It is kept beside the first, so the byte totals below add up.
    Canvas one (20, 20), two (20, 20, 2.0f);
    theme::drawScrew (one.g, 0, 10, 10, 2.4f);
    EXPECT_EQ (theme::sheetStoreBytes(), 15u * 15u * 4u);
    theme::drawScrew (two.g, 0, 10, 10, 2.4f);
    EXPECT_EQ (theme::sheetStoreBytes(), 15u * 15u * 4u + 30u * 30u * 4u);
    theme::drawScrew (one.g, 0, 10, 10, 3.0f); // K = 6 + 2 x 5 = 16
    EXPECT_EQ (theme::sheetStoreBytes(), 15u * 15u * 4u + 30u * 30u * 4u + 16u * 16u * 4u);
}

TEST_F (HardwareTest, RackEarPutsAScrewInEachCorner)
{
    Canvas ear (200, 140), single (200, 140);
    // With an inset of 10 the corners are x = 20 and 10 + 166 - 10 = 166, y = 30 and 20 + 100 - 10
    // = 110. Variants 0 to 3 go left to right, top row first. Equal pixels also mean the ear
    // paints nothing besides its screws.
    theme::drawRackEar (ear.g, { 10, 20, 166, 100 }, 10, 2.4f);
    theme::drawScrew (single.g, 0, 20, 30, 2.4f);
    theme::drawScrew (single.g, 1, 166, 30, 2.4f);
    theme::drawScrew (single.g, 2, 20, 110, 2.4f);
    theme::drawScrew (single.g, 3, 166, 110, 2.4f);
    EXPECT_TRUE (samePixels (ear.image, single.image));
}

TEST_F (HardwareTest, LabelPlateTallyNeverFadesBelow65Percent)
{
    Canvas a (120, 30), b (120, 30), c (120, 30);
    // A strength of 0.1 is raised to 0.65, so it has to match the plate drawn at 0.65 exactly.
    theme::drawLabelPlate (a.g, theme::accent, "BASS", theme::labelFont (8), true, { 0, 0, 120, 22 }, 0.2f, 0.1f);
    theme::drawLabelPlate (b.g, theme::accent, "BASS", theme::labelFont (8), true, { 0, 0, 120, 22 }, 0.2f, 0.65f);
    EXPECT_TRUE (samePixels (a.image, b.image));
    EXPECT_GT (a.at (4, 11).getFloatBlue(), 0.6f); // the accent tally over the dark plate
    // The same plate without its tally: the lower blue at the same pixel shows that the colour
    // read above came from the tally, not from the plate.
    theme::drawLabelPlate (c.g, theme::accent, "BASS", theme::labelFont (8), false, { 0, 0, 120, 22 }, 0.2f, 0.1f);
    EXPECT_LT (c.at (4, 11).getFloatBlue(), 0.5f);
}
