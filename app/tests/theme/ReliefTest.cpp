/*
 * Checks the relief bakers, which light a shape and its shadow into an image, in three ways. Whole
 * pictures are compared with stored text goldens, one pixel is compared with the lighting sum
 * worked out by hand, and single pixels or samples test rules such as shadow placement, corner
 * limits and the choice of knob material. dump and expectGolden share one text format, so a change
 * to either needs the other changed and the goldens written again.
 */
#include "ThemeTestSupport.h"
#include "TestSupport.h"
#include "theme/Relief.h"
#include <cmath>

namespace
{
// The pixel readers below cast the image memory to PixelARGB, so the format must be ARGB. It
// starts fully transparent, so whatever is found later came from the bake.
juce::Image cleared (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// Premultiplied ARGB words of an image, row by row, as the golden files hold them.
juce::String dump (const juce::Image& img)
{
    juce::String s;
    s << img.getWidth() << " " << img.getHeight() << "\n";
    const juce::Image::BitmapData bd (img, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < bd.height; ++y)
    {
        for (int x = 0; x < bd.width; ++x)
        {
            auto* p = reinterpret_cast<const juce::PixelARGB*> (bd.getPixelPointer (x, y));
            // Padding keeps each word at eight digits, so a clear pixel is written as 00000000. No
            // blank follows the last word, since it would give an extra empty token and upset the
            // word count on reading.
            s << juce::String::toHexString ((juce::int64) p->getNativeARGB()).paddedLeft ('0', 8) << (x + 1 < bd.width ? " " : "");
        }
        s << "\n";
    }
    return s;
}

// Compares against app/tests/fixtures/theme/<name>.txt (one unit of tolerance
// per channel, so a libm rounding difference does not fail); with
// MIVODAW_UPDATE_GOLDENS set the fixture is written instead.
void expectGolden (const juce::Image& img, const juce::String& name)
{
    const auto file = mivodaw::test::fixturesFolder().getChildFile ("theme").getChildFile (name + ".txt");
    // In this mode nothing is compared: a run with the variable set passes as long as the file can
    // be written.
    if (std::getenv ("MIVODAW_UPDATE_GOLDENS") != nullptr)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (dump (img)));
        return;
    }
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next picture.
    ASSERT_TRUE (file.existsAsFile()) << "missing golden " << file.getFullPathName();
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    const auto size = juce::StringArray::fromTokens (lines[0], " ", "");
    // An empty fixture gives an empty first line, which reads as size 0 and stops here. The size
    // and line count are checked before the pixel loop, so the loop can index the lines without
    // further tests.
    ASSERT_EQ (size[0].getIntValue(), img.getWidth());
    ASSERT_EQ (size[1].getIntValue(), img.getHeight());
    ASSERT_EQ (lines.size(), img.getHeight() + 1);
    const juce::Image::BitmapData bd (img, juce::Image::BitmapData::readOnly);
    int worst = 0;
    for (int y = 0; y < bd.height; ++y)
    {
        const auto words = juce::StringArray::fromTokens (lines[y + 1], " ", "");
        ASSERT_EQ (words.size(), bd.width);
        for (int x = 0; x < bd.width; ++x)
        {
            const auto expected = (juce::uint32) words[x].getHexValue64();
            const auto actual = reinterpret_cast<const juce::PixelARGB*> (bd.getPixelPointer (x, y))->getNativeARGB();
            // Compares the four bytes of the word one by one. ff336699 against ff346699 gives a
            // worst difference of 1 and passes. Only the largest difference is kept, so a bad
            // picture yields one failure instead of thousands.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max (worst, std::abs ((int) ((expected >> shift) & 0xff) - (int) ((actual >> shift) & 0xff)));
        }
    }
    EXPECT_LE (worst, 1) << name;
}

// Measured in units, not pixels: the same key fills a 20 x 16 image at scale 1 and a 40 x 32 image
// at scale 2. Several tests read pixels at places worked out from these numbers, and two goldens
// depend on them.
theme::BoxRelief smallKey()
{
    theme::BoxRelief r;
    r.centreX = 10;
    r.centreY = 8;
    r.halfWidth = 6;
    r.halfHeight = 4;
    r.cornerRadius = 2.4f;
    r.bevelWidth = 1.8f;
    r.bevelHeight = 3.2f;
    r.crownHeight = 0.9f;
    r.grooveCount = 2;
    r.colour = juce::Colour (0xff4d566eu);
    r.specularStrength = 0.85f;
    r.specularPower = 26;
    r.gloss = 0.55f;
    return r;
}
} // namespace

TEST (Relief, BakesMatchTheirGoldens)
{
    {
        auto img = cleared (20, 16);
        // After the scale come the shadow's x and y offset, its softness and its strength; the
        // other bakers take them in the same order.
        theme::bakeBoxRelief (img, smallKey(), 1.0f, 1.0f, 1.8f, 3.0f, 0.55f);
        expectGolden (img, "box_key_1x");
        auto img2 = cleared (40, 32);
        theme::bakeBoxRelief (img2, smallKey(), 2.0f, 1.0f, 1.8f, 3.0f, 0.55f);
        expectGolden (img2, "box_key_2x");
    }
    {
        theme::BezelRelief r;
        r.centreX = 8;
        r.centreY = 7;
        r.halfWidth = 4.8f;
        r.halfHeight = 3.8f;
        r.cornerRadius = 3;
        r.frameWidth = 1.2f;
        r.depth = 2.5f;
        r.colour = juce::Colour (0xff05060au);
        auto img = cleared (16, 14);
        // Strength 0 leaves the shadow out, so this golden shows the bezel alone.
        theme::bakeBezelRelief (img, r, 1.0f, 0, 0, 1, 0);
        expectGolden (img, "bezel_screen");
    }
    for (bool glossy : { true, false })
    {
        theme::DiscRelief d;
        d.centre = 11;
        d.radius = glossy ? 5.0f : 9.5f;
        d.flat = false;
        d.colour = juce::Colour (glossy ? 0xff8fb0ffu : 0xff4d556bu);
        d.glossy = glossy;
        auto img = cleared (22, 22);
        // The shadow grows with the disc. For radius 5 the offsets are 1.1 and 2.1 and the
        // softness is 3.1; for 9.5 they are 1.37, 2.55 and 4.09.
        theme::bakeDiscRelief (img, d, 1.0f, 0.06f * d.radius + 0.8f, 0.1f * d.radius + 1.6f, 0.22f * d.radius + 2.0f, 0.46f);
        expectGolden (img, glossy ? "disc_glossy" : "disc_brushed");
    }
    {
        theme::ScrewRelief s;
        s.centre = 8;
        s.radius = 3;
        // Cosine and sine of one angle make the slot direction a vector of length 1.
        s.slotX = std::cos (0.35f);
        s.slotY = std::sin (0.35f);
        auto img = cleared (16, 16);
        theme::bakeScrewRelief (img, s, 1.0f, 0.8f, 1.54f, 2.35f, 0.4f);
        expectGolden (img, "screw_r3");
    }
    for (bool flat : { false, true })
    {
        theme::KnobRelief k;
        k.centre = 15;
        k.radius = flat ? 7.0f : 12.0f;
        k.rotation = 0.3f;
        k.flat = flat;
        // The default Colour() selects the built-in metal; the flat knob brings its own colour.
        k.colour = flat ? juce::Colour (0xff6b4e2eu) : juce::Colour();
        auto img = cleared (30, 30);
        theme::bakeKnobRelief (img, k, 1.0f, 1.2f + 0.09f * k.radius, 0.16f * k.radius + 2.0f, 0.3f * k.radius + 2.5f, 0.58f);
        expectGolden (img, flat ? "knob_flat_coloured" : "knob_metal");
    }
}

TEST (Relief, FlatTopPixelFollowsTheStudioLight)
{
    theme::BoxRelief r;
    r.centreX = 24;
    r.centreY = 19;
    r.halfWidth = 20;
    r.halfHeight = 15;
    r.cornerRadius = 4;
    r.bevelWidth = 2;
    r.bevelHeight = 1.6f;
    // No crown, so away from the 2 unit bevel the top is level and its normal points straight up.
    // The sum below depends on that.
    r.crownHeight = 0;
    r.colour = juce::Colour (0xff336699u);
    r.specularStrength = 0.5f;
    r.specularPower = 16;
    r.gloss = 0.3f;
    auto img = cleared (48, 38);
    theme::bakeBoxRelief (img, r, 1.0f, 0, 0, 1, 0);

    // Pixel (24, 19) samples (24.5, 19.5): flat top, normal (0, 0, 1), grain cell (0, 0).
    const double n = -0.22; // fract (sin (0) * k) = 0
    const double L = 0.2 + 0.8 * 0.69 + 0.15 * 0.61 + 0.045 * n;
    const double spec = 0.5 * (1.0 + 0.35 * n) * std::pow (0.9190621, 16.0);
    const double env = 0.3 * 0.42 * (0.85 * std::exp (-0.25 / 0.1) + 0.12);
    // Adds the diffuse, environment and highlight parts. The last two use a tint that starts at
    // envA or specA and moves towards 1 as the channel gets brighter. For red, c = 0.2, L =
    // 0.8336, env is about 0.0239 and spec about 0.1196: 0.1667 + 0.64 x 0.0239 + 0.84 x 0.1196 is
    // about 0.2825, or 72 of 255.
    auto channel = [&] (double c, double envA, double specA) { return c * L + (envA + (1.0 - envA) * c) * env + (specA + (1.0 - specA) * c) * spec; };
    const double R = channel (0x33 / 255.0, 0.55, 0.80);
    const double G = channel (0x66 / 255.0, 0.57, 0.82);
    const double B = channel (0x99 / 255.0, 0.62, 0.86);
    const auto px = img.getPixelAt (24, 19);
    EXPECT_EQ (px.getAlpha(), 255);
    EXPECT_NEAR (px.getRed(), R * 255.0, 1.0);
    EXPECT_NEAR (px.getGreen(), G * 255.0, 1.0);
    EXPECT_NEAR (px.getBlue(), B * 255.0, 1.0);

    // Light from the upper left: the left bevel is lit, the right one shaded.
    EXPECT_GT (img.getPixelAt (5, 19).getBrightness(), img.getPixelAt (42, 19).getBrightness());
}

TEST (Relief, ShadowsAndCoverage)
{
    auto noShadow = cleared (20, 16);
    theme::bakeBoxRelief (noShadow, smallKey(), 1.0f, 1.0f, 1.8f, 3.0f, 0.0f);
    // Outside the outline (box spans x 4..16, y 4..12) everything stays transparent.
    EXPECT_EQ (noShadow.getPixelAt (18, 14).getAlpha(), 0);
    EXPECT_EQ (noShadow.getPixelAt (1, 1).getAlpha(), 0);

    auto withShadow = cleared (20, 16);
    theme::bakeBoxRelief (withShadow, smallKey(), 1.0f, 1.0f, 1.8f, 3.0f, 0.55f);
    // Row 13 is just under the box, whose lower edge is at 12, so only shadow can be there: black
    // with some alpha. The shadow moves right and down, which leaves (1, 1) clear.
    const auto below = withShadow.getPixelAt (10, 13);
    EXPECT_GT (below.getAlpha(), 0);
    EXPECT_EQ (below.getRed(), 0);
    EXPECT_EQ (withShadow.getPixelAt (1, 1).getAlpha(), 0);

    // Softness 0: a hard shadow exactly at the moved outline.
    auto hard = cleared (20, 16);
    theme::bakeBoxRelief (hard, smallKey(), 1.0f, 2.0f, 3.0f, 0.0f, 0.5f);
    // The outline moved by (2, 3) spans x 6..18 and y 7..15. (12, 14) is inside it but below the
    // box, so it holds the plain shadow strength; (19, 15) is outside both.
    EXPECT_EQ (hard.getPixelAt (12, 14).getAlpha(), juce::roundToInt (0.5f * 255.0f));
    EXPECT_EQ (hard.getPixelAt (19, 15).getAlpha(), 0);
}

// The bake takes only red, green and blue from the colour; a colour with alpha 0x10 gives the same
// pixels as an opaque one.
TEST (Relief, ColourAlphaNeverReachesTheImage)
{
    auto a = cleared (20, 16), b = cleared (20, 16);
    auto key = smallKey();
    theme::bakeBoxRelief (a, key, 1.0f, 1.0f, 1.8f, 3.0f, 0.55f);
    key.colour = key.colour.withAlpha ((juce::uint8) 0x10);
    theme::bakeBoxRelief (b, key, 1.0f, 1.0f, 1.8f, 3.0f, 0.55f);
    EXPECT_TRUE (mivodaw::test::samePixels (a, b));
}

TEST (Relief, SmallBezelCornersAllBecomeHalfAUnit)
{
    theme::BezelRelief r;
    r.centreX = 10;
    r.centreY = 8;
    r.halfWidth = 6;
    r.halfHeight = 4;
    r.frameWidth = 1.5f;
    r.depth = 2;
    r.colour = juce::Colour (0xff05060au);
    auto a = cleared (20, 16), b = cleared (20, 16), c = cleared (20, 16);
    r.cornerRadius = 0.2f;
    theme::bakeBezelRelief (a, r, 1.0f, 0, 0, 1, 0);
    r.cornerRadius = 1.5f;
    theme::bakeBezelRelief (b, r, 1.0f, 0, 0, 1, 0);
    r.cornerRadius = 4.0f;
    theme::bakeBezelRelief (c, r, 1.0f, 0, 0, 1, 0);
    EXPECT_TRUE (mivodaw::test::samePixels (a, b));
    // The larger corner must look different, or a bake that ignored the radius would pass the
    // check before this one.
    EXPECT_FALSE (mivodaw::test::samePixels (a, c));
}

TEST (Relief, KnobSamplesPickTheirMaterials)
{
    // Built-in metal: brushed only when the cap radius (0.66 R) reaches 9.
    EXPECT_EQ (theme::sampleKnobRelief (false, {}, 3.0f, 0.0f, 13.0f, 0.0f).anisotropy, 0.0f);
    EXPECT_FLOAT_EQ (theme::sampleKnobRelief (false, {}, 3.0f, 0.0f, 14.0f, 0.0f).anisotropy, 0.85f);
    EXPECT_EQ (theme::sampleKnobRelief (false, {}, 0.2f, 0.0f, 14.0f, 0.0f).anisotropy, 0.0f);
    // A given colour is never brushed and its skirt is that colour darkened.
    const juce::Colour orange (0xffd08030u);
    const auto cap = theme::sampleKnobRelief (true, orange, 1.0f, 1.0f, 14.0f, 0.0f);
    EXPECT_EQ (cap.anisotropy, 0.0f);
    EXPECT_FLOAT_EQ (cap.red, orange.getFloatRed());
    // x = 13 lies beyond the cap's 9.24 but inside the radius of 14, so the sample falls on the
    // skirt.
    const auto skirt = theme::sampleKnobRelief (true, orange, 13.0f, 0.0f, 14.0f, 0.0f);
    EXPECT_NEAR (skirt.red, orange.withMultipliedBrightness (0.45f).getFloatRed(), 1e-6);
    EXPECT_FLOAT_EQ (skirt.specularPower, 12.0f);
    // Outside the outline by more than a unit: defaults, height 0.
    const auto far = theme::sampleKnobRelief (false, {}, 20.0f, 0.0f, 10.0f, 0.0f);
    // The distance is measured from the outline: 20 - 10 = 10.
    EXPECT_FLOAT_EQ (far.distance, 10.0f);
    EXPECT_EQ (far.height, 0.0f);
    EXPECT_FLOAT_EQ (far.specularPower, 16.0f);
    // Grip ridges turn with the rotation (not on flat knobs).
    const auto a = theme::sampleKnobRelief (false, {}, 9.3f, 0.0f, 12.0f, 0.0f).height;
    const auto b = theme::sampleKnobRelief (false, {}, 9.3f, 0.0f, 12.0f, juce::MathConstants<float>::pi / 24.0f).height;
    // At radius 12 the cap ends at 7.92, so x = 9.3 is on the ridged part. The same point is
    // sampled twice, the second time with the knob turned by 7.5 degrees, so only the turn can
    // change its height.
    EXPECT_GT (std::abs (a - b), 0.05f);
}
