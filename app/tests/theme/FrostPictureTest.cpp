// The frosted picture overlays sit on, taken of a component: the picture is
// the component's own paint at its full size, blurred (a hard edge turns
// into a ramp) and darkened; a component too small for it leaves the images
// as they were.
#include <gtest/gtest.h>
#include "theme/FrostPicture.h"

namespace
{
// White on the left half, black on the right: one hard edge down the middle.
struct HalfAndHalf : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.fillRect (getLocalBounds().withWidth (getWidth() / 2));
    }
};

TEST (FrostPicture, IsTheComponentsPaintBlurredAndDarkenedAtItsFullSize)
{
    HalfAndHalf c;
    c.setSize (240, 180);
    theme::FrostImages images;
    theme::frostPictureOf (c, images);
    ASSERT_TRUE (images.frost.isValid());
    EXPECT_EQ (images.frost.getBounds(), c.getLocalBounds());
    EXPECT_EQ (images.snapshot.getWidth(), 40) << "taken at one sixth of the size";
    EXPECT_EQ (images.snapshot.getHeight(), 30);

    // The component's picture: the white half still the brighter, both darker than white.
    const int y = 90;
    const auto left = images.frost.getPixelAt (40, y), right = images.frost.getPixelAt (200, y);
    EXPECT_GT (left.getBrightness(), right.getBrightness() + 0.2f);
    EXPECT_LT (left.getBrightness(), juce::Colours::white.getBrightness() - 0.1f);

    // Blurred: the hard edge is a ramp over many pixels, never one big step.
    int largestStep = 0, rampWidth = 0;
    const auto low = right.getBrightness() + 0.05f, high = left.getBrightness() - 0.05f;
    for (int x = 1; x < c.getWidth(); ++x)
    {
        const auto a = images.frost.getPixelAt (x - 1, y), b = images.frost.getPixelAt (x, y);
        largestStep = std::max (largestStep, std::abs ((int) a.getGreen() - (int) b.getGreen()));
        const auto v = b.getBrightness();
        rampWidth += (v > low && v < high) ? 1 : 0;
    }
    EXPECT_LT (largestStep, 40) << "the source steps 255 at its edge";
    EXPECT_GT (rampWidth, 12);
}

TEST (FrostPicture, AComponentOfSevenPixelsOrLessLeavesTheImagesAsTheyWere)
{
    for (const auto size : { juce::Point<int> (7, 100), juce::Point<int> (100, 7), juce::Point<int> (0, 0) })
    {
        HalfAndHalf c;
        c.setSize (size.x, size.y);
        theme::FrostImages images;
        images.snapshot = juce::Image (juce::Image::ARGB, 10, 10, true);
        const auto kept = images.snapshot;
        theme::frostPictureOf (c, images);
        EXPECT_FALSE (images.frost.isValid()) << size.toString();
        EXPECT_EQ (images.snapshot, kept) << size.toString();
    }
}
} // namespace
