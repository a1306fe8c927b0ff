/*
 * Builds fonts from JUCE's default family names, measures and draws text with them, and loads the
 * embedded typefaces. The font helpers only name a family, height and style; embeddedTypeface is
 * separate from them, loads a face on its first request and hands out the same pointer afterwards.
 */
#include "theme/Fonts.h"
#include <MivoResources.h>

namespace theme
{
juce::Font uiFont (float height)
{
    // Written as a comparison, so a height that is not a number also becomes 9; 6 becomes 9 and 12
    // stays 12.
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height > 9.0f ? height : 9.0f, juce::Font::plain);
}

juce::Font uiFontBold (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height > 9.0f ? height : 9.0f, juce::Font::bold);
}

juce::Font monoFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height > 7.0f ? height : 7.0f, juce::Font::bold);
}

juce::Font monoFontPlain (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height > 7.0f ? height : 7.0f, juce::Font::plain);
}

juce::Font labelFont (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height > 7.0f ? height : 7.0f, juce::Font::bold)
        .withExtraKerningFactor (0.09f);
}

// No floor here: a 6.5 unit caption stays 6.5 where uiFont would raise it to 9.
juce::Font fontOf (float height, int styleFlags)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);
}

juce::Font monoOf (float height, int styleFlags)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, styleFlags);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;
    juce::GlyphArrangement ga;
    ga.addLineOfText (font, text, 0.0f, 0.0f);
    // Start 0 and count -1 take in every glyph, and true keeps the blanks, so trailing spaces
    // widen the result.
    return ga.getBoundingBox (0, -1, true).getWidth();
}

void drawEngravedText (juce::Graphics& g, juce::Rectangle<int> area, const juce::Font& font,
                       const juce::String& text, juce::Justification justification, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (text, area.translated (0, -1), justification, true);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawText (text, area.translated (0, 1), justification, true);
    g.setColour (colour);
    // Drawn last, so the colour covers the middle of both copies and leaves a dark edge above and
    // a light one below.
    g.drawText (text, area, justification, true);
}

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

juce::Typeface::Ptr embeddedTypeface (EmbeddedFace face)
{
    // Function-local statics: created once, on first use, thread-safe.
    switch (face)
    {
        // The braces give each static its own scope, and a face that is not asked for is not
        // loaded.
        case EmbeddedFace::sansRegular:
        {
            static juce::Typeface::Ptr t = load (MivoResources::InterRegular_ttf, MivoResources::InterRegular_ttfSize);
            return t;
        }
        case EmbeddedFace::sansBold:
        {
            static juce::Typeface::Ptr t = load (MivoResources::InterSemiBold_ttf, MivoResources::InterSemiBold_ttfSize);
            return t;
        }
        case EmbeddedFace::monoRegular:
        {
            static juce::Typeface::Ptr t = load (MivoResources::JetBrainsMonoRegular_ttf, MivoResources::JetBrainsMonoRegular_ttfSize);
            return t;
        }
        case EmbeddedFace::monoBold:
        {
            static juce::Typeface::Ptr t = load (MivoResources::JetBrainsMonoBold_ttf, MivoResources::JetBrainsMonoBold_ttfSize);
            return t;
        }
    }
    // Reached only by a value outside the four enumerators; the pointer is then null.
    return {};
}
} // namespace theme
