/*
 * Exercises an image cache shared by the whole process, then the helpers that pick a scale, size a
 * sprite and blit it. A request names a key and a size; the cache hands back a reference to its
 * image and sets `fresh` to tell the caller whether the contents must be painted. The tests
 * compare exact counts and byte totals, four bytes a pixel, so the fixture has to empty the cache
 * around each of them. Both limits, sheets and bytes, are approached from below to show that a
 * miss tests them before it adds.
 */
#include "ThemeTestSupport.h"
#include "TestSupport.h"
#include "theme/SheetStore.h"

namespace
{
// Clearing before a test makes the exact totals hold; clearing after it lets go of sheets that can
// add up to 200 MiB.
struct SheetStoreTest : ::testing::Test
{
    void SetUp() override { theme::sheetStoreClearForTesting(); }
    void TearDown() override { theme::sheetStoreClearForTesting(); }
};
} // namespace

TEST_F (SheetStoreTest, SameKeyAndSizeReturnsTheStoredImage)
{
    bool fresh = false;
    auto& first = theme::sheetStore (42, 10, 6, fresh);
    EXPECT_TRUE (fresh);
    EXPECT_EQ (first.getWidth(), 10);
    EXPECT_EQ (first.getPixelAt (3, 3).getARGB(), 0u);
    first.setPixelAt (1, 1, juce::Colours::red);

    auto& second = theme::sheetStore (42, 10, 6, fresh);
    EXPECT_FALSE (fresh);
    // The address is compared as well as the red pixel: a hit gives back the same object with what
    // was painted on it.
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (second.getPixelAt (1, 1), juce::Colours::red);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    // 10 x 6 pixels at 4 bytes each.
    EXPECT_EQ (theme::sheetStoreBytes(), 240u);
}

TEST_F (SheetStoreTest, AnotherSizeReplacesTheImageAndItsBytes)
{
    bool fresh = false;
    theme::sheetStore (1, 10, 10, fresh);
    theme::sheetStore (2, 4, 5, fresh);
    EXPECT_EQ (theme::sheetStoreBytes(), 400u + 80u);

    auto& resized = theme::sheetStore (1, 3, 7, fresh);
    EXPECT_TRUE (fresh);
    EXPECT_EQ (resized.getWidth(), 3);
    EXPECT_EQ (resized.getHeight(), 7);
    EXPECT_EQ (theme::sheetStoreCount(), 2);
    // Key 1 went from 10 x 10 x 4 = 400 bytes to 3 x 7 x 4 = 84, and key 2 keeps its 4 x 5 x 4 =
    // 80.
    EXPECT_EQ (theme::sheetStoreBytes(), 84u + 80u);
}

TEST_F (SheetStoreTest, SizesBelowOneCountAsOne)
{
    bool fresh = false;
    auto& img = theme::sheetStore (7, 0, -3, fresh);
    EXPECT_EQ (img.getWidth(), 1);
    EXPECT_EQ (img.getHeight(), 1);
    // The clamped size is what a later request is compared with, so 1 x 1 hits the sheet made for
    // 0 x -3.
    theme::sheetStore (7, 1, 1, fresh);
    EXPECT_FALSE (fresh);
}

TEST_F (SheetStoreTest, ClearsWhenAMissFindsMoreThan1024Sheets)
{
    const mivodaw::test::ScopedEnv perf ("MIVODAW_PERF", "");
    bool fresh = false;
    for (int i = 0; i < 1025; ++i)
        theme::sheetStore (1000 + i, 1, 1, fresh);
    // The last miss of the loop found 1024 sheets, which is not more than 1024, so it was added
    // without a clear.
    EXPECT_EQ (theme::sheetStoreCount(), 1025);

    // A hit never clears.
    ::testing::internal::CaptureStdout();
    theme::sheetStore (1000, 1, 1, fresh);
    EXPECT_FALSE (fresh);
    EXPECT_EQ (theme::sheetStoreCount(), 1025);

    // This miss finds 1025 sheets, drops them all and then adds its own, which leaves 2 x 2 x 4 =
    // 16 bytes.
    theme::sheetStore (99, 2, 2, fresh);
    const auto out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE (fresh);
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    EXPECT_EQ (theme::sheetStoreBytes(), 16u);
    // The line reports the state before the clear: 1025 sheets of 4 bytes are 4100 bytes, which
    // print as 0.0 MB.
    EXPECT_EQ (out, "PERF sheetStore CLEAR at 1025 sheets 0.0 MB\n");
}

TEST_F (SheetStoreTest, ClearsSilentlyWithoutThePerfSwitch)
{
    const mivodaw::test::ScopedEnv perf ("MIVODAW_PERF", nullptr);
    bool fresh = false;
    for (int i = 0; i < 1025; ++i)
        theme::sheetStore (i, 1, 1, fresh);
    ::testing::internal::CaptureStdout();
    theme::sheetStore (5000, 1, 1, fresh);
    EXPECT_EQ (::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (theme::sheetStoreCount(), 1);
}

TEST_F (SheetStoreTest, ClearsWhenAMissFindsMoreThan192MiB)
{
    const mivodaw::test::ScopedEnv perf ("MIVODAW_PERF", "1");
    bool fresh = false;
    // Two sheets of 100 MiB: the limit is tested before adding, so the second
    // one still goes in and the third miss clears.
    theme::sheetStore (1, 5120, 5120, fresh);
    theme::sheetStore (2, 5120, 5120, fresh);
    // 209715200 bytes, above the limit of 201326592.
    EXPECT_EQ (theme::sheetStoreBytes(), 2u * 5120u * 5120u * 4u);
    ::testing::internal::CaptureStdout();
    theme::sheetStore (3, 8, 8, fresh);
    const auto out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ (theme::sheetStoreCount(), 1);
    EXPECT_EQ (theme::sheetStoreBytes(), 256u);
    EXPECT_EQ (out, "PERF sheetStore CLEAR at 2 sheets 200.0 MB\n");
}

TEST_F (SheetStoreTest, ExactlyAtTheByteLimitDoesNotClear)
{
    bool fresh = false;
    // 201326592 bytes exactly (3 x 64 MiB) is not over the limit.
    theme::sheetStore (1, 4096, 4096, fresh);
    theme::sheetStore (2, 4096, 4096, fresh);
    theme::sheetStore (3, 4096, 4096, fresh);
    // The total equals the limit here and only a larger one clears, so this sheet becomes the
    // fourth.
    theme::sheetStore (4, 1, 1, fresh);
    EXPECT_EQ (theme::sheetStoreCount(), 4);
}

TEST (SpriteKit, ScaleIsClampedAndSpritesSizedToThePixel)
{
    for (auto [requested, expected] : { std::pair { 0.3f, 0.5f }, std::pair { 6.0f, 4.0f }, std::pair { 2.0f, 2.0f } })
    {
        mivodaw::test::Canvas c (4, 4, requested);
        EXPECT_FLOAT_EQ (theme::displayScale (c.g), expected);
    }
    EXPECT_EQ (theme::spritePixels (1.0f, 15.0f), 15);
    EXPECT_EQ (theme::spritePixels (2.0f, 15.0f), 30);
    // 1.5 x 15 = 22.5 comes out as 23 whole pixels.
    EXPECT_EQ (theme::spritePixels (1.5f, 15.0f), 23);
    // A length of zero still gives one pixel, so a sprite never has an empty side here.
    EXPECT_EQ (theme::spritePixels (1.0f, 0.0f), 1);
    EXPECT_EQ (theme::scaleField (1.0f), 32LL << 50);
    // The field holds the scale times 32, shifted up by 50 bits. Scale 4 would give 128 and is
    // held at 127, the largest value that fits in seven bits.
    EXPECT_EQ (theme::scaleField (4.0f), 127LL << 50);
    EXPECT_EQ (theme::scaleField (0.5f), 16LL << 50);
}

TEST (SpriteKit, BlitDrawsUnscaledNearScaleOneAndNothingForInvalidImages)
{
    juce::Image sprite (juce::Image::ARGB, 4, 4, true);
    sprite.setPixelAt (1, 2, juce::Colours::red);

    mivodaw::test::Canvas a (8, 8), b (8, 8), c (8, 8);
    // A scale this close to 1 has to match a plain drawImageAt pixel for pixel, with no resampling
    // blur.
    theme::blitSprite (a.g, sprite, 2, 3, 1.0004f);
    b.g.drawImageAt (sprite, 2, 3);
    EXPECT_TRUE (mivodaw::test::samePixels (a.image, b.image));
    // Sprite pixel (1, 2) drawn at (2, 3) lands on (3, 5).
    EXPECT_EQ (a.at (3, 5), juce::Colours::red);

    theme::blitSprite (c.g, juce::Image(), 0, 0, 1.0f);
    EXPECT_EQ (mivodaw::test::countOpaque (c.image, c.image.getBounds()), 0);
}
