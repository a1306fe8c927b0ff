#pragma once
// The score's engraving font. The painters address music symbols by their
// standard music-font code points (U+E050 the G clef, U+E0A4 a black head,
// ...); the font built into the program is LilyPond's Emmentaler, whose em is
// four staff spaces too but whose glyphs sit at other code points. This file
// makes the typeface once and maps every code point the score draws onto
// Emmentaler's glyph, with a size factor and an offset (in staff spaces of
// the drawn size) wherever Emmentaler's anchor differs:
//  - the percussion clef starts 0.67 space right of its origin in Emmentaler;
//  - the accent is centred on its origin in Emmentaler, the painters place
//    it by its lower left corner;
//  - the dynamic letters lean left of their origin;
//  - the triplet mark is the time-signature "3" at half size;
//  - the metronome notes have no glyph: head, 3.5-space stem and flag are
//    drawn together.
// Message thread (painting).
#include <juce_graphics/juce_graphics.h>

namespace theme
{
// The typeface, made once from the program's resources; null when it cannot
// be made (or while a test has switched it off).
juce::Typeface::Ptr musicTypeface();
void setMusicTypefaceMissingForTesting (bool missing);

// How one code point is drawn.
struct MusicGlyph
{
    juce::String text;   // Emmentaler's characters; empty for a code point the score does not draw
    float scale = 1.0f;  // size factor
    float dx = 0, dy = 0; // offset of the origin, in staff spaces of the drawn size
    int stem = 0;        // metronome notes: +1 stem up, -1 stem down, 0 none
    juce::String flag;   // metronome notes: the flag drawn at the stem's end
};
MusicGlyph musicGlyph (juce::juce_wchar codePoint);

// Every code point the score draws, for tests and checks.
const juce::Array<juce::juce_wchar>& mappedMusicCodePoints();

// One font kept for the last staff space asked for: the music typeface at a
// point height of 4 spaces, or without it the plain interface font of
// max(9, 3 spaces). Remade only when the space differs by more than 0.001.
struct MusicFontCache
{
    juce::Font font;
    float size = -1.0f;
    const juce::Font& at (float staffSpace);
};

// The box of a code point's ink drawn at the origin (empty without the typeface).
juce::Rectangle<float> musicGlyphBounds (MusicFontCache& cache, juce::juce_wchar codePoint, float staffSpace);

// Draws a code point with its origin at (x, baseline y) so that the glyph's
// staff space is `staffSpace`, in the context's colour. False (nothing
// drawn) without the typeface or for a code point the score does not draw.
bool drawMusicGlyph (juce::Graphics& g, MusicFontCache& cache, juce::juce_wchar codePoint, float x, float y, float staffSpace);
} // namespace theme
