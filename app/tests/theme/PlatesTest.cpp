/*
 * Checks the plate painters at two levels. The render functions are called straight on bare images
 * to compare lighting and colour pixel by pixel, while the draw functions go through the shared
 * sheet store, whose count and byte total show when a new sprite was baked and how large it is.
 * Those totals only mean something from an empty store, so the fixture clears it around each test.
 */
#include "ThemeTestSupport.h"
#include "theme/Palette.h"
#include "theme/PlateRender.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"

namespace
{
// The store outlives a single test, so it is emptied before, to start the counts at 0, and after,
// to leave no sprites behind for other tests.
struct PlatesTest : ::testing::Test
{
    void SetUp() override { theme::sheetStoreClearForTesting(); }
    void TearDown() override { theme::sheetStoreClearForTesting(); }
};

juce::Image plateOutput (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// The relief takes half sizes: a 14 x 40 plate becomes 7 and 20. The values are given by position,
// so they depend on the field order of PlateRelief.
theme::PlateRelief plate (int w, int h, juce::Colour c = theme::base5)
{
    return { (float) w / 2.0f, (float) h / 2.0f, 6.0f, 2.0f, c };
}
} // namespace

// The shorter side decides: 13 x 40 and 40 x 13 stay unlit, 14 x 40 is relit. The panel base is
// compared with both a lit and an unlit plate, and must match exactly one of them.
TEST_F (PlatesTest, PlatesAreRelitFromFourteenUnitsNotAtThirteen)
{
    // These numbers must equal the ones renderPanelBase uses; otherwise its picture matches
    // neither plate.
    const theme::PlateMaterial panel { theme::base5, 0.38f, 12.0f, 0.22f };
    for (auto [w, h, relit] : { std::tuple { 13, 40, false }, std::tuple { 40, 13, false }, std::tuple { 14, 40, true } })
    {
        auto actual = plateOutput (w, h), unlit = plateOutput (w, h), lit = plateOutput (w, h);
        theme::renderPanelBase (actual, w, h, plate (w, h), 1.0f);
        theme::renderPlate (unlit, w, h, plate (w, h), 1.0f, panel, false);
        theme::renderPlate (lit, w, h, plate (w, h), 1.0f, panel, true);
        EXPECT_EQ (mivodaw::test::samePixels (actual, lit), relit) << w << "x" << h;
        EXPECT_EQ (mivodaw::test::samePixels (actual, unlit), ! relit) << w << "x" << h;
    }
}

TEST_F (PlatesTest, RelightingBrightensNearTheLightAndDarkensFarFromIt)
{
    const theme::PlateMaterial panel { theme::base5, 0.38f, 12.0f, 0.22f };
    auto unlit = plateOutput (200, 120), lit = plateOutput (200, 120);
    theme::renderPlate (unlit, 200, 120, plate (200, 120), 1.0f, panel, false);
    theme::renderPlate (lit, 200, 120, plate (200, 120), 1.0f, panel, true);
    // Each point is compared with the same pixel of the unlit plate, so only the relighting can
    // make the difference. (60, 30) lies towards the upper left, (185, 105) close to the lower
    // right corner.
    EXPECT_GT (lit.getPixelAt (60, 30).getBrightness(), unlit.getPixelAt (60, 30).getBrightness());
    EXPECT_LT (lit.getPixelAt (185, 105).getBrightness(), unlit.getPixelAt (185, 105).getBrightness());
}

TEST_F (PlatesTest, TheFacePlateIgnoresTheColour)
{
    auto a = plateOutput (60, 40), b = plateOutput (60, 40);
    theme::renderFaceBase (a, 60, 40, plate (60, 40, juce::Colours::red), 1.0f);
    theme::renderFaceBase (b, 60, 40, plate (60, 40, juce::Colours::blue), 1.0f);
    EXPECT_TRUE (mivodaw::test::samePixels (a, b));
}

// A side under 2 units draws nothing, whether it is the width (1.5 x 20), the height (20 x 1.5) or
// both.
TEST_F (PlatesTest, TooSmallPlatesDrawNothing)
{
    mivodaw::test::Canvas c (40, 40);
    theme::drawFacePlate (c.g, false, { 5.0f, 5.0f, 1.5f, 20.0f }, 2.0f, 1.0f);
    theme::drawPanelSurface (c.g, theme::base4, { 5.0f, 5.0f, 20.0f, 1.5f }, 2.0f);
    theme::drawInsetPlate (c.g, theme::base5, { 5.0f, 5.0f, 1.0f, 1.0f }, 2.0f, 1.0f);
    // A count of 0 shows that the painters give up before they bake, not just that the result is
    // invisible.
    EXPECT_EQ (theme::sheetStoreCount(), 0);
    EXPECT_EQ (mivodaw::test::countOpaque (c.image, c.image.getBounds()), 0);
    // Exactly 2 x 2 is large enough and bakes one sprite.
    theme::drawFacePlate (c.g, false, { 5.0f, 5.0f, 2.0f, 2.0f }, 0.0f, 1.0f);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
}

// 0.50 and 0.51 fall on the same step, so the second call reuses the first sprite. 1.2 is held to
// 1.0, so the last two calls share one as well, which makes two in all.
TEST_F (PlatesTest, FacePlateOpacityIsQuantisedIntoTheKey)
{
    mivodaw::test::Canvas c (100, 100);
    theme::drawFacePlate (c.g, false, { 0.0f, 0.0f, 50.0f, 30.0f }, 4.0f, 0.50f);
    theme::drawFacePlate (c.g, false, { 0.0f, 0.0f, 50.0f, 30.0f }, 4.0f, 0.51f);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    theme::drawFacePlate (c.g, false, { 0.0f, 0.0f, 50.0f, 30.0f }, 4.0f, 1.2f);
    theme::drawFacePlate (c.g, false, { 0.0f, 0.0f, 50.0f, 30.0f }, 4.0f, 1.0f);
    EXPECT_EQ (theme::sheetStoreCount(), 2);
}

TEST_F (PlatesTest, SpriteSizesFollowTheirMargins)
{
    mivodaw::test::Canvas c (200, 200);
    theme::drawFacePlate (c.g, false, { 10.0f, 10.0f, 50.0f, 30.0f }, 4.0f, 1.0f);
    // Four bytes per pixel and no margin here: 50 x 30 x 4 = 6000.
    EXPECT_EQ (theme::sheetStoreBytes(), 50u * 30u * 4u);
    theme::drawFacePlate (c.g, true, { 10.0f, 10.0f, 50.0f, 30.0f }, 4.0f, 1.0f);
    // With the flag set the sprite grows by 12 across and 13 down, to 62 x 43. The total still
    // includes the first sprite.
    EXPECT_EQ (theme::sheetStoreBytes(), 50u * 30u * 4u + 62u * 43u * 4u);

    mivodaw::test::Canvas big (200, 200, 2.0f);
    theme::sheetStoreClearForTesting();
    theme::drawPanelSurface (big.g, theme::base4, { 10.0f, 10.0f, 50.0f, 30.0f }, 6.0f);
    // At scale 2 the sprite is 116 x 76 pixels, or 58 x 38 units: the plate plus 8 units each way.
    EXPECT_EQ (theme::sheetStoreBytes(), 116u * 76u * 4u);
}

// Position is not part of the key, so the plate at y 60 reuses the one from y 10. A new corner and
// a new colour bake one sprite each, giving three.
TEST_F (PlatesTest, InsetPlatesKeyOnCornerAndColour)
{
    mivodaw::test::Canvas c (200, 200);
    theme::drawInsetPlate (c.g, theme::base5, { 10.0f, 10.0f, 80.0f, 24.0f }, 7.0f, 1.0f);
    theme::drawInsetPlate (c.g, theme::base5, { 10.0f, 60.0f, 80.0f, 24.0f }, 7.0f, 1.0f);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    theme::drawInsetPlate (c.g, theme::base5, { 10.0f, 10.0f, 80.0f, 24.0f }, 3.0f, 1.0f);
    theme::drawInsetPlate (c.g, theme::accent, { 10.0f, 10.0f, 80.0f, 24.0f }, 7.0f, 1.0f);
    EXPECT_EQ (theme::sheetStoreCount(), 3);
}

TEST_F (PlatesTest, ARebakeAfterAClearGivesTheSamePicture)
{
    mivodaw::test::Canvas a (120, 90), b (120, 90);
    theme::drawPanelSurface (a.g, theme::base4, { 10.0f, 10.0f, 100.0f, 70.0f }, 10.0f);
    theme::drawFacePlate (a.g, true, { 20.0f, 20.0f, 60.0f, 40.0f }, 6.0f, 1.0f);
    // Forces both plates to be baked anew for the second canvas; without it the comparison would
    // show the same sprites twice.
    theme::sheetStoreClearForTesting();
    theme::drawPanelSurface (b.g, theme::base4, { 10.0f, 10.0f, 100.0f, 70.0f }, 10.0f);
    theme::drawFacePlate (b.g, true, { 20.0f, 20.0f, 60.0f, 40.0f }, 6.0f, 1.0f);
    EXPECT_TRUE (mivodaw::test::samePixels (a.image, b.image));
    // Keeps two empty pictures from passing as equal. The panel covers 100 x 70 = 7000 pixels,
    // less its rounded corners.
    EXPECT_GT (mivodaw::test::countOpaque (a.image, { 10, 10, 100, 70 }, 250), 6000);
}

TEST_F (PlatesTest, TheBrushedTileIsSharedAndSeeded)
{
    const auto& t = theme::brushedTile();
    // The same address twice means the tile is made once and then shared.
    EXPECT_EQ (&t, &theme::brushedTile());
    EXPECT_EQ (t.getWidth(), 96);
    EXPECT_EQ (t.getHeight(), 96);
    // Whole rows: every pixel of a row is the same.
    int tinted = 0;
    for (int y = 0; y < 96; ++y)
    {
        const auto first = t.getPixelAt (0, y);
        EXPECT_EQ (t.getPixelAt (95, y), first);
        tinted += first.getAlpha() > 0 ? 1 : 0;
    }
    // About 70 % of the rows carry a light or dark stroke.
    EXPECT_GT (tinted, 50);
    // 0.7 x 96 is about 67 rows, and the limits leave a wide band around that.
    EXPECT_LT (tinted, 85);
}
