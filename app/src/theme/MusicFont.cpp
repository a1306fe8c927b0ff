#include "theme/MusicFont.h"
#include "theme/Fonts.h"
#include <MivoResources.h>
#include <map>

namespace theme
{
namespace
{
bool missingForTesting = false;

juce::String chars (std::initializer_list<juce::juce_wchar> cs)
{
    juce::String s;
    for (auto c : cs)
        s += juce::String::charToString (c);
    return s;
}

using Table = std::map<juce::juce_wchar, MusicGlyph>;

void addMetronomeNotes (Table& t)
{
    // Heads: whole, then half, then black; flags from the eighth on.
    struct Note
    {
        juce::juce_wchar cp, head;
        int stem;
        juce::juce_wchar flag;
    };
    const Note notes[] { { 0xECA2, 0xE0E8, 0, 0 },      { 0xECA3, 0xE0E9, 1, 0 },      { 0xECA4, 0xE0E9, -1, 0 },
                         { 0xECA5, 0xE0EA, 1, 0 },      { 0xECA6, 0xE0EA, -1, 0 },     { 0xECA7, 0xE0EA, 1, 0xE0D2 },
                         { 0xECA8, 0xE0EA, -1, 0xE0DA }, { 0xECA9, 0xE0EA, 1, 0xE0D3 }, { 0xECAA, 0xE0EA, -1, 0xE0DB },
                         { 0xECAB, 0xE0EA, 1, 0xE0D4 } };
    for (const auto& n : notes)
    {
        MusicGlyph g;
        g.text = chars ({ n.head });
        g.stem = n.stem;
        if (n.flag != 0)
            g.flag = chars ({ n.flag });
        t[n.cp] = g;
    }
}

Table makeTable()
{
    Table t;
    const auto plain = [&t] (juce::juce_wchar cp, const juce::String& text, float dx = 0.0f, float dy = 0.0f, float scale = 1.0f)
    {
        MusicGlyph g;
        g.text = text;
        g.dx = dx;
        g.dy = dy;
        g.scale = scale;
        t[cp] = g;
    };
    // Clefs.
    plain (0xE050, chars ({ 0xE085 }));
    plain (0xE062, chars ({ 0xE083 }));
    plain (0xE069, chars ({ 0xE08B }), -0.668f);
    // Time-signature digits: Emmentaler's own figures sit on the baseline, two spaces high.
    for (int d = 0; d < 10; ++d)
        plain ((juce::juce_wchar) (0xE080 + d), juce::String (d));
    // Heads.
    plain (0xE0A2, chars ({ 0xE0E8 }));
    plain (0xE0A3, chars ({ 0xE0E9 }));
    plain (0xE0A4, chars ({ 0xE0EA }));
    plain (0xE0A9, chars ({ 0xE0F6 }));
    plain (0xE0B3, chars ({ 0xE0F7 }));
    // Flags, up and down.
    const juce::juce_wchar flags[] { 0xE0D2, 0xE0DA, 0xE0D3, 0xE0DB, 0xE0D4, 0xE0DC };
    for (int i = 0; i < 6; ++i)
        plain ((juce::juce_wchar) (0xE240 + i), chars ({ flags[i] }));
    // Accidentals: flat, natural, sharp, double sharp, double flat.
    const juce::juce_wchar accidentals[] { 0xE021, 0xE01D, 0xE013, 0xE01C, 0xE02A };
    for (int i = 0; i < 5; ++i)
        plain ((juce::juce_wchar) (0xE260 + i), chars ({ accidentals[i] }));
    // Accents: the painters place them by their lower left corner (the mark
    // 1.36 spaces wide, 0.98 high); Emmentaler's is centred on its origin.
    plain (0xE4A0, chars ({ 0xE048 }), 0.678f, -0.49f);
    plain (0xE4A1, chars ({ 0xE048 }), 0.678f, -0.49f);
    // Rests: whole, half, quarter, eighth, sixteenth, thirty-second.
    const juce::juce_wchar rests[] { 0xE000, 0xE001, 0xE008, 0xE00B, 0xE00C, 0xE00D };
    for (int i = 0; i < 6; ++i)
        plain ((juce::juce_wchar) (0xE4E3 + i), chars ({ rests[i] }));
    // Dynamics as letter runs, moved right so that the run starts at its origin.
    plain (0xE52B, "pp", 0.532f);
    plain (0xE520, "p", 0.532f);
    plain (0xE52C, "mp", 0.172f);
    plain (0xE52D, "mf", 0.172f);
    plain (0xE522, "f", 0.408f);
    plain (0xE52F, "ff", 0.408f);
    // The triplet mark.
    plain (0xE883, "3", 0.0f, 0.0f, 0.5f);
    addMetronomeNotes (t);
    return t;
}

const Table& table()
{
    static const Table t = makeTable();
    return t;
}

// Laid out as one line of text whose baseline starts at (x, y).
void drawText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float y)
{
    juce::GlyphArrangement ga;
    ga.addLineOfText (font, text, x, y);
    ga.draw (g);
}
} // namespace

juce::Typeface::Ptr musicTypeface()
{
    static juce::Typeface::Ptr t =
        juce::Typeface::createSystemTypefaceFor (MivoResources::emmentaler20_otf, (size_t) MivoResources::emmentaler20_otfSize);
    return missingForTesting ? nullptr : t;
}

void setMusicTypefaceMissingForTesting (bool missing) { missingForTesting = missing; }

MusicGlyph musicGlyph (juce::juce_wchar codePoint)
{
    const auto& t = table();
    const auto it = t.find (codePoint);
    return it != t.end() ? it->second : MusicGlyph {};
}

const juce::Array<juce::juce_wchar>& mappedMusicCodePoints()
{
    static const juce::Array<juce::juce_wchar> all = []
    {
        juce::Array<juce::juce_wchar> a;
        for (const auto& [cp, g] : table())
            a.add (cp);
        return a;
    }();
    return all;
}

const juce::Font& MusicFontCache::at (float staffSpace)
{
    if (size < 0.0f || std::abs (staffSpace - size) > 0.001f)
    {
        size = staffSpace;
        // JUCE 7 scales outlines by the font height over ascender minus
        // descender, which for Emmentaler is exactly its em: a height of four
        // spaces is an em of four spaces. (Its point height counts the
        // ascender alone, 0.8 em, and would draw every glyph 25 % too large.)
        if (auto tf = musicTypeface())
            font = juce::Font (tf).withHeight (4.0f * staffSpace);
        else
            font = uiFont (std::max (9.0f, 3.0f * staffSpace));
    }
    return font;
}

juce::Rectangle<float> musicGlyphBounds (MusicFontCache& cache, juce::juce_wchar codePoint, float staffSpace)
{
    const auto glyph = musicGlyph (codePoint);
    if (musicTypeface() == nullptr || glyph.text.isEmpty())
        return {};
    const float s = staffSpace * glyph.scale;
    juce::GlyphArrangement ga;
    ga.addLineOfText (cache.at (s), glyph.text, glyph.dx * s, glyph.dy * s);
    return ga.getBoundingBox (0, -1, true);
}

bool drawMusicGlyph (juce::Graphics& g, MusicFontCache& cache, juce::juce_wchar codePoint, float x, float y, float staffSpace)
{
    if (musicTypeface() == nullptr)
        return false;
    const auto glyph = musicGlyph (codePoint);
    if (glyph.text.isEmpty())
        return false;
    const float s = staffSpace * glyph.scale;
    const float gx = x + glyph.dx * s, gy = y + glyph.dy * s;
    drawText (g, cache.at (s), glyph.text, gx, gy);
    if (glyph.stem != 0)
    {
        // Black and half heads are 1.3 spaces wide; the stem stands on the
        // head's right edge going up, on its left edge going down.
        const float w = std::max (0.12f * s, 0.8f), headWidth = 1.3f * s;
        const float stemX = glyph.stem > 0 ? gx + headWidth - w : gx;
        const float tip = gy - (float) glyph.stem * 3.5f * s;
        g.fillRect (juce::Rectangle<float> (stemX, std::min (gy, tip), w, 3.5f * s));
        if (glyph.flag.isNotEmpty())
            drawText (g, cache.at (s), glyph.flag, stemX, tip);
    }
    return true;
}
} // namespace theme
