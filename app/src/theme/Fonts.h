#pragma once
// The program's font helpers. Fonts name no face file: the look and feel's
// typeface lookup maps the default sans-serif (and serif) name to the embedded
// Inter faces and the default monospaced name (or any name containing "mono")
// to the embedded JetBrains Mono faces. JUCE turns a font into a typeface only
// through the default look and feel and caches the result, so MivoLookAndFeel
// must be the default before the first text is drawn.
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// Plain interface text, at least 9 units high.
juce::Font uiFont (float height);
// Bold interface text, at least 9.
juce::Font uiFontBold (float height);
// Bold monospaced text, at least 7.
juce::Font monoFont (float height);
// Plain monospaced text, at least 7.
juce::Font monoFontPlain (float height);
// Bold interface text with extra kerning 0.09 for small engraved labels, at least 7.
juce::Font labelFont (float height);

// A font of the default sans-serif family with exactly this height and style
// (no minimum): the form used where a painter names a height and a weight.
juce::Font fontOf (float height, int styleFlags = juce::Font::plain);
// The same in the default monospaced family.
juce::Font monoOf (float height, int styleFlags = juce::Font::plain);

// Width of the bounding box of all glyphs of the text laid out on one line,
// blanks included; 0 for an empty text.
float textWidth (const juce::Font& font, const juce::String& text);

// The text three times with ellipsis: black at alpha 0.5 one unit up, white at
// alpha 0.1 one unit down, then the colour in place.
void drawEngravedText (juce::Graphics& g, juce::Rectangle<int> area, const juce::Font& font,
                       const juce::String& text, juce::Justification justification, juce::Colour colour);

// The four embedded faces, created once from the program's binary resources.
enum class EmbeddedFace
{
    sansRegular,
    sansBold,
    monoRegular,
    monoBold
};
juce::Typeface::Ptr embeddedTypeface (EmbeddedFace face);
} // namespace theme
