#pragma once
// Vector painters of the hardware look: translucent button faces, lit buttons
// with a soft glow, raised cards, glow rings, the four-point sparkle and
// seven-segment numerals, plus a few small frame helpers. Each takes the
// Graphics first and draws at once; only the panel-name plate is kept as a
// picture.
#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
}

namespace theme
{
class BackdropPicture;
// Linear gradient from accent to violet (alphas multiplied by alpha) over width.
juce::ColourGradient glowGradient (juce::Point<float> start, float width, float alpha);

// Draws an image whose pixels are `scale` times its logical size at (x, y).
void drawImageScaled (juce::Graphics& g, const juce::Image& image, int x, int y, float scale);

// Three soft rings around a rounded rectangle.
void drawOutline (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, float cornerSize, float spread);

// The neutral translucent face of ordinary buttons.
void drawButtonBase (juce::Graphics& g, bool highlighted, bool down, juce::Rectangle<float> bounds, float cornerSize);

// A button lit in a colour; glow 0..1.
void drawLitButton (juce::Graphics& g, juce::Colour colour, bool highlighted, juce::Rectangle<float> bounds,
                    float cornerSize, float glow);

// A floating card with soft shadows, a sheen and a rim scaled by intensity.
void drawRaisedCard (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, float cornerSize,
                     float intensity);

// A four-point star with concave sides, w/2 in radius, centred in the bounds;
// `pinch` places the sides' control points (a share of the radius from the centre).
juce::Path sparklePath (juce::Rectangle<float> bounds, float pinch = 0.128f);
void fillSparkle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds);

// A number as seven-segment digits, right-aligned and fitted into the bounds.
// Digits, '-' and '.' are drawn; every other character is skipped.
void drawSevenSegment (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> bounds);

// The sizes drawSevenSegment uses for a text in a box (after fitting).
struct SevenSegmentMetrics
{
    float thickness = 0, digitWidth = 0, gap = 0, dot = 0;
    float length = 0; // total run length (ends with the trailing gap)
    float startX = 0; // where the pen starts
};
SevenSegmentMetrics sevenSegmentMetrics (const juce::String& text, juce::Rectangle<float> bounds);

// The segment bits of a character (a = bit 6 .. g = bit 0); -1 when not a digit or '-'.
int sevenSegmentBits (juce::juce_wchar c);

// Seven-segment figures scaled to a box (the readout form used by rack cards).
void drawSwitch (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> bounds);

// A soft-cornered square built from quadratic curves.
void fillSquircle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area);
void fillSquircle (juce::Graphics& g, juce::Rectangle<float> area); // in the current colour

// A glowing accent frame with corner marks around a rectangle (drawn over children).
void drawGlowFrame (juce::Graphics& g, juce::Rectangle<float> area);

// Soft black bands just outside the top and side edges of a rectangle, drawn
// only where the clip reaches them.
void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> area);

// A recessed frame around a rectangle (the same look as the sunken frame).
void drawHeaderStrip (juce::Graphics& g, juce::Rectangle<int> area);

// A panel that is present but not built yet: a dim plate with its class name
// (and an optional second line) in the middle.
// Kept as one picture per text, size and display scale.
void drawPanelName (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name,
                    const juce::String& detail = {});
// The same over the whole panel through the panel's own picture: with the
// window's backdrop baked under it when the window marks the panel opaque.
void drawPanelName (juce::Graphics& g, const juce::Component& panel, BackdropPicture& picture, const juce::String& name,
                    const juce::String& detail = {});

// A tag chip at the right end of a row: nothing when the text's width + 15
// is not less than the row's width; otherwise a rounded chip (corner 7) of
// min(text width + 14, row width), from the row's top + 5 to its bottom - 5,
// in the colour at alpha 0.14 with the text in the colour brightened by 0.2
// centred in it. The row gives up the chip's width and a gap of up to 4.
void drawTagChip (juce::Graphics& g, juce::Rectangle<float>& row, const juce::String& text, juce::Colour colour,
                  const juce::Font& font);

// A length that a shrunk shape must not take below zero.
inline float nonNegative (float v) { return v > 0.0f ? v : 0.0f; }
// One pixel row from left to right; nothing when the span is empty.
inline void drawHLine (juce::Graphics& g, float row, float left, float right)
{
    if (right > left)
        g.drawHorizontalLine ((int) row, left, right);
}
} // namespace theme
