/*
 * Checks the numbers and the pixels that the theme's painting helpers produce. Where a helper
 * returns a value, as the seven-segment metrics and the glow gradient do, its fields are compared
 * with figures worked out by hand. The others draw on small canvases, where the alpha of chosen
 * pixels or areas tells where ink landed. Canvases are local to their test, so no drawing carries
 * over to the next.
 */
#include "ThemeTestSupport.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;

TEST (SevenSegment, FitsLongRunsIntoTheBox)
{
    const auto m = theme::sevenSegmentMetrics ("12.5", { 0, 0, 40, 20 });
    // At height 20 a digit is 10.4 wide, its gap 3.536 and the dot 3.105. Three digits with a gap
    // each, the dot and half a gap more make 46.681, wider than the box, so everything shrinks by
    // about 0.857 and the run starts at the left edge.
    const float f = 40.0f / 46.681f;
    EXPECT_NEAR (m.thickness, 2.3f * f, 1e-3);
    EXPECT_NEAR (m.digitWidth, 10.4f * f, 1e-3);
    EXPECT_NEAR (m.gap, 3.536f * f, 1e-3);
    EXPECT_NEAR (m.dot, 3.105f * f, 1e-3);
    EXPECT_FLOAT_EQ (m.length, 40.0f);
    EXPECT_FLOAT_EQ (m.startX, 0.0f);
}

TEST (SevenSegment, ShortRunsAreRightAlignedWithFixedThinSegments)
{
    const auto m = theme::sevenSegmentMetrics ("7", { 10, 0, 100, 13.9f });
    EXPECT_FLOAT_EQ (m.thickness, 1.6f);
    EXPECT_FLOAT_EQ (m.dot, 2.16f);
    EXPECT_NEAR (m.startX, 110.0f - m.length, 1e-4);
    // A lone digit still counts the gap after it: 0.52 of the height, times 1.34 for digit and
    // gap, is about 9.69, so the run starts near 100.31.
    EXPECT_NEAR (m.length, 0.52f * 13.9f * 1.34f, 1e-3);
    // Letters advance nothing; the thickness never drops below 1.1 when squeezed.
    EXPECT_FLOAT_EQ (theme::sevenSegmentMetrics ("BPM", { 0, 0, 50, 20 }).length, 0.0f);
    // Eight digits at height 20 need about 111.5, so fitting them into 10 would scale the 2.3
    // thickness to about 0.2 without the floor.
    EXPECT_FLOAT_EQ (theme::sevenSegmentMetrics ("88888888", { 0, 0, 10, 20 }).thickness, 1.1f);
}

TEST (SevenSegment, DrawsLitAndDimSegments)
{
    Canvas letters (60, 30);
    theme::drawSevenSegment (letters.g, "abc", juce::Colours::red, { 0, 0, 60, 30 });
    EXPECT_EQ (countOpaque (letters.image, letters.image.getBounds()), 0);

    // A minus sign in a 10 x 20 box (wide enough): only the middle bar is lit.
    Canvas minus (40, 40);
    const juce::Rectangle<float> box (0, 0, 40, 40);
    theme::drawSevenSegment (minus.g, "-", juce::Colours::red, box);
    const auto m = theme::sevenSegmentMetrics ("-", box);
    const int cx = juce::roundToInt (m.startX + m.digitWidth / 2.0f);
    EXPECT_GT (minus.at (cx, 20).getAlpha(), 200);          // g
    EXPECT_LT (minus.at (cx, 2).getAlpha(), 40);            // a, dim
    // Unlit segments leave a faint trace, so the dim bar needs a lower bound too.
    EXPECT_GT (minus.at (cx, 2).getAlpha(), 0);
    // Right-aligned: nothing at the left of the box.
    EXPECT_EQ (countOpaque (minus.image, { 0, 0, 10, 40 }), 0);
}

TEST (Painters, SparkleSizeComesFromTheWidthOnly)
{
    Canvas c (30, 30);
    theme::fillSparkle (c.g, juce::Colours::white, { 5, 5, 10, 20 });
    // A star 10 across centred at (10, 15): its tips touch x 5..15 and y 10..20.
    EXPECT_GT (c.at (10, 15).getAlpha(), 250);
    // Sized by the box's height of 20, the star would span y 5 to 25 and reach into both bands.
    EXPECT_EQ (countOpaque (c.image, { 0, 0, 30, 9 }), 0);
    EXPECT_EQ (countOpaque (c.image, { 0, 21, 30, 9 }), 0);
    EXPECT_GT (c.at (10, 11).getAlpha(), 100);
    EXPECT_GT (c.at (6, 15).getAlpha(), 100);
}

TEST (Painters, IdleButtonBaseHasNoGlowRings)
{
    Canvas idle (60, 40), hover (60, 40);
    const juce::Rectangle<float> r (10, 10, 40, 20);
    theme::drawButtonBase (idle.g, false, false, r, 7.0f);
    theme::drawButtonBase (hover.g, true, false, r, 7.0f);
    const juce::Rectangle<int> outside (0, 7, 60, 3); // the rows just above the face
    EXPECT_EQ (countOpaque (idle.image, outside), 0);
    EXPECT_GT (countOpaque (hover.image, outside), 0);
}

TEST (Painters, ImageScaledDrawsUnscaledNearScaleOne)
{
    juce::Image img (juce::Image::ARGB, 3, 3, true);
    // With a single lit pixel, any resampling or shift would break the exact match with
    // drawImageAt.
    img.setPixelAt (1, 1, juce::Colours::lime);
    Canvas a (10, 10), b (10, 10), c (10, 10);
    theme::drawImageScaled (a.g, img, 4, 4, 1.0004f);
    b.g.drawImageAt (img, 4, 4);
    EXPECT_TRUE (mivodaw::test::samePixels (a.image, b.image));
    theme::drawImageScaled (c.g, juce::Image(), 0, 0, 1.0f);
    EXPECT_EQ (countOpaque (c.image, c.image.getBounds()), 0);

    // A sprite baked at scale 2 lands at its logical size.
    juce::Image doubled (juce::Image::ARGB, 8, 8, false);
    doubled.clear (doubled.getBounds(), juce::Colours::white);
    Canvas d (20, 20);
    theme::drawImageScaled (d.g, doubled, 2, 2, 2.0f);
    EXPECT_EQ (countOpaque (d.image, d.image.getBounds(), 128), 16);
}

TEST (Painters, GlowGradientRunsFromAccentToViolet)
{
    const auto grad = theme::glowGradient ({ 5.0f, 7.0f }, 100.0f, 0.5f);
    EXPECT_FALSE (grad.isRadial);
    // getColour takes the index of a colour stop, not a position along the gradient.
    EXPECT_EQ (grad.getColour (0), theme::accent.withMultipliedAlpha (0.5f));
    EXPECT_EQ (grad.getColour (1), theme::violet.withMultipliedAlpha (0.5f));
    EXPECT_FLOAT_EQ (grad.point2.x, 105.0f);
    EXPECT_FLOAT_EQ (grad.point2.y, 7.0f);
}

TEST (Painters, PanelShadowIsSkippedWhereTheClipDoesNotReach)
{
    Canvas c (100, 100);
    // The clip, 30 to 70 both ways, lies wholly inside the panel's 20 to 80, where no shadow
    // falls.
    c.g.reduceClipRegion (30, 30, 40, 40);
    theme::drawPanelShadow (c.g, { 20, 20, 60, 60 });
    EXPECT_EQ (countOpaque (c.image, c.image.getBounds()), 0);
    Canvas d (100, 100);
    theme::drawPanelShadow (d.g, { 20, 20, 60, 60 });
    EXPECT_GT (d.at (50, 18).getAlpha(), 50);
    EXPECT_GT (d.at (18, 50).getAlpha(), 30);
    EXPECT_EQ (d.at (50, 50).getAlpha(), 0);
}

TEST (Painters, TagChipsTakeTheRowsRightEndAndSkipWhenTheTextDoesNotFit)
{
    const auto font = theme::uiFontBold (9.0f);
    const float w = font.getStringWidthFloat ("PAD");
    struct Case
    {
        float rowWidth;
        bool drawn;
        float left; // the row's width afterwards
    };
    // The chip takes the text plus 14. At w + 15.5 that leaves 1.5, all of it used as the gap, so
    // the row ends at 0; at 200 the full gap of 4 is taken.
    const Case cases[] = {
        { w + 15.0f, false, w + 15.0f },          // not less than text + 15: nothing
        { w + 15.5f, true, w + 15.5f - (w + 14.0f) - 1.5f }, // the gap is what is left, up to 4
        { 200.0f, true, 200.0f - (w + 14.0f) - 4.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rowWidth);
        mivodaw::test::Canvas canvas (240, 30);
        juce::Rectangle<float> row (10.0f, 0.0f, c.rowWidth, 30.0f);
        theme::drawTagChip (canvas.g, row, "PAD", juce::Colours::red, font);
        // The painter shortens the caller's row from the right and keeps its left edge, so the row
        // afterwards is the space still free.
        EXPECT_NEAR (row.getWidth(), c.left, 0.01f);
        EXPECT_FLOAT_EQ (row.getX(), 10.0f);
        const int right = (int) (10.0f + c.rowWidth) - 3;
        EXPECT_EQ (canvas.at (right, 15).getAlpha() > 0, c.drawn);
        EXPECT_EQ (canvas.at (right, 3).getAlpha(), 0); // the body starts 5 below the top
    }
}
