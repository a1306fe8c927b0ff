// The attachment tray's chips: how they wrap, how wide a name makes them,
// and the inbox listed newest first with thumbnails decoded off the call.
#include "../theme/ThemeTestSupport.h"
#include "TestSupport.h"
#include "chat/AttachTray.h"
#include "theme/Fonts.h"
#include <gtest/gtest.h>

// Checks the tray from three sides: chips pushed in by hand and laid out by a paint, chip widths
// computed alone, and a refresh of a real folder. The refresh fills the chips at once, while the
// thumbnails arrive later through the message loop, so the last test pumps that loop before it
// reads them.
TEST (AttachTray, ChipsWrapIntoAtMostTwoRows)
{
    AttachTray tray;
    tray.setBounds (0, 0, 300, 72);
    for (int i = 0; i < 4; ++i)
    {
        AttachTray::Chip chip;
        chip.file = juce::File ("/tmp/a.png");
        chip.thumbnail = juce::Image (juce::Image::ARGB, 150, 26, true);
        tray.chips.push_back (chip);
    }
    const float cw = AttachTray::chipWidth (tray.chips[0]);
    // Only one chip may fit a row of 300 px: if two did, the second would sit beside the first at
    // y 2 and the positions below would not hold.
    ASSERT_GT (2.0f * cw + 6.0f, 300.0f);
    mivodaw::test::pictureOf (tray);
    EXPECT_EQ (tray.chips[0].bodyArea.getPosition(), juce::Point<float> (0, 2));
    EXPECT_EQ (tray.chips[1].bodyArea.getPosition(), juce::Point<float> (0, 36));
    EXPECT_TRUE (tray.chips[2].bodyArea.isEmpty());
    EXPECT_TRUE (tray.chips[3].removeArea.isEmpty());
    EXPECT_EQ (tray.chips[1].removeArea, juce::Rectangle<float> (cw - 18.0f, 43.0f, 14.0f, 14.0f));
    EXPECT_EQ (AttachTray::rowsNeeded (tray.chips, 300), 2);
    EXPECT_EQ (AttachTray::rowsNeeded ({ tray.chips[0] }, 300), 1);
    EXPECT_EQ (AttachTray::rowsNeeded ({}, 300), 0);
}

// The full name has 30 characters and the prefix is exactly its first 22, so equal widths show
// that neither the rest nor a cut mark adds to the width.
TEST (AttachTray, NamesAreCutTo22CharactersAndNonImagesHaveASmallLead)
{
    AttachTray::Chip longName, prefix;
    longName.file = juce::File ("/tmp/abcdefghijklmnopqrstuvwxyz.txt");
    prefix.file = juce::File ("/tmp/abcdefghijklmnopqrstuv");
    EXPECT_FLOAT_EQ (AttachTray::chipWidth (longName), AttachTray::chipWidth (prefix));
    const float tw = theme::textWidth (theme::fontOf (10.5f), "abcdefghijklmnopqrstuv");
    EXPECT_FLOAT_EQ (AttachTray::chipWidth (prefix), 8.0f + tw + 30.0f);
}

TEST (AttachTray, RefreshListsTheInboxNewestFirst)
{
    const auto dir = mivodaw::test::makeTempFolder ("attach");
    for (int i = 0; i < 14; ++i)
    {
        auto f = dir.getChildFile ("file" + juce::String (i).paddedLeft ('0', 2) + ".txt");
        f.replaceWithText ("x");
        f.setLastModificationTime (juce::Time (2020, 0, 1, 0, i));
    }
    dir.getChildFile (".hidden").replaceWithText ("x");
    juce::Image png (juce::Image::ARGB, 52, 13, true);
    juce::PNGImageFormat fmt;
    {
        // The stream has to close before the time is set below, as its last flush would otherwise
        // give the file a fresh modification time.
        juce::FileOutputStream out (dir.getChildFile ("shot.PNG"));
        fmt.writeImageToStream (png, out);
    }
    dir.getChildFile ("shot.PNG").setLastModificationTime (juce::Time (2021, 0, 1, 0, 0));

    AttachTray tray;
    tray.refresh (dir);
    EXPECT_FALSE (tray.chips[0].thumbnail.isValid()) << "a refresh never decodes";
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (tray.thumbnailsPending() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    ASSERT_EQ (tray.chips.size(), 12u);
    // 14 text files and the picture make 15, less 12 chips; counting the dot file would give 4.
    EXPECT_EQ (tray.hiddenCount, 3);
    EXPECT_EQ (tray.chips[0].file.getFileName(), "shot.PNG");
    ASSERT_TRUE (tray.chips[0].thumbnail.isValid());
    EXPECT_EQ (tray.chips[0].thumbnail.getHeight(), 26);
    EXPECT_EQ (tray.chips[0].thumbnail.getWidth(), 64); // 52 x 26 / 13 = 104, capped at 64
    EXPECT_EQ (tray.chips[1].file.getFileName(), "file13.txt");
    EXPECT_FALSE (tray.chips[1].thumbnail.isValid());
}
