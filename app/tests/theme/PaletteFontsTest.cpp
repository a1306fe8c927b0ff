/*
 * Checks the theme's colours, the rule that picks a track's colour, and the fonts. The palette is
 * a set of global colours that setColourSafe rewrites in place, so the first test records them,
 * switches, compares and then switches back; later tests that use the palette rely on that last
 * step. The font tests build on each other: first the sizes and names the helpers return, then the
 * embedded faces, and last the look and feel that joins names to faces, compared by typeface
 * pointer.
 */
#include "ThemeTestSupport.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

namespace
{
// Holds the address of the global colour, not a copy, so a read after a switch sees the new value.
struct Entry
{
    const char* name;
    const juce::Colour* colour;
};

// A colour left out of this list is not checked for staying put under the colour-safe switch, so a
// new palette colour belongs here too.
std::vector<Entry> palette()
{
    return { { "base0", &theme::base0 },   { "base1", &theme::base1 },     { "base2", &theme::base2 },
             { "base3", &theme::base3 },   { "base4", &theme::base4 },     { "base5", &theme::base5 },
             { "base6", &theme::base6 },   { "base7", &theme::base7 },     { "base8", &theme::base8 },
             { "text", &theme::text },     { "textDim", &theme::textDim }, { "textFaint", &theme::textFaint },
             { "accent", &theme::accent }, { "violet", &theme::violet },   { "green", &theme::green },
             { "green2", &theme::green2 }, { "orange", &theme::orange },   { "pink", &theme::pink },
             { "red", &theme::red },       { "yellow", &theme::yellow },   { "lilac", &theme::lilac } };
}
} // namespace

// The comparisons are EXPECTs, so a wrong colour does not end the test before the palette is
// switched back.
TEST (Palette, ColourSafeSwitchesExactlyItsFourColoursAndRestoresThem)
{
    std::map<std::string, juce::uint32> before;
    for (auto& e : palette())
        before[e.name] = e.colour->getARGB();

    theme::setColourSafe (true);
    EXPECT_TRUE (theme::colourSafe);
    // A name missing from this map must keep its recorded value. green and green2 both turn into
    // the same blue, so they can't be told apart while the switch is on.
    const std::map<std::string, juce::uint32> safe { { "green", 0xff5ec3ff }, { "orange", 0xfff0e442 },
                                                     { "pink", 0xffff7a3d }, { "green2", 0xff5ec3ff } };
    for (auto& e : palette())
    {
        auto it = safe.find (e.name);
        EXPECT_EQ (e.colour->getARGB(), it != safe.end() ? it->second : before[e.name]) << e.name;
    }

    theme::setColourSafe (false);
    EXPECT_FALSE (theme::colourSafe);
    for (auto& e : palette())
        EXPECT_EQ (e.colour->getARGB(), before[e.name]) << e.name;
    // The loop above only proves a return to the recorded values; these two literals pin what the
    // standard values are.
    EXPECT_EQ (theme::green.getARGB(), 0xff3ddc97u);
    EXPECT_EQ (theme::pink.getARGB(), 0xffff6b8au);
}

// With empty text the index decides, and index 10 gives the colour of index 0, so the defaults
// wrap round. With text the index has no say: "#7aa2f7" at index 5 stays 7aa2f7. The hash is
// optional, capitals are accepted, six digits get alpha ff, and eight digits carry their alpha
// first, as in 80102030.
TEST (TrackColour, ColourTextWinsElseDefaultPaletteByIndex)
{
    struct Case
    {
        const char* color;
        int index;
        juce::uint32 expected;
    };
    const Case cases[] = {
        { "", 0, 0xff7aa2f7 },          { "#7aa2f7", 5, 0xff7aa2f7 },  { "", 10, 0xff7aa2f7 },
        { "", 13, 0xffe8837b },         { "", 9, 0xff9aa7ff },         { "#80102030", 0, 0x80102030 },
        { "102030", 3, 0xff102030 },    { "#FFAA00", 1, 0xffffaa00 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::trackColour (juce::String (c.color), c.index).getARGB(), c.expected)
            << "color '" << c.color << "' index " << c.index;
}

// trackColour also takes a record, of which it needs no more than a color member. An empty member
// falls back to the index just as empty text does: index 4 gives lilac.
TEST (TrackColour, TrackRecordsWithAColourFieldWork)
{
    struct FakeTrack
    {
        juce::String color;
    };
    EXPECT_EQ (mivodaw::trackColour (FakeTrack { "#81c995" }, 7).getARGB(), 0xff81c995u);
    EXPECT_EQ (mivodaw::trackColour (FakeTrack {}, 4), theme::lilac);
}

// Requests below the minimum are raised to it: 9 for the two UI fonts, 7 for the mono and label
// fonts. A height at or above the minimum passes unchanged, as 9, 12.5 and 8.5 show.
TEST (Fonts, HeightsHaveTheirMinima)
{
    EXPECT_FLOAT_EQ (theme::uiFont (4.0f).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (theme::uiFont (9.0f).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (theme::uiFont (12.5f).getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (theme::uiFontBold (3.0f).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (theme::monoFont (6.0f).getHeight(), 7.0f);
    EXPECT_FLOAT_EQ (theme::monoFontPlain (2.0f).getHeight(), 7.0f);
    EXPECT_FLOAT_EQ (theme::labelFont (5.4f).getHeight(), 7.0f);
    EXPECT_FLOAT_EQ (theme::labelFont (8.5f).getHeight(), 8.5f);
    EXPECT_FLOAT_EQ (theme::labelFont (8.0f).getExtraKerningFactor(), 0.09f);

    EXPECT_TRUE (theme::uiFontBold (12).isBold());
    EXPECT_FALSE (theme::uiFont (12).isBold());
    // monoFont is the bold one of the pair; the regular weight has to be asked for with
    // monoFontPlain.
    EXPECT_TRUE (theme::monoFont (9).isBold());
    EXPECT_FALSE (theme::monoFontPlain (9).isBold());
    // The fonts carry JUCE's default family names, not those of the embedded faces. The look and
    // feel has to translate them, which the LookAndFeel test below checks.
    EXPECT_EQ (theme::monoFont (9).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (theme::uiFont (9).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
}

TEST (Fonts, EmbeddedFacesAreTheNamedStaticFaces)
{
    using theme::EmbeddedFace;
    struct Case
    {
        EmbeddedFace face;
        const char* family;
        const char* style;
    };
    // The sans bold face is a semi-bold cut, hence "Semi". The style is matched as a part of the
    // face's own style name, without regard to case.
    const Case cases[] = { { EmbeddedFace::sansRegular, "Inter", "Regular" },
                           { EmbeddedFace::sansBold, "Inter", "Semi" },
                           { EmbeddedFace::monoRegular, "JetBrains Mono", "Regular" },
                           { EmbeddedFace::monoBold, "JetBrains Mono", "Bold" } };
    for (const auto& c : cases)
    {
        auto t = theme::embeddedTypeface (c.face);
        // Stops the test on a null face, since the next lines read through the pointer.
        ASSERT_NE (t, nullptr);
        EXPECT_EQ (t->getName(), c.family);
        EXPECT_TRUE (t->getStyle().removeCharacters (" ").containsIgnoreCase (c.style)) << t->getStyle();
        // Static faces, not a variable font: one weight per file.
        EXPECT_FALSE (t->getStyle().containsIgnoreCase ("variable"));
    }
    // Two requests give the same typeface object. The pointer comparisons in the next test depend
    // on this.
    EXPECT_EQ (theme::embeddedTypeface (EmbeddedFace::sansBold), theme::embeddedTypeface (EmbeddedFace::sansBold));
}

TEST (Fonts, LookAndFeelMapsDefaultNamesToTheEmbeddedFaces)
{
    auto& lnf = mivodaw::test::testLookAndFeel();
    using theme::EmbeddedFace;
    EXPECT_EQ (lnf.getTypefaceForFont (theme::uiFont (12)), theme::embeddedTypeface (EmbeddedFace::sansRegular));
    EXPECT_EQ (lnf.getTypefaceForFont (theme::uiFontBold (12)), theme::embeddedTypeface (EmbeddedFace::sansBold));
    EXPECT_EQ (lnf.getTypefaceForFont (theme::monoFontPlain (9)), theme::embeddedTypeface (EmbeddedFace::monoRegular));
    EXPECT_EQ (lnf.getTypefaceForFont (theme::monoFont (9)), theme::embeddedTypeface (EmbeddedFace::monoBold));
    // The choice goes by name and weight: a family with MONO in capitals still gets the embedded
    // mono face, and the default serif name gets the sans face with its bold kept.
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font ("Roboto MONO", 10, juce::Font::plain)),
               theme::embeddedTypeface (EmbeddedFace::monoRegular));
    EXPECT_EQ (lnf.getTypefaceForFont (juce::Font (juce::Font::getDefaultSerifFontName(), 10, juce::Font::bold)),
               theme::embeddedTypeface (EmbeddedFace::sansBold));

    // Any other family keeps JUCE's own lookup.
    const auto other = lnf.getTypefaceForFont (juce::Font ("DejaVu Sans", 10, juce::Font::plain));
    // Only the difference from the embedded faces is checked, not which face the lookup finds, as
    // that depends on the fonts of the machine.
    EXPECT_NE (other, theme::embeddedTypeface (EmbeddedFace::sansRegular));
    EXPECT_NE (other, theme::embeddedTypeface (EmbeddedFace::monoRegular));

    // Text drawn through the default look and feel really uses Inter.
    EXPECT_EQ (theme::uiFont (12).getTypefacePtr()->getName(), "Inter");
    EXPECT_EQ (theme::monoFont (12).getTypefacePtr()->getName(), "JetBrains Mono");
}

// Trailing blanks must add to the width: three of them add more than 3 px to "Reverb". Doubling
// the height from 12 to 24 need only give 1.8 times the width, which leaves room for rounding in
// the glyph advances.
TEST (Fonts, TextWidthCountsBlanks)
{
    const auto f = theme::uiFont (12);
    EXPECT_EQ (theme::textWidth (f, {}), 0.0f);
    const float word = theme::textWidth (f, "Reverb");
    EXPECT_GT (word, 10.0f);
    EXPECT_GT (theme::textWidth (f, "Reverb   "), word + 3.0f);
    EXPECT_GT (theme::textWidth (theme::uiFont (24), "Reverb"), 1.8f * word);
}
