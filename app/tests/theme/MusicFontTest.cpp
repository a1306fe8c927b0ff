// The engraving font: every code point the score draws leaves ink, each
// glyph stands where the painters expect its anchor (heads centred on the
// baseline, the G clef round its line, time digits filling a half staff, the
// accent by its lower left corner, dynamics starting at their origin), the
// metronome notes are drawn whole, and without the typeface nothing is drawn.
#include "ThemeTestSupport.h"
#include "theme/MusicFont.h"

namespace
{
// The box of the pixels whose alpha exceeds 96.
juce::Rectangle<int> glyphInkBox (const juce::Image& image)
{
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 96)
            {
                x0 = std::min (x0, x), y0 = std::min (y0, y);
                x1 = std::max (x1, x), y1 = std::max (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// One code point drawn at (100, 150) at staff space s on a 300 x 300 canvas.
juce::Image drawn (juce::juce_wchar cp, float s, bool* ok = nullptr)
{
    mivodaw::test::Canvas c (300, 300);
    theme::MusicFontCache cache;
    c.g.setColour (juce::Colours::black);
    const bool drew = theme::drawMusicGlyph (c.g, cache, cp, 100.0f, 150.0f, s);
    if (ok != nullptr)
        *ok = drew;
    return c.image;
}

// Runs of ink along one row: how many separate stretches cross it.
int inkRuns (const juce::Image& image, int row)
{
    int runs = 0;
    bool in = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const bool ink = image.getPixelAt (x, row).getAlpha() > 96;
        runs += ink && ! in ? 1 : 0;
        in = ink;
    }
    return runs;
}
} // namespace

TEST (MusicFont, TheTypefaceIsBuiltInAndEveryMappedCodePointDrawsInk)
{
    ASSERT_NE (theme::musicTypeface(), nullptr);
    const auto& all = theme::mappedMusicCodePoints();
    // Clefs 3, digits 10, heads 5, flags 6, accidentals 5, accents 2, rests 6,
    // dynamics 6, the triplet 1, metronome notes 10.
    EXPECT_EQ (all.size(), 54);
    for (auto cp : all)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) cp).toStdString());
        bool ok = false;
        const auto image = drawn (cp, 10.0f, &ok);
        EXPECT_TRUE (ok);
        EXPECT_GT (mivodaw::test::countOpaque (image, image.getBounds(), 96), 8);
    }
    bool ok = true;
    EXPECT_EQ (mivodaw::test::countOpaque (drawn (0xE0A0, 10.0f, &ok), { 0, 0, 300, 300 }), 0); // not one of ours
    EXPECT_FALSE (ok);
}

TEST (MusicFont, GlyphsStandOnTheAnchorsThePaintersUse)
{
    const float s = 10.0f;
    {
        // A black head at staff space 10: 13 px wide from its origin, centred on the baseline.
        const auto box = glyphInkBox (drawn (0xE0A4, s));
        EXPECT_NEAR (box.getWidth(), 13, 1);
        EXPECT_NEAR (box.getX(), 100, 1);
        EXPECT_NEAR (box.getCentreY(), 150, 1);
        EXPECT_NEAR (box.getHeight(), 11, 1.5);
    }
    {
        // The G clef drawn on its line (the origin row): it reaches 4.8
        // spaces above and 2.5 below, and its curl crosses the line twice
        // either side of the bowl's middle.
        const auto image = drawn (0xE050, s);
        const auto box = glyphInkBox (image);
        EXPECT_NEAR (box.getY(), 150 - 48, 2);
        EXPECT_NEAR (box.getBottom(), 150 + 25, 2);
        EXPECT_GE (inkRuns (image, 150), 3);
        EXPECT_LE (inkRuns (image, 150 - 30), 2); // above the bowl only the stem
    }
    {
        // "4" over "4": each figure fills the two spaces above its baseline.
        mivodaw::test::Canvas c (300, 300);
        theme::MusicFontCache cache;
        c.g.setColour (juce::Colours::black);
        const float top = 100.0f;
        theme::drawMusicGlyph (c.g, cache, 0xE084, 100.0f, top + 2 * s, s);
        theme::drawMusicGlyph (c.g, cache, 0xE084, 100.0f, top + 4 * s, s);
        const auto box = glyphInkBox (c.image);
        EXPECT_NEAR (box.getY(), 100, 1);
        EXPECT_NEAR (box.getBottom(), 140, 1);
        EXPECT_GT (inkRuns (c.image, 110), 0);
        EXPECT_GT (inkRuns (c.image, 130), 0);
    }
    {
        // The accent: its lower left corner at the origin, 1.5 spaces wide.
        const auto box = glyphInkBox (drawn (0xE4A0, s));
        EXPECT_NEAR (box.getX(), 100, 1.5);
        EXPECT_NEAR (box.getBottom(), 150, 1.5);
        EXPECT_NEAR (box.getWidth(), 15, 1.5);
    }
    {
        // The percussion clef starts at its origin and is centred on it.
        const auto box = glyphInkBox (drawn (0xE069, s));
        EXPECT_NEAR (box.getX(), 100, 1.5);
        EXPECT_NEAR (box.getCentreY(), 150, 1.5);
    }
    for (juce::juce_wchar dyn : { 0xE52B, 0xE520, 0xE52C, 0xE52D, 0xE522, 0xE52F })
    {
        const auto box = glyphInkBox (drawn (dyn, s));
        EXPECT_NEAR (box.getX(), 100, 1.5) << juce::String::toHexString ((int) dyn);
    }
    {
        // The whole rest hangs from its line; the half rest sits on it.
        EXPECT_NEAR (glyphInkBox (drawn (0xE4E3, s)).getY(), 150, 1);
        EXPECT_NEAR (glyphInkBox (drawn (0xE4E4, s)).getBottom(), 150, 1);
    }
    {
        // The triplet mark is a "3" one space high.
        EXPECT_NEAR (glyphInkBox (drawn (0xE883, s)).getHeight(), 10, 1.5);
    }
}

TEST (MusicFont, MetronomeNotesAreHeadStemAndFlag)
{
    const float s = 10.0f;
    const auto quarter = glyphInkBox (drawn (0xECA5, s));
    EXPECT_NEAR (quarter.getY(), 150 - 35, 1.5);       // the stem's tip 3.5 spaces up
    EXPECT_NEAR (quarter.getBottom(), 150 + 6, 1.5);   // the head round the baseline
    const auto eighth = glyphInkBox (drawn (0xECA7, s));
    EXPECT_GT (eighth.getWidth(), quarter.getWidth() + 3); // the flag reaches right
    const auto whole = glyphInkBox (drawn (0xECA2, s));
    EXPECT_LT (whole.getHeight(), 15);                 // no stem
    const auto down = glyphInkBox (drawn (0xECA6, s));
    EXPECT_NEAR (down.getBottom(), 150 + 35, 1.5);
}

TEST (MusicFont, WithoutTheTypefaceNothingIsDrawnAndTheCacheFallsBackToTheInterfaceFont)
{
    theme::setMusicTypefaceMissingForTesting (true);
    bool ok = true;
    const auto image = drawn (0xE0A4, 10.0f, &ok);
    theme::MusicFontCache cache;
    const auto font = cache.at (2.0f);
    theme::setMusicTypefaceMissingForTesting (false);
    EXPECT_FALSE (ok);
    EXPECT_EQ (mivodaw::test::countOpaque (image, image.getBounds()), 0);
    EXPECT_FLOAT_EQ (font.getHeight(), 9.0f);

    // The cache keeps its font until the size moves by more than 0.001.
    theme::MusicFontCache c2;
    c2.at (5.0f);
    const float h = c2.at (5.0005f).getHeight();
    EXPECT_FLOAT_EQ (c2.size, 5.0f);
    c2.at (5.1f);
    EXPECT_FLOAT_EQ (c2.size, 5.1f);
    EXPECT_GT (c2.at (5.1f).getHeight(), h);
}
