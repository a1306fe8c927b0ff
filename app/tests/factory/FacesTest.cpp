/*
 * Paints faces, knobs and the window chrome into images without a desktop window, then checks
 * single pixels, whole pictures and layout numbers. Two helpers do the painting: one draws a
 * style's art by itself, the other paints a whole component at its current size. The layout tests
 * skip painting and ask the components directly for strips, rectangles and text. Pots are driven
 * through setValue, where the kind of notification decides whether a value is written out.
 */
#include "../theme/ThemeTestSupport.h"
#include "factory/Faces.h"
#include "factory/Pot.h"
#include "theme/Palette.h"

using mivodaw::test::Canvas;
using mivodaw::test::samePixels;

namespace
{
juce::Image art (const mivodaw::DeviceStyle& style)
{
    Canvas c (300, 200);
    faces::drawFaceArt (c.g, style, 40, { 0, 0, 300, 200 });
    return c.image;
}

juce::Image paintOf (juce::Component& comp)
{
    Canvas canvas (comp.getWidth(), comp.getHeight());
    // Paints the component and its children without it being on screen. Its bounds must be set
    // beforehand, as the canvas takes its size from them.
    comp.paintEntireComponent (canvas.g, true);
    return canvas.image;
}
} // namespace

TEST (FaceArt, RandomPartsAreSeededByTheColour)
{
    auto drum = mivodaw::deviceStyleFor ("808 Kick");
    // Two separate paints of one style must match to the pixel, so the art's random parts cannot
    // change from one repaint to the next.
    EXPECT_TRUE (samePixels (art (drum), art (drum)));
    auto other = drum;
    other.colour = drum.colour.withRotatedHue (0.3f);
    other.darkColour = drum.darkColour;
    EXPECT_FALSE (samePixels (art (drum), art (other)));

    // Categories compare exactly: "Drum" gets the diagonal strokes of unknown words.
    auto capital = drum;
    capital.category = "Drum";
    auto unknown = drum;
    unknown.category = "zither";
    EXPECT_TRUE (samePixels (art (capital), art (unknown)));
    EXPECT_FALSE (samePixels (art (drum), art (capital)));
}

TEST (FaceArt, EveryCategoryPaintsOverTheBodyPlate)
{
    for (const char* category : { "drum", "bass", "pad", "keys", "effect", "eq", "dynamics", "sampler", "utility", "voice" })
    {
        auto style = mivodaw::deviceStyleFor ("x");
        style.category = category;
        const auto img = art (style);
        EXPECT_EQ (img.getPixelAt (150, 120).getAlpha(), 255) << category; // plate below the header
        EXPECT_EQ (img.getPixelAt (150, 20).getAlpha(), 0) << category;    // the header is left to the face
    }
}

TEST (FaustFace, SectionsFollowTheLeadKnobAndKnobCount)
{
    faces::FaustFace face (mivodaw::deviceStyleFor ("Rhodes"));
    face.setBounds (0, 0, 500, 800);
    faces::FaceKnob a (theme::accent), b (theme::accent);
    face.sections["TONE"] = { &a };
    // The same knob seven times is enough, because the strips depend on how many knobs a section
    // holds. The face keeps plain pointers, so the knobs must outlive their use here.
    std::vector<faces::FaceKnob*> seven (7, &b);
    face.sections["ENVELOPE"] = seven;
    auto strips = face.sectionStrips();
    ASSERT_EQ (strips.size(), 2u);
    EXPECT_EQ (strips[0].first, "ENVELOPE"); // the fixed order, not the map's
    EXPECT_FLOAT_EQ (strips[0].second.getY(), 66.0f);
    // 18 + 220 = 238, which agrees with the 38 + 2 * 100 that faustPlan allows for two rows.
    EXPECT_FLOAT_EQ (strips[1].second.getY(), 66.0f + 18.0f + 220.0f); // seven knobs: two rows
    face.lead = &a;
    strips = face.sectionStrips();
    // A lead knob pushes the strips down by 150, from 66 to 216.
    EXPECT_FLOAT_EQ (strips[0].second.getY(), 216.0f);
    face.sections["MOTION"] = {};
    EXPECT_EQ (face.sectionStrips().size(), 2u); // empty sections are skipped
}

TEST (FaceKnob, LayoutOfKnobLabelAndReadout)
{
    faces::FaceKnob knob (theme::accent);
    const auto l = knob.layoutFor ({ 0, 0, 40, 60 }, 0.16f);
    // The inset of 0.16 is taken from both sides: 40 * 0.16 = 6.4 on the left, leaving 40 - 12.8 =
    // 27.2. From top to bottom, the knob ends at 34, the label runs from 36 to 48 and the screen
    // from 48.5 to 59.5.
    EXPECT_NEAR (l.screen.getX(), 6.4f, 1e-5);
    EXPECT_NEAR (l.screen.getWidth(), 27.2f, 1e-5);
    EXPECT_FLOAT_EQ (l.screen.getY(), 48.5f);
    EXPECT_FLOAT_EQ (l.screen.getHeight(), 11.0f);
    EXPECT_EQ (l.label, juce::Rectangle<float> (0, 36, 40, 12));
    EXPECT_EQ (l.knob, juce::Rectangle<float> (2, 2, 36, 32));
    EXPECT_EQ (factory::printedValue (42.4, 0.0, 100.0), "42");
    EXPECT_EQ (factory::printedValue (0.5, 0.0, 1.0), "0.50");
    // The range, not the value, picks the decimals: up to 20 prints two, while the range of 30
    // below prints whole numbers.
    EXPECT_EQ (factory::printedValue (-3.0, -14.0, 6.0), "-3.00"); // a range of exactly 20
    EXPECT_EQ (factory::printedValue (-6.0, -24.0, 6.0), "-6");
}

TEST (Pot, ReadoutAndResetValues)
{
    factory::Pot volume ("Volume", theme::accent, -24.0f, 6.0f, false);
    volume.setValue (-6.0, juce::dontSendNotification);
    EXPECT_EQ (volume.readoutText(), "-6");
    // An empty text counts as none, so the readout falls back to the printed number.
    volume.valueText = [] { return juce::String(); };
    EXPECT_EQ (volume.readoutText(), "-6");
    volume.valueText = [] { return juce::String ("-6.0 dB"); };
    EXPECT_EQ (volume.readoutText(), "-6.0 dB");
    // A pot made with false as its last argument returns to the bottom of its range; the pan, made
    // with true, returns to 0.
    EXPECT_DOUBLE_EQ (volume.getDoubleClickReturnValue(), -24.0);

    factory::Pot pan ("Pan", theme::accent, -1.0f, 1.0f, true);
    EXPECT_DOUBLE_EQ (pan.getDoubleClickReturnValue(), 0.0);

    float written = 99.0f;
    pan.writeValue = [&] (float v) { written = v; };
    pan.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (written, 99.0f); // polling never writes back
    pan.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (written, 0.5f);
}

TEST (Chrome, TintAndCloseButton)
{
    auto style = mivodaw::deviceStyleFor ("Acid Lead");
    faces::Chrome plain (style, "Acid Lead", "fg_acid303");
    plain.setBounds (0, 0, 400, 120);
    // Components cannot be copied, but since C++17 this builds the chrome directly in place.
    auto tinted = faces::Chrome (style, "Acid Lead", "fg_acid303");
    tinted.style.tint = juce::Colours::orange;
    tinted.setBounds (0, 0, 400, 120);
    const auto a = paintOf (plain), b = paintOf (tinted);
    // Plain: 3 units of accent; tinted: a 5 unit tint bar and an outline round everything.
    EXPECT_GT (a.getPixelAt (1, 17).getGreen(), a.getPixelAt (1, 17).getRed() + 50); // the teal accent bar
    // Column 4 lies outside a bar of 3 units and inside one of 5, so it tells the two apart.
    EXPECT_NE (a.getPixelAt (4, 17), b.getPixelAt (4, 17));
    EXPECT_GT (b.getPixelAt (4, 17).getRed(), b.getPixelAt (4, 17).getBlue());
    EXPECT_EQ (a.getPixelAt (200, 100).getAlpha(), 0);
    // Row 119 is the last of 120, where the outline runs; the plain chrome leaves its body
    // transparent.
    EXPECT_GT (b.getPixelAt (200, 119).getAlpha(), 0);

    // In a chrome 400 wide, the box takes in x = 370 but ends before 392, and it ends above y =
    // 28.
    EXPECT_TRUE (plain.inCloseArea ({ 370, 6 }));
    EXPECT_FALSE (plain.inCloseArea ({ 392, 6 }));
    EXPECT_FALSE (plain.inCloseArea ({ 375, 28 }));
    EXPECT_FALSE (plain.inSwitchArea ({ 300, 15 })); // no native editor factory: no switch
    plain.makeNative = [] { return std::make_unique<juce::Component>(); };
    EXPECT_TRUE (plain.inSwitchArea ({ 300, 15 }));
}
