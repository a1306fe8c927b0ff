/*
 * Pins down the room backdrop cache, the frosted picture behind overlays, and the two frame
 * painters. The cache tests draw areas of chosen sizes and then read the cache's order, image
 * count and byte total. The frost and blur tests build a reference with JUCE's own renderer or
 * convolution kernel and bound the largest channel difference. The frame tests paint into small
 * canvases and probe single pixels or regions.
 */
#include "ThemeTestSupport.h"
#include "theme/Backdrops.h"
#include "theme/SheetStore.h"

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;

namespace
{
struct BackdropsTest : ::testing::Test
{
    // The cache is shared by the whole process, and the tests expect exact totals such as one
    // image, so each starts from an empty cache. Clearing again afterwards keeps the large images
    // from staying in memory for later tests.
    void SetUp() override { theme::backdropCacheClearForTesting(); }
    void TearDown() override { theme::backdropCacheClearForTesting(); }
};

// The target is only 4 x 4 pixels, yet the cached image has the full size of the area, as the byte
// totals below show. Large entries can thus be made without a large canvas.
void paintBackdrop (int w, int h)
{
    juce::Image img (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (img);
    theme::drawRoomBackdrop (g, { 0, 0, w, h });
}
} // namespace

// An area one pixel wide or high must leave both the canvas and the cache untouched. The 10 x 10
// call then shows that the same canvas does take a backdrop, covering all 100 pixels.
TEST_F (BackdropsTest, OnePixelAreasDrawNothing)
{
    Canvas c (10, 10);
    theme::drawRoomBackdrop (c.g, { 0, 0, 1, 10 });
    theme::drawRoomBackdrop (c.g, { 0, 0, 10, 1 });
    EXPECT_EQ (theme::backdropCacheInfo().images, 0);
    EXPECT_EQ (countOpaque (c.image, c.image.getBounds()), 0);
    theme::drawRoomBackdrop (c.g, { 0, 0, 10, 10 });
    EXPECT_EQ (theme::backdropCacheInfo().images, 1);
    EXPECT_EQ (countOpaque (c.image, c.image.getBounds(), 254), 100);
}

// With four bytes a pixel, a and b take 23,040,000 + 23,049,600 = 46,089,600 bytes, which fits the
// budget of 67,108,864. Adding c's 23,059,200 would make 69,148,800, so one image has to go, and
// it is a, the oldest, although it was used last.
TEST_F (BackdropsTest, EvictionIsFirstInFirstOut)
{
    // Three 2400 x 2400 backdrops (about 22 MiB each) do not fit in 64 MiB.
    const auto a = theme::backdropKey (2400, 2400, 1.0f), b = theme::backdropKey (2401, 2400, 1.0f),
               c = theme::backdropKey (2402, 2400, 1.0f);
    paintBackdrop (2400, 2400);
    paintBackdrop (2401, 2400);
    // The order lists the oldest entry first.
    EXPECT_EQ (theme::backdropCacheInfo().order, (std::vector<std::int64_t> { a, b }));
    paintBackdrop (2400, 2400); // a hit does not move a to the back
    paintBackdrop (2402, 2400);
    const auto info = theme::backdropCacheInfo();
    EXPECT_EQ (info.order, (std::vector<std::int64_t> { b, c }));
    EXPECT_EQ (info.images, 2);
    EXPECT_EQ (info.bytes, (2401LL + 2402LL) * 2400LL * 4LL);
}

// 4200 x 4100 x 4 is 68,880,000 bytes, more than the whole budget. Eviction empties the cache of
// older entries but must still accept the new one, so the byte total may exceed the budget while a
// single image is held.
TEST_F (BackdropsTest, ABackdropLargerThanTheBudgetStillGoesIn)
{
    paintBackdrop (100, 100);
    paintBackdrop (4200, 4100); // 68.9 MB alone
    const auto info = theme::backdropCacheInfo();
    EXPECT_EQ (info.images, 1);
    EXPECT_EQ (info.order, (std::vector<std::int64_t> { theme::backdropKey (4200, 4100, 1.0f) }));
    EXPECT_GT (info.bytes, 67108864LL);
}

// Two 20 x 20 areas at different origins share one image, while the same size on a canvas of scale
// 2 needs its own. The last check reads the seven key bits starting at bit 50, where a scale of
// 0.5 is held as 16.
TEST_F (BackdropsTest, KeysHoldSizeAndScaleButNoPosition)
{
    Canvas c (50, 50);
    theme::drawRoomBackdrop (c.g, { 0, 0, 20, 20 });
    theme::drawRoomBackdrop (c.g, { 10, 10, 20, 20 });
    EXPECT_EQ (theme::backdropCacheInfo().images, 1);
    Canvas twice (50, 50, 2.0f);
    theme::drawRoomBackdrop (twice.g, { 0, 0, 20, 20 });
    EXPECT_EQ (theme::backdropCacheInfo().images, 2);
    EXPECT_EQ (theme::backdropKey (20, 20, 0.5f) & (127LL << 50), 16LL << 50);
}

// Without a snapshot, or with a width of 7, the call leaves the frost invalid. Once both are
// usable, the frost takes the requested 120 x 80 size, not the snapshot's 10 x 10.
TEST (Frost, NeedsASnapshotAndAUsableSize)
{
    theme::FrostImages images;
    theme::frostBackdrop (images, 100, 100);
    EXPECT_FALSE (images.frost.isValid());

    images.snapshot = juce::Image (juce::Image::ARGB, 10, 10, true);
    images.snapshot.clear (images.snapshot.getBounds(), juce::Colours::orange);
    theme::frostBackdrop (images, 7, 100);
    EXPECT_FALSE (images.frost.isValid());
    theme::frostBackdrop (images, 120, 80);
    ASSERT_TRUE (images.frost.isValid());
    EXPECT_EQ (images.frost.getWidth(), 120);
    // Darkened and vignetted: the corner is darker than the centre, both darker than the snapshot.
    const auto centre = images.frost.getPixelAt (60, 40), corner = images.frost.getPixelAt (1, 78);
    // The probes are the exact centre and a spot by the bottom left corner. The top left also
    // receives the white sheen, which works against the vignette's darkening there.
    EXPECT_LT (centre.getBrightness(), juce::Colours::orange.getBrightness());
    EXPECT_LT (corner.getBrightness(), centre.getBrightness());
}

TEST (Frames, SunkenFrameSkipsClipsInsideItsInnerArea)
{
    Canvas inside (200, 200), whole (200, 200);
    // The clip spans 40 to 140 on both axes, 20 units or more inside the frame's edges at 20 and
    // 180, so there is nothing of the frame to paint in it. The unclipped canvas then proves that
    // the top and left edges are drawn.
    inside.g.reduceClipRegion (40, 40, 100, 100);
    theme::drawSunkenFrame (inside.g, { 20, 20, 160, 160 });
    EXPECT_EQ (countOpaque (inside.image, inside.image.getBounds()), 0);
    theme::drawSunkenFrame (whole.g, { 20, 20, 160, 160 });
    EXPECT_GT (whole.at (100, 21).getAlpha(), 60);
    EXPECT_GT (whole.at (21, 100).getAlpha(), 40);
}

TEST (Frames, BezelLedFollowsTheAgentRunningFlag)
{
    // A local struct is enough here because the painter needs nothing from the window but this
    // flag.
    struct Window
    {
        bool agentRunning = false;
    } window;
    Canvas idle (200, 120), running (200, 120);
    theme::drawBezelFrame (window, idle.g, { 20, 20, 160, 80 });
    window.agentRunning = true;
    theme::drawBezelFrame (window, running.g, { 20, 20, 160, 80 });
    // Only the LED at (100, 17.2) differs.
    EXPECT_TRUE (mivodaw::test::samePixels (idle.image.getClippedImage ({ 0, 30, 200, 90 }),
                                            running.image.getClippedImage ({ 0, 30, 200, 90 })));
    // The LED sits above the frame's top edge at y 20, outside the rows from 30 down that were
    // just found equal.
    EXPECT_GT (running.at (100, 17).getBrightness(), idle.at (100, 17).getBrightness() + 0.2f);
}

namespace
{
// The frost as the framework's renderer lays it, step by step: the picture
// stretched, then each wash over it.
juce::Image frostLaidStepByStep (const juce::Image& snapshot, int width, int height)
{
    // The software image type keeps the reference on JUCE's software renderer on any platform.
    // Each wash blends over the result of those before it, so the order of the steps is part of
    // the expected look.
    juce::Image frost (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (frost);
    const auto B = frost.getBounds().toFloat();
    const float W = (float) width, H = (float) height;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (snapshot, B, juce::RectanglePlacement::stretchToFit, false);
    g.setColour (juce::Colour (0xff0a0f1au).withAlpha (0.42f));
    g.fillRect (B);
    g.setColour (juce::Colours::white.withAlpha (0.055f));
    g.fillRect (B);
    g.setTiledImageFill (theme::grainTile(), 0, 0, 1.0f);
    g.fillRect (B);
    // The sheen runs from a tenth white at the top left to nothing at (0.55 W, 0.75 H), and stays
    // clear beyond that.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.55f * W, 0.75f * H, false));
    g.fillRect (B);
    // The radius reaches from the centre to a corner, and the added stop keeps the first 62
    // percent clear. At 1440 x 900 the radius is about 849, so darkening starts about 526 pixels
    // out and reaches 0.38 in the corners.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 0.5f * W, 0.5f * H, juce::Colours::black.withAlpha (0.38f),
                                   0.0f, 0.0f, true);
    vignette.addColour (0.62, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (B);
    return frost;
}
} // namespace

// The frost laid in one pass over a picture stretched row by row looks as the
// renderer's steps do: every channel of every pixel within a few levels.
TEST (Frost, LaidInOnePassItLooksAsLaidStepByStep)
{
    struct Case
    {
        int sw, sh, w, h;
    };
    // The cases cover a whole enlargement factor of 6, factors that are not whole (204 to 1220), a
    // very small picture, and a single pixel that has no neighbour to blend with.
    for (const auto& c : { Case { 240, 150, 1440, 900 }, Case { 204, 120, 1220, 720 }, Case { 17, 9, 100, 56 }, Case { 1, 1, 30, 30 } })
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        theme::FrostImages images;
        images.snapshot = juce::Image (juce::Image::ARGB, c.sw, c.sh, true);
        // The fixed seed gives the same picture in every run, so a failure can be repeated.
        juce::Random rng (11);
        {
            juce::Graphics g (images.snapshot);
            g.fillAll (juce::Colour (0xff20242e));
            for (int i = 0; i < 40; ++i)
            {
                g.setColour (juce::Colour (rng.nextInt()).withAlpha (1.0f));
                g.fillRect (rng.nextInt (std::max (1, c.sw)), rng.nextInt (std::max (1, c.sh)), 1 + rng.nextInt (30), 1 + rng.nextInt (20));
            }
        }
        theme::frostBackdrop (images, c.w, c.h);
        const auto reference = frostLaidStepByStep (images.snapshot, c.w, c.h);
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                const auto a = images.frost.getPixelAt (x, y), b = reference.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            }
        // The reference rounds to whole levels after each step, so exact equality is not asked
        // for.
        EXPECT_LE (worst, 4);
    }
}

// The overlays' blur is the 7 x 7 Gaussian read from the unblurred picture:
// against the framework's kernel applied from a copy, over both pixel
// formats, with the edges counting as empty.
TEST (Frost, TheBlurIsTheSevenBySevenGaussianOfTheUnblurredPicture)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        juce::Image picture (format, 37, 23, true, juce::SoftwareImageType());
        juce::Random random (67);
        // ARGB pixels get random alpha, zero included, while RGB has no alpha to vary.
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha (format == juce::Image::ARGB ? (juce::uint8) random.nextInt (256) : (juce::uint8) 255));
        // Copying a juce::Image object shares its pixels, so createCopy is needed to keep the
        // source apart from the result. Otherwise blurred pixels would feed into their neighbours.
        const auto source = picture.createCopy();
        auto expected = picture.createCopy();
        juce::ImageConvolutionKernel kernel (7);
        kernel.createGaussianBlur (2.6f);
        kernel.applyToImage (expected, source, expected.getBounds());

        theme::blurSeven (picture, 2.6f);
        int worst = 0;
        const juce::Image::BitmapData got (picture, juce::Image::BitmapData::readOnly), want (expected, juce::Image::BitmapData::readOnly);
        // Compares the stored bytes themselves, so ARGB is checked in premultiplied form. The
        // inner loop stops at width times stride, which leaves out any padding at the end of a
        // row.
        for (int y = 0; y < got.height; ++y)
            for (int i = 0; i < got.width * got.pixelStride; ++i)
                worst = std::max (worst, std::abs ((int) got.getLinePointer (y)[i] - (int) want.getLinePointer (y)[i]));
        EXPECT_LE (worst, 1) << (format == juce::Image::ARGB ? "ARGB" : "RGB");
    }
}

// A frost an overlay still shows is never painted over by the next one.
TEST (Frost, AFrostStillShownIsLeftAsItIs)
{
    theme::FrostImages images;
    images.snapshot = juce::Image (juce::Image::ARGB, 10, 10, true);
    images.snapshot.clear (images.snapshot.getBounds(), juce::Colours::orange);
    theme::frostBackdrop (images, 120, 80);
    // This shares pixels with images.frost, as an overlay holding the picture would. The second
    // call asks for the same size, so reusing the old image in place would turn `shown` blue as
    // well.
    const auto shown = images.frost;
    const auto before = shown.getPixelAt (60, 40);
    images.snapshot.clear (images.snapshot.getBounds(), juce::Colours::blue);
    theme::frostBackdrop (images, 120, 80);
    EXPECT_EQ (shown.getPixelAt (60, 40), before);
    EXPECT_NE (images.frost.getPixelAt (60, 40), before);
}
