// The glass finish, the jack glyph and the stereo image: pictures measured
// by pixels, and the sprite store's bookkeeping of the glass.
#include "ThemeTestSupport.h"
#include "theme/Glass.h"
#include "theme/Goniometer.h"
#include "theme/PortGlyph.h"
#include "theme/SheetStore.h"
#include "Support/InkBox.h"
#include <cmath>
#include <vector>

using namespace mivodaw;
using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

using mivodaw::test::inkBox;

TEST (PortGlyph, TheLeadLeavesAlongItsDirectionAndADimmedGlyphIsFainter)
{
    struct Case
    {
        const char* what;
        juce::Point<float> direction;
        juce::Rectangle<int> inside; // where the lead's tip must reach
    };
    // The lead is 28.6 px long and starts from (50, 50), so its tip is near 78.6 to the right or
    // downwards and near 21.4 to the left. The vector (0, 40) must land where (0, 1) does: its
    // length is not used.
    const Case cases[] {
        { "down", { 0.0f, 1.0f }, { 44, 66, 12, 10 } },
        { "left", { -1.0f, 0.0f }, { 16, 44, 10, 12 } },
        { "right", { 1.0f, 0.0f }, { 74, 44, 10, 12 } },
        { "a long vector points the same way", { 0.0f, 40.0f }, { 44, 66, 12, 10 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Canvas canvas (100, 100);
        theme::drawPortGlyph (canvas.g, juce::Colour (0xff3ddc97), false, false, { 50.0f, 50.0f }, c.direction);
        EXPECT_GT (countOpaque (canvas.image, c.inside, 100), 0);
        // The socket (7.4 px nut) sits on the point; the lead runs 28.6 px one way only.
        const auto box = inkBox (canvas.image);
        EXPECT_TRUE (box.expanded (1).contains (juce::Rectangle<int> (43, 43, 14, 14)));
        // The lead lengthens the box along one axis only. A slanted lead would add about 20 px to
        // both sides and fail.
        EXPECT_LT (std::min (box.getWidth(), box.getHeight()), 20);
    }

    // The plain and dimmed glyphs are drawn on black, so that a lower opacity shows up as lower
    // brightness. The housing is measured by alpha, so its two canvases stay transparent.
    Canvas plain (100, 100, 1.0f, juce::Colours::black), dimmed (100, 100, 1.0f, juce::Colours::black), housed (100, 100);
    theme::drawPortGlyph (plain.g, juce::Colour (0xff7c9bff), false, false, { 50.0f, 50.0f }, { 0.0f, 1.0f });
    theme::drawPortGlyph (dimmed.g, juce::Colour (0xff7c9bff), true, false, { 50.0f, 50.0f }, { 0.0f, 1.0f });
    theme::drawPortGlyph (housed.g, juce::Colour (0xff7c9bff), false, true, { 50.0f, 50.0f }, { 0.0f, 1.0f });
    Canvas unhoused (100, 100);
    theme::drawPortGlyph (unhoused.g, juce::Colour (0xff7c9bff), false, false, { 50.0f, 50.0f }, { 0.0f, 1.0f });
    auto light = [] (const juce::Image& image) {
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum;
    };
    // A ratio of the summed brightness does not depend on how many pixels the glyph covers, as
    // both glyphs have the same shape.
    const double ratio = light (dimmed.image) / light (plain.image);
    EXPECT_GT (ratio, 0.45);
    EXPECT_LT (ratio, 0.8);
    EXPECT_GT (countOpaque (housed.image, { 0, 0, 100, 100 }, 60), countOpaque (unhoused.image, { 0, 0, 100, 100 }, 60))
        << "the housing box shows behind the plug";
}

TEST (Goniometer, MonoRunsUpOppositePolarityRunsAcrossAndTheBarShowsTheCorrelation)
{
    constexpr int n = 256;
    std::vector<float> sine (n), inverted (n), zero (n, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        sine[(size_t) i] = 0.5f * std::sin (0.07f * (float) i);
        inverted[(size_t) i] = -sine[(size_t) i];
    }
    EXPECT_NEAR (theme::stereoCorrelation (sine.data(), sine.data(), n), 1.0, 1e-9);
    EXPECT_NEAR (theme::stereoCorrelation (sine.data(), inverted.data(), n), -1.0, 1e-9);
    EXPECT_EQ (theme::stereoCorrelation (zero.data(), zero.data(), n), 0.0);
    EXPECT_EQ (theme::stereoCorrelation (sine.data(), zero.data(), n), 0.0) << "one channel silent";
    // A null channel or a count of 0 must give 0 without reading any samples.
    EXPECT_EQ (theme::stereoCorrelation (nullptr, sine.data(), n), 0.0);
    EXPECT_EQ (theme::stereoCorrelation (sine.data(), sine.data(), 0), 0.0);

    const juce::Colour colour (0xff3ddc97);
    const juce::Rectangle<float> area (0.0f, 0.0f, 120.0f, 110.0f); // image 100 high, bar below
    // The image is returned by handle and outlives the canvas, as juce::Image shares its pixels by
    // reference count.
    auto picture = [&] (const float* l, const float* r, int count) {
        Canvas c (120, 110, 1.0f, juce::Colours::black);
        theme::drawGoniometer (c.g, colour, l, r, count, area);
        return c.image;
    };
    // The trace: where the picture differs from the bare graticule above the bar.
    const auto bare = picture (nullptr, nullptr, 0);
    auto traceBox = [&bare] (const juce::Image& image) {
        // The start values lie outside the picture, so the first differing pixel replaces all
        // four, and x1 still at -1 means there was none. The scan stops at row 100 because the bar
        // below also changes with the signal. Both edges are inclusive, hence the + 1 in the size.
        int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x)
                if (std::abs (image.getPixelAt (x, y).getBrightness() - bare.getPixelAt (x, y).getBrightness()) > 0.06f)
                {
                    x0 = std::min (x0, x), x1 = std::max (x1, x), y0 = std::min (y0, y), y1 = std::max (y1, y);
                }
        return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    };
    const auto mono = picture (sine.data(), sine.data(), n);
    const auto opposite = picture (sine.data(), inverted.data(), n);
    const auto monoTrace = traceBox (mono), oppositeTrace = traceBox (opposite);
    // Equal channels move the trace along the vertical only and opposite ones along the horizontal
    // only, so each box must be thin one way and long the other.
    EXPECT_LT (monoTrace.getWidth(), 12) << "a mono signal runs straight up";
    EXPECT_GT (monoTrace.getHeight(), 60);
    EXPECT_LT (oppositeTrace.getHeight(), 12) << "opposite polarity runs sideways";
    EXPECT_GT (oppositeTrace.getWidth(), 60);
    // Eight samples of the same sine leave the picture as bare as no signal at all.
    EXPECT_TRUE (traceBox (picture (sine.data(), sine.data(), 8)).isEmpty()) << "fewer than 9 samples: no trace";

    // The bar: right of the centre in the colour for +1, left in pink for -1, none for silence.
    const int barY = 110 - 6 + 2, mid = 60;
    EXPECT_GT (mono.getPixelAt (mid + 30, barY).getGreen(), 150);
    EXPECT_LT (mono.getPixelAt (mid - 30, barY).getGreen(), 60);
    const auto left = opposite.getPixelAt (mid - 30, barY);
    EXPECT_GT (left.getRed(), 180);
    EXPECT_LT (opposite.getPixelAt (mid + 30, barY).getRed(), 60);
    // Silence has correlation 0, so both halves must stay dark.
    const auto silent = picture (zero.data(), zero.data(), n);
    EXPECT_LT (silent.getPixelAt (mid + 30, barY).getBrightness(), 0.2f);
    EXPECT_LT (silent.getPixelAt (mid - 30, barY).getBrightness(), 0.2f);
}

// drawGlassOverlay paints directly and drawGlassSprite goes through the store; at the same size,
// corner and scale the two must agree pixel for pixel.
TEST (Glass, TheSpriteIsTheOverlayKeptPerSizeAndScale)
{
    theme::sheetStoreClearForTesting();
    Canvas overlay (60, 30), sprite (60, 30);
    theme::drawGlassOverlay (overlay.g, 0.0f, 0.0f, 60.0f, 30.0f, 4.0f);
    theme::drawGlassSprite (sprite.g, 0.0f, 0.0f, 60.0f, 30.0f, 4.0f);
    EXPECT_TRUE (samePixels (overlay.image, sprite.image));
    EXPECT_GT (countOpaque (sprite.image, { 0, 0, 60, 30 }), 0);

    // Taken after the first sprite was baked, so a repeat with equal arguments must leave it
    // unchanged. The canvas is a new one, which shows that the sprite is not tied to its target.
    const auto misses = theme::sheetStoreMisses();
    Canvas again (60, 30);
    theme::drawGlassSprite (again.g, 0.0f, 0.0f, 60.0f, 30.0f, 4.0f);
    EXPECT_EQ (theme::sheetStoreMisses(), misses) << "kept";
    Canvas sharp (60, 30, 2.0f);
    theme::drawGlassSprite (sharp.g, 0.0f, 0.0f, 60.0f, 30.0f, 4.0f);
    Canvas rounder (60, 30);
    theme::drawGlassSprite (rounder.g, 0.0f, 0.0f, 60.0f, 30.0f, 8.0f);
    // Both calls repeat the 60 x 30 size, so the two misses come from scale 2 and corner 8 alone.
    EXPECT_EQ (theme::sheetStoreMisses(), misses + 2) << "a new scale, a new corner";

    Canvas none (10, 10);
    // Widths and heights under 2 draw nothing: here 1.9 is too narrow, and in the next call 1.0 is
    // too low.
    theme::drawGlassSprite (none.g, 0.0f, 0.0f, 1.9f, 10.0f, 1.0f);
    theme::drawGlassSprite (none.g, 0.0f, 0.0f, 10.0f, 1.0f, 1.0f);
    EXPECT_EQ (countOpaque (none.image, { 0, 0, 10, 10 }), 0);
    // The direct painter has to cope with a negative width by itself and leave the canvas empty.
    theme::drawGlassOverlay (none.g, 0.0f, 0.0f, -5.0f, 10.0f, 1.0f);
    EXPECT_EQ (countOpaque (none.image, { 0, 0, 10, 10 }), 0);
}

TEST (Goniometer, TheGrainTileIsSeededByItsColour)
{
    const auto& a = theme::grainTile (juce::Colour (0xff3ddc97));
    const auto& b = theme::grainTile (juce::Colour (0xff7c9bff));
    // The first colour is asked for again after the second tile was made, so this also shows that
    // a new colour does not replace or move an earlier tile. The references a and b are used
    // together below and need that.
    EXPECT_EQ (&a, &theme::grainTile (juce::Colour (0xff3ddc97))) << "made once";
    ASSERT_EQ (a.getWidth(), 64);
    ASSERT_EQ (a.getHeight(), 64);
    double sum = 0.0;
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            sum += a.getPixelAt (x, y).getFloatAlpha();
            differing += a.getPixelAt (x, y).getAlpha() != b.getPixelAt (x, y).getAlpha() ? 1 : 0;
        }
    // The mean of r squared for r spread evenly over 0 to 1 is 1/3; 4096 is 64 x 64, the number of
    // pixels.
    EXPECT_NEAR (sum / 4096.0, 1.0 / 3.0, 0.03) << "alpha r squared, r uniform";
    // With one seed for both colours the alphas would agree everywhere and the count would be 0.
    // Different seeds leave few chance matches among the 4096 pixels.
    EXPECT_GT (differing, 3000);
}
