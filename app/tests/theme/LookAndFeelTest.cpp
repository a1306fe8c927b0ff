/*
 * Calls the look-and-feel's methods directly, on components that are never put on the desktop, and
 * reads the result from images or returned numbers. A component ID selects the style of a button,
 * label or combo box, so tests set it before painting. Hover and press are passed as arguments,
 * while toggle and enabled state are read from the component. Layout rules are checked as exact
 * numbers, painted results mostly by brightness, alpha or colour limits at chosen pixels. The last
 * tests compare the lane variant with the general look.
 */
#include "ThemeTestSupport.h"
#include "theme/Fonts.h"
#include "theme/LaneHardwareLnF.h"
#include "theme/Palette.h"

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

namespace
{
// Paints the background and then the caption over it, on a clear image of the button's size, so
// alpha shows what was painted. The button needs its bounds, ID and toggle state set beforehand.
// The software image type keeps the pixels in plain memory, independent of a platform's own
// renderer.
juce::Image paintButton (juce::TextButton& b, juce::LookAndFeel& lnf, bool highlighted, bool down)
{
    juce::Image img (juce::Image::ARGB, b.getWidth(), b.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (img);
    lnf.drawButtonBackground (g, b, {}, highlighted, down);
    lnf.drawButtonText (g, b, highlighted, down);
    return img;
}
} // namespace

TEST (LookAndFeel, SevenSegLabelGeometry)
{
    // The content starts 8 units inside the box, at x = 9, and ends 8 before its right edge, at
    // 81. The unit takes the last 22 of those 72 units and the digits get the remaining 50.
    auto a = MivoLookAndFeel::sevenSegAreas (90, 24);
    EXPECT_EQ (a.box, juce::Rectangle<float> (1, 1, 88, 22));
    EXPECT_EQ (a.digits, juce::Rectangle<float> (9, 6, 50, 12));
    EXPECT_EQ (a.unit, juce::Rectangle<int> (59, 6, 22, 12));
    // At 36 wide only 36 - 18 = 18 units are left: the unit takes them all and the digits get
    // none.
    a = MivoLookAndFeel::sevenSegAreas (36, 24);
    EXPECT_FLOAT_EQ (a.digits.getWidth(), 0.0f);
    EXPECT_EQ (a.unit.getWidth(), 18);
    // 10 - 18 is negative; the width must stop at 0.
    a = MivoLookAndFeel::sevenSegAreas (10, 24);
    EXPECT_EQ (a.unit.getWidth(), 0);
}

TEST (LookAndFeel, SevenSegLabelDrawsDigitsUnlessEdited)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::Label label;
    // The ID alone turns a label into a seven segment display; the plain label below has the same
    // text and size.
    label.setComponentID ("sevenseg");
    label.setName ("BPM");
    label.setText ("128", juce::dontSendNotification);
    label.setBounds (0, 0, 90, 24);
    Canvas shown (90, 24);
    lnf.drawLabel (shown.g, label);
    // Lit digit segments are bright accent over the dark box.
    int bright = 0;
    // The loops cover the digit area that sevenSegAreas gives for 90 x 24: x from 9 to 58, y from
    // 6 to 17.
    for (int y = 6; y < 18; ++y)
        for (int x = 9; x < 59; ++x)
            bright += shown.at (x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT (bright, 30);

    juce::Label plain;
    plain.setText ("128", juce::dontSendNotification);
    plain.setBounds (0, 0, 90, 24);
    Canvas other (90, 24);
    lnf.drawLabel (other.g, plain);
    EXPECT_EQ (other.at (2, 2).getAlpha(), 0); // default painting: no box
}

TEST (LookAndFeel, TooltipsOpenAwayFromTheCentreAndStayInside)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    // The point lies right of and below the parent's centre (500, 400), so the tip opens to its
    // upper left.
    const auto lowerRight = lnf.getTooltipBounds ("short tip", { 700, 600 }, parent);
    EXPECT_LT (lowerRight.getRight(), 700);
    EXPECT_LT (lowerRight.getBottom(), 600);
    const auto upperLeft = lnf.getTooltipBounds ("short tip", { 100, 100 }, parent);
    // From the upper left quarter the tip opens down and right, 18 across and 22 down from the
    // point, clear of the mouse cursor.
    EXPECT_EQ (upperLeft.getX(), 118);
    EXPECT_EQ (upperLeft.getY(), 122);

    // Near the right edge but at the top, the two directions are chosen separately and the tip
    // must still end up inside.
    const auto edge = lnf.getTooltipBounds ("short tip", { 990, 10 }, parent);
    EXPECT_TRUE (parent.contains (edge));

    juce::String longTip;
    for (int i = 0; i < 40; ++i)
        longTip << "word" << i << " ";
    // Forty words are far too long for one line: the width stops at 324 and the wrapped lines add
    // height.
    const auto wrapped = lnf.getTooltipBounds (longTip, { 100, 100 }, parent);
    EXPECT_LE (wrapped.getWidth(), 324);
    EXPECT_GT (wrapped.getHeight(), 40);
    // A parent smaller than the wrapped tip limits both of its sides.
    const auto tiny = lnf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 120, 50 });
    EXPECT_LE (tiny.getWidth(), 120);
    EXPECT_LE (tiny.getHeight(), 50);
}

TEST (LookAndFeel, ScrollBarIsASixUnitThumbOnly)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::ScrollBar bar (true);
    Canvas c (12, 100);
    // The thumb starts at 20 and is 40 long, so it fills rows 20 to 59. Six units centred in 12
    // are columns 3 to 8; the empty columns beside them and the empty rows above show that no
    // track is painted.
    lnf.drawScrollbar (c.g, bar, 0, 0, 12, 100, true, 20, 40, false, false);
    EXPECT_EQ (countOpaque (c.image, { 0, 0, 3, 100 }), 0);
    EXPECT_EQ (countOpaque (c.image, { 9, 0, 3, 100 }), 0);
    EXPECT_EQ (countOpaque (c.image, { 0, 0, 12, 20 }), 0);
    EXPECT_EQ (c.at (6, 40), theme::base8);
}

TEST (LookAndFeel, MenuItemsSplitIntoNameAndDetail)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* detail;
    };
    // The separator is a hyphen with two spaces on each side; single spaces belong to the name. A
    // text starting with it would have an empty name and stays whole. The first separator splits,
    // later ones stay in the detail, and spaces around the detail are trimmed.
    const Case cases[] = {
        { "Reverb  -  plate hall", "Reverb", "plate hall" },
        { "Reverb - plate hall", "Reverb - plate hall", "" },
        { "  -  starts with it", "  -  starts with it", "" },
        { "Delay  -    dotted   ", "Delay", "dotted" },
        { "A  -  b  -  c", "A", "b  -  c" },
    };
    for (const auto& c : cases)
    {
        const auto parts = MivoLookAndFeel::splitMenuItemText (c.text);
        EXPECT_EQ (parts.name, juce::String (c.name)) << c.text;
        EXPECT_EQ (parts.detail, juce::String (c.detail)) << c.text;
    }
}

TEST (LookAndFeel, MenuItemSizesAndMenuBarWidthRule)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    int w = 0, h = 0;
    // A text of nothing but spaces gets its own height of 20, even though it isn't passed as a
    // separator and 18 was asked for.
    lnf.getIdealPopupMenuItemSize ("   ", false, 18, w, h);
    EXPECT_EQ (h, 20);
    EXPECT_GE (w, 150);
    lnf.getIdealPopupMenuItemSize ("Open", false, 18, w, h);
    // The standard height of 18 passed in is only a wish; a normal item is at least 24 high.
    EXPECT_GE (h, 24);

    juce::MenuBarComponent bar;
    // One unit either side of the limit: at 599 the bar paints nothing, at 600 it covers every
    // pixel.
    Canvas narrow (599, 28), wide (600, 28);
    lnf.drawMenuBarBackground (narrow.g, 599, 28, false, bar);
    lnf.drawMenuBarBackground (wide.g, 600, 28, false, bar);
    EXPECT_EQ (countOpaque (narrow.image, narrow.image.getBounds()), 0);
    EXPECT_EQ (countOpaque (wide.image, wide.image.getBounds()), 600 * 28);
}

TEST (LookAndFeel, FittedButtonTextShrinksInHalfStepsDownToNine)
{
    // The height found depends on the font's widths, so the checks below state the rule instead of
    // a fixed number.
    const float h = MivoLookAndFeel::fittedTextHeight ("COMPOSE", true, 13.5f, 52.0f);
    EXPECT_LE (h, 13.5f);
    EXPECT_GE (h, 9.0f);
    // Doubling a multiple of one half gives a whole number: 12.5 x 2 = 25 leaves no remainder.
    EXPECT_FLOAT_EQ (std::fmod (h * 2.0f, 1.0f), 0.0f);
    EXPECT_LE (theme::textWidth (theme::fontOf (h, juce::Font::bold), "COMPOSE"), 52.0f);
    // The next half step up has to be too wide, which makes h the largest size that fits. At the
    // floor of 9 this isn't asked.
    if (h > 9.0f)
    {
        EXPECT_GT (theme::textWidth (theme::fontOf (h + 0.5f, juce::Font::bold), "COMPOSE"), 52.0f);
    }

    EXPECT_FLOAT_EQ (MivoLookAndFeel::fittedTextHeight ("OK", false, 13.0f, 200.0f), 13.0f);
    // A caption still too wide at 9 keeps that height; the floor wins over the fit.
    EXPECT_FLOAT_EQ (MivoLookAndFeel::fittedTextHeight ("A much longer caption than fits", true, 13.5f, 20.0f), 9.0f);
    EXPECT_FLOAT_EQ (MivoLookAndFeel::fittedTextHeight ("M", true, 9.5f, 20.0f), 9.5f);
}

TEST (LookAndFeel, DisabledButtonsFadeToThirtyEightPercent)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton b ("Send");
    b.setComponentID ("primary");
    b.setBounds (0, 0, 100, 28);
    const auto enabled = paintButton (b, lnf, false, false);
    b.setEnabled (false);
    const auto disabled = paintButton (b, lnf, false, false);
    // (10, 14) lies on the face, left of the centred caption.
    const auto e = enabled.getPixelAt (10, 14), d = disabled.getPixelAt (10, 14);
    EXPECT_GT (e.getAlpha(), 200);
    // A full alpha of 255 becomes about 97. The red stays because getPixelAt returns the colour
    // without its alpha multiplied in; the margins allow for 8 bit rounding.
    EXPECT_NEAR (d.getAlpha(), 0.38f * (float) e.getAlpha(), 2.0f);
    EXPECT_NEAR (d.getRed(), e.getRed(), 3.0f);
}

TEST (LookAndFeel, PressedPrimaryMovesItsFaceButNotItsText)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton b ("Send");
    b.setComponentID ("primary");
    b.setBounds (0, 0, 100, 28);
    const auto up = paintButton (b, lnf, false, false);
    // Both faces end at y = 27: pressing moves the top edge down by one and takes that unit off
    // the height.
    const auto down = paintButton (b, lnf, false, true);
    // Face (1, 1, 98, 26) up, (1, 2, 98, 25) down: row 1 is face only when up.
    EXPECT_GT (up.getPixelAt (50, 1).getAlpha(), 200);
    // The limit is 120 rather than 0, so a faint trace around the face may remain in this row.
    EXPECT_LT (down.getPixelAt (50, 1).getAlpha(), 120);
    EXPECT_GT (down.getPixelAt (50, 2).getAlpha(), 200);
}

TEST (LookAndFeel, RowsDrawNoBackgroundUntilHoveredAndSegmentsKeepTheirLitFace)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    // The empty caption adds no pixels, so the counts below measure the background alone. Hovered,
    // it has to cover more than 4000 of the 200 x 28 = 5600.
    juce::TextButton row ("");
    row.setComponentID ("row");
    row.setBounds (0, 0, 200, 28);
    EXPECT_EQ (countOpaque (paintButton (row, lnf, false, false), { 0, 0, 200, 28 }), 0);
    EXPECT_GT (countOpaque (paintButton (row, lnf, true, false), { 0, 0, 200, 28 }), 4000);

    juce::TextButton seg ("BARS");
    seg.setComponentID ("segment");
    seg.setBounds (0, 0, 70, 24);
    seg.setToggleState (true, juce::dontSendNotification);
    // A lit segment ignores the press completely, caption included; only an unlit one gains alpha
    // from it, read near the top edge above the caption.
    EXPECT_TRUE (samePixels (paintButton (seg, lnf, false, false), paintButton (seg, lnf, false, true)));
    seg.setToggleState (false, juce::dontSendNotification);
    EXPECT_GT (paintButton (seg, lnf, false, true).getPixelAt (35, 3).getAlpha(),
               paintButton (seg, lnf, false, false).getPixelAt (35, 3).getAlpha());
}

TEST (LookAndFeel, KeycapsMoveOnlyWhenOff)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton key ("TAP");
    key.setComponentID ("keycap");
    key.setBounds (0, 0, 56, 24);
    // With the toggle on, a press must change nothing; identical pixels cover both the cap and its
    // caption.
    key.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (paintButton (key, lnf, false, false), paintButton (key, lnf, false, true)));
}

TEST (LookAndFeel, JewelOfASoloButtonIsCentred)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton solo ("");
    solo.setComponentID ("solo");
    solo.setBounds (0, 0, 20, 14);
    solo.setToggleState (true, juce::dontSendNotification);
    const auto img = paintButton (solo, lnf, false, false);
    // s = 12 centred at (10, 7): the dome covers the centre, the halo stops short of x = 1.
    EXPECT_EQ (img.getPixelAt (10, 7).getAlpha(), 255);
    // Alpha alone would pass for a jewel of another colour; more green than red ties it to the
    // solo one.
    EXPECT_GT (img.getPixelAt (10, 7).getGreen(), img.getPixelAt (10, 7).getRed());
    EXPECT_EQ (img.getPixelAt (0, 7).getAlpha(), 0);
}

TEST (LookAndFeel, GlyphIdsDrawTheirIconAndUnknownOnesLeaveTheSpaceEmpty)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton b ("Track");
    b.setBounds (0, 0, 120, 28);
    b.setComponentID ("glyph:plus");
    // Only the text method paints on these images, so they hold just icon and caption, without a
    // button face.
    juce::Image withIcon (juce::Image::ARGB, 120, 28, true), without (juce::Image::ARGB, 120, 28, true);
    {
        juce::Graphics g (withIcon);
        lnf.drawButtonText (g, b, false, false);
    }
    // An unknown name after the prefix paints no icon but still counts as a glyph button, so the
    // caption keeps its place.
    b.setComponentID ("glyph:nothing");
    {
        juce::Graphics g (without);
        lnf.drawButtonText (g, b, false, false);
    }
    // Icon and caption are centred together around x = 60, with the caption starting 18 after the
    // icon's left edge: 13 for the icon and 5 of gap. A caption 32 wide would put the icon at 60 -
    // 25 = 35 and the text at 53.
    const float tw = theme::textWidth (theme::uiFont (12.5f), "Track");
    const int gx = juce::roundToInt (60.0f - (tw + 18.0f) / 2.0f);
    const juce::Rectangle<int> iconBox (gx, 7, 13, 13);
    EXPECT_GT (countOpaque (withIcon, iconBox, 100), 20);
    EXPECT_EQ (countOpaque (without, iconBox), 0);
    EXPECT_TRUE (samePixels (withIcon.getClippedImage ({ gx + 18, 0, 120 - gx - 18, 28 }),
                             without.getClippedImage ({ gx + 18, 0, 120 - gx - 18, 28 })));
}

TEST (LookAndFeel, JewelCombosAreQuietForTheirNeutralIds)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    // Builds a fresh box for each case and returns the colour at the middle of its jewel. Id 0 is
    // JUCE's value for no selection.
    auto dot = [&] (const char* id, int selected)
    {
        juce::ComboBox box;
        box.setComponentID (id);
        box.addItem ("one", 1);
        box.addItem ("two", 2);
        box.setSelectedId (selected, juce::dontSendNotification);
        Canvas c (120, 24);
        lnf.drawComboBox (c.g, 120, 24, false, 0, 0, 0, 0, box);
        return c.at (11, 12);
    };
    EXPECT_EQ (dot ("genre", 1), theme::textDim);
    // No selection still colours the genre jewel, where only id 1 is neutral; the snap jewel is
    // quiet for both 0 and 1.
    EXPECT_EQ (dot ("genre", 0), theme::lilac);
    EXPECT_EQ (dot ("genre", 2), theme::lilac);
    EXPECT_EQ (dot ("snapjewel", 0), theme::textDim);
    EXPECT_EQ (dot ("snapjewel", 1), theme::textDim);
    EXPECT_EQ (dot ("snapjewel", 2), theme::accent);
}

TEST (LookAndFeel, BipolarFaderFillsFromZero)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::Slider s (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    s.setRange (-1.0, 1.0);
    // The position is passed in pixels and the slider's value is never set, so the fill can only
    // come from that position and from where zero lies in the range: the middle, x = 100.
    auto fillAt = [&] (float sliderPos, int x)
    {
        Canvas c (200, 20);
        lnf.drawLinearSlider (c.g, 0, 0, 200, 20, sliderPos, 0, 0, juce::Slider::LinearHorizontal, s);
        return c.at (x, 10).getFloatBlue();
    };
    // At zero (x = 100) there is no fill; at -0.5 (x = 50) the fill runs from 50 to 100.
    EXPECT_LT (fillAt (100.0f, 75), 0.3f);
    EXPECT_GT (fillAt (50.0f, 75), 0.6f);
    // Pixel 25 is on the outer side of the position and must stay dark, which rules out a fill
    // from the left end.
    EXPECT_LT (fillAt (50.0f, 25), 0.3f);
    EXPECT_GT (fillAt (150.0f, 125), 0.6f);

    juce::Slider unipolar (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    unipolar.setRange (0.0, 1.0);
    Canvas c (200, 20);
    lnf.drawLinearSlider (c.g, 0, 0, 200, 20, 120.0f, 0, 0, juce::Slider::LinearHorizontal, unipolar);
    // Without negative values the fill starts at the left end, so pixel 20 is lit with the
    // position at 120.
    EXPECT_GT (c.at (20, 10).getFloatBlue(), 0.6f);
}

TEST (LaneHardware, KeyTextAndCapSizes)
{
    // The height is 0.42 of the key's, held between 7 and 8: 16 gives 6.72 and is raised, 20 gives
    // 8.4 and is cut, 18 gives 7.56 and passes.
    EXPECT_FLOAT_EQ (LaneHardwareLnF::keyTextHeight (16.0f), 7.0f);
    EXPECT_FLOAT_EQ (LaneHardwareLnF::keyTextHeight (20.0f), 8.0f);
    EXPECT_FLOAT_EQ (LaneHardwareLnF::keyTextHeight (18.0f), 7.56f);

    // The widths fit the size less 4, held between 8 and 14: 24 gives 14, 14 gives 10, 11 gives 8.
    // The height is 0.62 of the width but at least 6, so 8 x 0.62 = 4.96 is raised.
    auto cap = LaneHardwareLnF::capSize (24.0f);
    EXPECT_FLOAT_EQ (cap.width, 14.0f);
    EXPECT_FLOAT_EQ (cap.height, 8.68f);
    cap = LaneHardwareLnF::capSize (14.0f);
    EXPECT_FLOAT_EQ (cap.width, 10.0f);
    EXPECT_FLOAT_EQ (cap.height, 6.2f);
    cap = LaneHardwareLnF::capSize (11.0f);
    EXPECT_FLOAT_EQ (cap.width, 8.0f);
    EXPECT_FLOAT_EQ (cap.height, 6.0f);
    // At 9 there is no room for a cap, which a width of 0 reports.
    EXPECT_EQ (LaneHardwareLnF::capSize (9.0f).width, 0.0f);
}

TEST (LaneHardware, OnlyMuteAndSoloLookDifferent)
{
    auto& lane = LaneHardwareLnF::shared();
    EXPECT_EQ (&lane, &LaneHardwareLnF::shared());
    auto& lnf = mivodaw::test::testLookAndFeel();
    juce::TextButton b ("Go");
    b.setBounds (0, 0, 60, 20);
    // For these IDs, and for none, the lane look has to paint exactly what the general one does,
    // here in the hovered state.
    for (const char* id : { "", "primary", "keycap" })
    {
        b.setComponentID (id);
        EXPECT_TRUE (samePixels (paintButton (b, lnf, true, false), paintButton (b, lane, true, false))) << id;
    }
    b.setComponentID ("mute");
    b.setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (samePixels (paintButton (b, lnf, false, false), paintButton (b, lane, false, false)));
    // A lit mute key glows amber.
    const auto px = paintButton (b, lane, false, false).getPixelAt (10, 14);
    EXPECT_GT (px.getRed(), px.getBlue());
}
