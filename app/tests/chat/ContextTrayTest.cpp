// The context tray: chips, their colours, the overflow count, unpinning
// and drops.
#include "TestSupport.h"
#include "chat/ContextTray.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Drives a tray without a window: pins go in through setShownPins, render paints them into an
// image, and clicks and drags are handed straight to the tray's mouse and drag methods. The tests
// paint before they read unpinAreas, and they collect what the tray reports through onUnpin and
// onDrop. Pins are strings of a key, a bar and a label; a "pin:" prefix marks the manual ones.
struct TrayFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lookAndFeel;
    ContextTray tray;
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The look and feel is a member and dies with the fixture, so it must stop being the default
    // before that.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, tray.getWidth(), tray.getHeight(), true);
        juce::Graphics g (image);
        tray.paint (g);
        return image;
    }

    // Only the description matters here; the source component is null and the position is left at
    // its default.
    juce::DragAndDropTarget::SourceDetails drag (const juce::String& description)
    {
        return { juce::var (description), nullptr, {} };
    }
};
} // namespace

TEST_F (TrayFixture, ChipsUnpinAreasAndTheOverflowCount)
{
    tray.setBounds (0, 0, 900, 22);
    EXPECT_TRUE (tray.setShownPins ({ "pin:track|Bass", "pin:fx|bass bus", "bars|bars 1-4" }));
    // The same list again reports no change, so the return value tells a caller whether anything
    // is new.
    EXPECT_FALSE (tray.setShownPins ({ "pin:track|Bass", "pin:fx|bass bus", "bars|bars 1-4" }));
    render();
    ASSERT_EQ (tray.unpinAreas.size(), 2); // the manual pins only, in order
    EXPECT_LT (tray.unpinAreas[0].getRight(), tray.unpinAreas[1].getX());

    juce::Array<int> unpinned;
    tray.onUnpin = [&unpinned] (int i) { unpinned.add (i); };
    auto click = [&] (juce::Point<int> at)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &tray, &tray, juce::Time(), at.toFloat(), juce::Time(), 1, false);
        tray.mouseDown (e);
    };
    // The second cross reports index 1. The point (2, 2) lies on no cross and reports nothing,
    // which is why the list holds a single entry.
    click (tray.unpinAreas[1].getCentre());
    click ({ 2, 2 });
    EXPECT_EQ (unpinned, juce::Array<int> ({ 1 }));

    // Thirty pins in a narrow tray: the row ends with "+" and the count left.
    juce::StringArray many;
    for (int i = 0; i < 30; ++i)
        many.add ("pin:track|Track number " + juce::String (i));
    tray.setBounds (0, 0, 400, 22);
    tray.setShownPins (many);
    render();
    EXPECT_GT (tray.unpinAreas.size(), 0);
    EXPECT_LT (tray.unpinAreas.size(), 30);
    // The last cross must end by 371, which leaves about 30 pixels at the right for the count.
    EXPECT_LE (tray.unpinAreas.getLast().getRight(), 400 - 30 + 1);
}

TEST_F (TrayFixture, ColoursByTrackOrKey)
{
    EXPECT_EQ (tray.chipColour (parsePinChip ("track#1|Bass")), juce::Colour (0xff81c995));
    // Number 12 gets the colour that track 2 gets below, so the fallback colours repeat for higher
    // numbers.
    EXPECT_EQ (tray.chipColour (parsePinChip ("notes#12|Keys : 2 notes")), juce::Colour (0xfff8b48a));
    EXPECT_EQ (tray.chipColour (parsePinChip ("bars|bars 1-4")), theme::orange);
    EXPECT_EQ (tray.chipColour (parsePinChip ("slot#x|A : scene 1")), juce::Colour (0xff6cd9d3));
    EXPECT_EQ (tray.chipColour (parsePinChip ("pin:master|master chain")), theme::green);
    EXPECT_EQ (tray.chipColour (parsePinChip ("lib|kick")), theme::textDim);
    // A colour from this callback wins over the built-in one. An empty result, as for track 2,
    // falls back to it.
    tray.trackColour = [] (int i) -> std::optional<juce::Colour>
    {
        if (i == 1)
            return juce::Colours::red;
        return std::nullopt;
    };
    EXPECT_EQ (tray.chipColour (parsePinChip ("track#1|Bass")), juce::Colours::red);
    EXPECT_EQ (tray.chipColour (parsePinChip ("track#2|Keys")), juce::Colour (0xfff8b48a));
}

TEST_F (TrayFixture, DropsBecomePins)
{
    // A drag's description is split by lines. "GROOVES" followed by a name gives the key groove,
    // while "CTX" carries its own key and value on the next two lines.
    juce::StringArray dropped;
    tray.onDrop = [&dropped] (const juce::String& k, const juce::String& v) { dropped.add (k + "=" + v); };
    EXPECT_TRUE (tray.isInterestedInDragSource (drag ("GROOVES\nmpc60")));
    EXPECT_FALSE (tray.isInterestedInDragSource (drag ("one line")));
    tray.itemDragEnter (drag ("GROOVES\nmpc60"));
    EXPECT_TRUE (tray.dragHover);
    tray.itemDropped (drag ("GROOVES\nmpc60"));
    EXPECT_FALSE (tray.dragHover);
    // A heading with no second line adds no pin, so only two entries are expected at the end.
    tray.itemDropped (drag ("GROOVES"));
    tray.itemDropped (drag ("CTX\ntrack\nBass"));
    EXPECT_EQ (dropped, juce::StringArray ({ "groove=mpc60", "track=Bass" }));
}

// Pictures: the tray with pins, and while a drag hovers over it. A click on
// a selection pin unpins nothing (only the manual pins have a cross).
TEST_F (TrayFixture, PicturesWithPinsAndWhileDragging)
{
    tray.setBounds (0, 0, 720, 22);
    tray.setShownPins ({ "pin:groove|mpc60", "pin:track|Bass", "track#1|Bass", "notes#2|Keys : 12 notes", "bars|bars 1-4",
                         "master|master chain" });
    juce::Array<int> unpinned;
    tray.onUnpin = [&unpinned] (int i) { unpinned.add (i); };
    const auto still = render();
    ASSERT_EQ (tray.unpinAreas.size(), 2);
    // x = 700 is far to the right of the two manual pins, which come first in the row.
    const juce::Point<float> farRight (700.0f, 11.0f);
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), farRight, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tray,
                              &tray, juce::Time(), farRight, juce::Time(), 1, false);
    tray.mouseDown (e);
    EXPECT_TRUE (unpinned.isEmpty());

    tray.itemDragEnter (drag ("GROOVES\nmpc60"));
    const auto hovering = render();
    tray.itemDragExit (drag ("GROOVES\nmpc60"));
    EXPECT_FALSE (tray.dragHover);

    // Two pictures of height 22, at y = 6 and y = 34, fill the 60 rows with gaps of 6.
    juce::Image sheet (juce::Image::ARGB, 720, 60, true);
    {
        // The block ends the Graphics object, and with it the drawing, before the sheet is
        // encoded.
        juce::Graphics g (sheet);
        g.fillAll (theme::base1);
        g.drawImageAt (still, 0, 6);
        g.drawImageAt (hovering, 0, 34);
    }
    auto png = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", test::makeTempFolder ("tray").getFullPathName()))
                   .getChildFile ("context_tray.png");
    png.getParentDirectory().createDirectory();
    // The output stream would append to a file left by an earlier run, so that file is removed
    // first.
    png.deleteFile();
    juce::FileOutputStream stream (png);
    juce::PNGImageFormat().writeImageToStream (sheet, stream);
}
