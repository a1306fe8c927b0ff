/*
 * Chooses lane background colours from words found in a text, and renders the image shown while
 * dragging. The colour lookup walks one constant table and stops at the first word that occurs, so
 * the order of the groups decides between texts that match several. The drag image is measured
 * first, then painted in logical units onto a bitmap of twice that size.
 */
#include "theme/LaneTints.h"
#include "theme/Fonts.h"

namespace theme
{
namespace
{
// The word lists are views of arrays that live as long as the table, because the table is
// initialised in place; a group built from a temporary list would be left pointing at nothing.
struct TintGroup
{
    std::initializer_list<const char*> words;
    juce::uint32 top, bottom;
};

// Tried in this order: voices before leads, drums before basses.
const TintGroup tintGroups[] = {
    { { "choir", "vox", "sing", "vocal" }, 0xff383630, 0xff201f1a },
    { { "kalimba", "marimba", "string", "log_", "cello", "violin", "koto", "harp", "guitar", "banjo" }, 0xff33281d, 0xff1b1510 },
    { { "snare", "kick", "clap", "hat", "808", "perc", "909", "drum", "shaker", "rim", "cymbal", "tom", "timpani", "clave" },
      0xff20242c, 0xff0f1216 },
    { { "sub", "bass", "reese", "wobble" }, 0xff24352b, 0xff131f18 },
    { { "organ", "key", "clav", "rhodes", "accordion", "piano" }, 0xff37301f, 0xff1e1a11 },
    { { "sax", "brass", "trumpet", "horn", "tuba" }, 0xff3a3322, 0xff201c13 },
    { { "saw", "lead", "acid", "pluck", "flute", "arp", "whistle" }, 0xff3b3320, 0xff211d12 },
    { { "pad", "drone" }, 0xff2c2940, 0xff171523 },
};
} // namespace

std::pair<juce::Colour, juce::Colour> plateColoursFor (const juce::String& text)
{
    // The search is case-sensitive, so the table's words must stay lower case. Words match inside
    // longer ones too: "Bass Drum" holds both "bass" and "drum" and takes the drum colours, since
    // that group comes earlier.
    const auto lower = text.toLowerCase();
    for (const auto& g : tintGroups)
        for (auto* w : g.words)
            if (lower.contains (w))
                return { juce::Colour (g.top), juce::Colour (g.bottom) };
    return { juce::Colour (0xff272d38), juce::Colour (0xff151922) };
}

juce::ScaledImage makeDragImage (const juce::String& label, juce::Colour colour)
{
    const auto font = uiFontBold (12.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, label, 0.0f, 0.0f);
    const float tw = glyphs.getBoundingBox (0, -1, true).getWidth();
    // The 34 px cover 21 px before the text, 6 px after it and 7 px of slack. A 100 px label gives
    // a 134 px pill with a 107 px text box; a label too long for the 240 px limit is shortened
    // with an ellipsis.
    const int w = juce::jlimit (64, 240, (int) (tw + 34.0f));

    juce::Image image (juce::Image::ARGB, 2 * w, 48, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    const juce::Rectangle<float> body (0.5f, 0.5f, (float) w - 1.0f, 23.0f);
    g.setColour (juce::Colour (0xf011131c));
    g.fillRoundedRectangle (body, 11.0f);
    g.setColour (colour.withAlpha (0.2f));
    g.fillRoundedRectangle (body, 11.0f);
    g.setColour (colour.withAlpha (0.9f));
    g.drawRoundedRectangle (body, 11.0f, 1.2f);
    g.setColour (colour.brighter (0.25f));
    g.fillEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.setFont (font);
    g.drawText (label, juce::Rectangle<int> (21, 0, w - 27, 24), juce::Justification::centredLeft, true);
    return juce::ScaledImage (image, 2.0);
}
} // namespace theme
