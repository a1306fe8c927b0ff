// Paints the drawing kit's gallery sheet at 1x and 2x into PNGs beside the
// test binary (app/build/gallery.png, gallery@2x.png) for visual review, and
// checks that a second paint bakes nothing.
#include "../theme/ThemeTestSupport.h"
#include "rigs/KitGallery.h"
#include "theme/SheetStore.h"

namespace
{
void writePng (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto file = dir.getChildFile (name);
    const auto tmp = file.getSiblingFile (name + ".tmp");
    {
        juce::FileOutputStream out (tmp);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }
    ASSERT_TRUE (tmp.moveFileTo (file));
}
} // namespace

TEST (Gallery, PaintsEverySectionAndReusesSpritesOnTheSecondPaint)
{
    mainwindow::KitGallery gallery;
    for (float scale : { 1.0f, 2.0f })
    {
        const auto first = gallery.render (scale);
        const int countAfterFirst = theme::sheetStoreCount();
        const auto bytesAfterFirst = theme::sheetStoreBytes();
        const auto second = gallery.render (scale);
        EXPECT_EQ (theme::sheetStoreCount(), countAfterFirst);
        EXPECT_EQ (theme::sheetStoreBytes(), bytesAfterFirst);

        ASSERT_EQ (first.getWidth(), juce::roundToInt (mainwindow::KitGallery::width * scale));
        // The sheet is fully covered by the room backdrop.
        EXPECT_EQ (first.getPixelAt (3, 3).getAlpha(), 255);
        EXPECT_EQ (first.getPixelAt (first.getWidth() - 3, first.getHeight() - 3).getAlpha(), 255);
        writePng (first, scale == 1.0f ? "gallery.png" : "gallery@2x.png");
    }
}
