/*
 * Paints buttons, cards, frames, figures and name plates straight into the caller's Graphics,
 * mostly as layers of translucent fills where later layers cover earlier ones. The outline, both
 * button faces and the glow frame share one ring painter. Seven-segment text is measured first,
 * and the drawing loop then advances its pen by the same steps the measurement summed, so the two
 * must change together. Name plates go through a static picture store that has no lock, so they
 * must not be drawn from two threads at once. Colours, gradients and fonts set on the way are not
 * put back, so callers set their own afterwards.
 */
#include "theme/Painters.h"
#include "theme/OpaqueCopy.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/Backdrops.h"
#include "theme/WindowBackdrop.h"
#include <cmath>
#include <map>

namespace theme
{
// Both ends share start.y, so the blend runs purely left to right: from x 10 with width 100,
// violet is reached at 110. Multiplying the alpha keeps whatever transparency the two colours
// already have.
juce::ColourGradient glowGradient (juce::Point<float> start, float width, float alpha)
{
    return juce::ColourGradient (accent.withMultipliedAlpha (alpha), start.x, start.y,
                                 violet.withMultipliedAlpha (alpha), start.x + width, start.y, false);
}

void drawImageScaled (juce::Graphics& g, const juce::Image& image, int x, int y, float scale)
{
    blitSprite (g, image, x, y, scale, 1.0f);
}

namespace
{
// Strokes from the inside out, each ring wider and fainter. With a spread of 2 the rings lie 1, 2
// and 3 outside the rectangle at alphas 0.165, 0.11 and 0.055. The glow therefore falls outside
// the bounds, and the clip must leave room for it.
void glowRings (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float corner, float spread)
{
    for (int n = 3; n >= 1; --n)
    {
        const float grow = (float) (4 - n) * spread * 0.5f;
        g.setColour (colour.withAlpha ((float) n * 0.055f));
        g.drawRoundedRectangle (b.getX() - grow, b.getY() - grow, nonNegative (b.getWidth() + 2.0f * grow),
                                nonNegative (b.getHeight() + 2.0f * grow), corner + 1.5f, 1.4f);
    }
}
} // namespace

void drawOutline (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> bounds, float cornerSize, float spread)
{
    glowRings (g, colour, bounds, cornerSize, spread);
}

// Lays a faint tinted gradient, then a light line near the top and a dark one at the bottom, so
// what lies behind stays visible through the face. Pressed wins over highlighted when both are
// set.
void drawButtonBase (juce::Graphics& g, bool highlighted, bool down, juce::Rectangle<float> b, float cornerSize)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const float level = down ? 0.15f : (highlighted ? 0.11f : 0.075f);
    const auto tint = juce::Colours::white.interpolatedWith (accent, 0.22f);

    // The tint fades to 0.4 of its strength at the bottom: a pressed face runs from alpha 0.15
    // down to 0.06.
    g.setGradientFill (juce::ColourGradient (tint.withAlpha (level), x, y, tint.withAlpha (0.4f * level), x, y + h, false));
    g.fillRoundedRectangle (b, cornerSize);

    g.setColour (juce::Colours::white.withAlpha (highlighted ? 0.39f : 0.34f));
    drawHLine (g, y + 1.0f, x + 4.0f, x + w - 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // Picks the row above the truncated bottom edge: with y + h at 30.5 the line lands on row 29,
    // inside the face.
    drawHLine (g, (float) ((int) (y + h) - 1), x + 4.0f, x + w - 4.0f);

    // An idle button ends here; the rings and the accent rim are feedback for hover and press
    // alone.
    if (! down && ! highlighted)
        return;
    glowRings (g, accent, b, std::max (cornerSize - 1.0f, 3.0f), down ? 1.2f : 0.8f);
    g.setColour (accent.withAlpha (down ? 0.3f : 0.18f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), cornerSize, 1.0f);
}

// Builds up from the back: rings, a shadow 1.2 lower, the body, a bright bar along the top and a
// rim. Glow widens the rings, tints and brightens the body and strengthens the rim; at 0.5 the
// ring spread is 2.75 and an unhighlighted body takes 0.35 of the colour.
void drawLitButton (juce::Graphics& g, juce::Colour colour, bool highlighted, juce::Rectangle<float> b,
                    float cornerSize, float glow)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    glowRings (g, colour, b, cornerSize, 1.5f + 2.5f * glow);

    const auto body = base5.interpolatedWith (colour, 0.22f * glow + (highlighted ? 0.3f : 0.24f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (x, y + 1.2f, w, h, cornerSize);

    g.setGradientFill (juce::ColourGradient (body.brighter (0.12f + 0.1f * glow), x, y, body.darker (0.1f), x, y + h, false));
    g.fillRoundedRectangle (b, cornerSize);

    g.setGradientFill (juce::ColourGradient (colour.brighter (0.2f).withAlpha (0.9f), x, y, colour.withAlpha (0.55f),
                                             x + w, y, false));
    g.fillRoundedRectangle (x + 3.0f, y + 0.5f, nonNegative (w - 6.0f), 2.0f, 1.0f);

    g.setColour (colour.withAlpha (0.4f + 0.25f * glow));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), cornerSize, 1.0f);
}

// Two black layers under the body make the shadow: a wide faint one reaching 2 past the sides and
// 6 below, and a tighter, darker one reaching 0.5 and 2.1. Neither shows above the card, which is
// what makes it look lifted.
void drawRaisedCard (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float cornerSize, float intensity)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    g.setColour (juce::Colours::black.withAlpha (0.24f));
    g.fillRoundedRectangle (x - 2.0f, y + 2.0f, nonNegative (w + 4.0f), nonNegative (h + 4.0f), cornerSize + 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (x - 0.5f, y + 1.1f, nonNegative (w + 1.0f), nonNegative (h + 1.0f), cornerSize + 0.5f);

    g.setGradientFill (juce::ColourGradient (colour.brighter (0.13f), x, y, colour.darker (0.09f), x, y + h, false));
    g.fillRoundedRectangle (b, cornerSize);

    // The sheen covers the top 28 percent, at most 40: a card 100 high gets 28, one 200 high gets
    // 40. An empty card has no sheen.
    const float s = std::min (0.28f * h, 40.0f);
    if (s > 0.0f && w > 0.0f)
    {
        juce::Path sheen;
        // Rounds the top two corners only, to follow the card; the lower edge is straight, and the
        // gradient has faded to nothing there.
        sheen.addRoundedRectangle (x, y, w, s, cornerSize, cornerSize, true, true, false, false);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), x, y,
                                                 juce::Colours::white.withAlpha (0.0f), x, y + s, false));
        g.fillPath (sheen);
    }

    // The clamp keeps the alpha within 0..1 for any intensity; the top line below would pass 1 at
    // an intensity above 5.
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.13f * intensity)));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), cornerSize, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.2f * intensity)));
    drawHLine (g, y + 1.0f, x + 0.8f * cornerSize, x + w - 0.8f * cornerSize);
}

// The radius comes from the width alone; the height only centres the star, so flat bounds are
// overrun above and below. Each side is one quadratic whose control point lies k from the centre
// on both axes: width 20 and pinch 0.128 give r 10 and k 1.28. A pinch of 0.5 would put it on the
// straight line between two tips and give a plain diamond.
juce::Path sparklePath (juce::Rectangle<float> b, float pinch)
{
    const float r = b.getWidth() / 2.0f;
    const float cx = b.getX() + r, cy = b.getY() + b.getHeight() / 2.0f;
    const float k = pinch * r;
    juce::Path p;
    p.startNewSubPath (cx, cy - r);
    p.quadraticTo (cx + k, cy - k, cx + r, cy);
    p.quadraticTo (cx + k, cy + k, cx, cy + r);
    p.quadraticTo (cx - k, cy + k, cx - r, cy);
    p.quadraticTo (cx - k, cy - k, cx, cy - r);
    p.closeSubPath();
    return p;
}

void fillSparkle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b)
{
    g.setColour (colour);
    g.fillPath (sparklePath (b));
}

int sevenSegmentBits (juce::juce_wchar c)
{
    static constexpr int digits[] = { 0x7E, 0x30, 0x6D, 0x79, 0x33, 0x5B, 0x5F, 0x70, 0x7F, 0x7B };
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    // Bit 0 alone, so a minus sign lights just the middle bar, g.
    if (c == '-')
        return 0x01;
    // Negative marks a character without a digit cell; callers test for >= 0 before reading any
    // bits.
    return -1;
}

// Sizes everything from the height, sums the run, then shrinks it if it is wider than the box. For
// a height of 20 the stroke is 2.3, a digit 10.4, the gap 3.536 and the dot 3.105, so "-3.5" runs
// 3 * 13.936 + 4.873 = 46.681. Text with nothing to draw, or a box of zero width, yields length 0.
SevenSegmentMetrics sevenSegmentMetrics (const juce::String& text, juce::Rectangle<float> bounds)
{
    SevenSegmentMetrics m;
    const float H = bounds.getHeight();
    m.thickness = 0.115f * H;
    // Below a height of about 13.9 the stroke would fall under 1.6, so it is held there; 2.16 is
    // the same 1.35 ratio for the dot.
    if (m.thickness > 1.6f)
        m.dot = 1.35f * m.thickness;
    else
    {
        m.thickness = 1.6f;
        m.dot = 2.16f;
    }
    m.digitWidth = 0.52f * H;
    m.gap = 0.34f * m.digitWidth;

    float L = 0.0f;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (sevenSegmentBits (c) >= 0)
            L += m.digitWidth + m.gap;
        else if (c == '.')
            L += 0.5f * m.gap + m.dot;
    }

    const float W = bounds.getWidth();
    if (L > W && L > 0.0f)
    {
        // The run is a sum of digit widths, gaps and dots, so scaling those by f makes it exactly
        // W. The stroke is not part of the sum and can stop at 1.1 to stay visible.
        const float f = W / L;
        m.thickness = std::max (m.thickness * f, 1.1f);
        m.digitWidth *= f;
        m.gap *= f;
        m.dot *= f;
        L = W;
    }
    m.length = L;
    // Right-aligns the run including its trailing gap, so a last digit ends one gap short of the
    // right edge.
    m.startX = bounds.getX() + W - L;
    return m;
}

void drawSevenSegment (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> bounds)
{
    if (text.isEmpty())
        return;
    const auto m = sevenSegmentMetrics (text, bounds);
    if (m.length <= 0.0f)
        return;

    const float H = bounds.getHeight(), y = bounds.getY();
    const float t = m.thickness, cw = m.digitWidth, gp = m.gap, d = m.dot;
    const float mid = y + 0.5f * H - 0.5f * t;
    // Zero floors matter once fitting has narrowed the digits while the stroke stayed at its
    // minimum: the bars then vanish instead of getting negative lengths.
    const float half = std::max (0.5f * H - t, 0.0f);
    const float across = std::max (cw - 1.2f * t, 0.0f);
    float px = m.startX;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const int bits = sevenSegmentBits (c);
        if (bits >= 0)
        {
            const juce::Rectangle<float> seg[7] = {
                { px + 0.6f * t, y, across, t },                  // a
                { px + cw - t, y + 0.6f * t, t, half },           // b
                { px + cw - t, mid + 0.4f * t, t, half },         // c
                { px + 0.6f * t, y + H - t, across, t },          // d
                { px, mid + 0.4f * t, t, half },                  // e
                { px, y + 0.6f * t, t, half },                    // f
                { px + 0.6f * t, mid, across, t },                // g
            };
            for (int s = 0; s < 7; ++s)
            {
                // Segment 0 is a, held in bit 6, so the shift runs opposite to the index. Unlit
                // segments are still drawn, at alpha 0.1, like the dark bars of a real display.
                const bool lit = (bits >> (6 - s)) & 1;
                g.setColour (lit ? colour : colour.withAlpha (0.1f));
                g.fillRoundedRectangle (seg[s], 0.45f * t);
            }
            px += cw + gp;
        }
        else if (c == '.')
        {
            g.setColour (colour);
            g.fillEllipse (px, y + H - d, d, d);
            px += d + 0.5f * gp;
        }
    }
}

void drawSwitch (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> bounds)
{
    drawSevenSegment (g, text, colour, bounds);
}

// Uses whatever fill is set, gradients included. The corner reach k is 0.38 of the shorter side,
// 7.6 for 40 by 20; staying under half leaves a straight piece on every side.
void fillSquircle (juce::Graphics& g, juce::Rectangle<float> a)
{
    // Straight sides with quadratic corners: softer shoulders than circular arcs.
    const float k = 0.38f * std::min (a.getWidth(), a.getHeight());
    const float x = a.getX(), y = a.getY(), r = a.getRight(), b = a.getBottom();
    juce::Path p;
    p.startNewSubPath (x + k, y);
    p.lineTo (r - k, y);
    p.quadraticTo (r, y, r, y + k);
    p.lineTo (r, b - k);
    p.quadraticTo (r, b, r - k, b);
    p.lineTo (x + k, b);
    p.quadraticTo (x, b, x, b - k);
    p.lineTo (x, y + k);
    p.quadraticTo (x, y, x + k, y);
    p.closeSubPath();
    g.fillPath (p);
}

void fillSquircle (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area)
{
    g.setColour (colour);
    fillSquircle (g, area);
}

void drawGlowFrame (juce::Graphics& g, juce::Rectangle<float> a)
{
    glowRings (g, accent, a, 8.0f, 2.0f);
    g.setColour (accent.withAlpha (0.45f));
    g.drawRoundedRectangle (a.reduced (0.5f), 8.0f, 1.2f);

    // Corner marks: short brackets 14 long at each corner.
    g.setColour (accent.withAlpha (0.85f));
    // A quarter of the shorter side caps the brackets, so those of neighbouring corners can't
    // meet: a side of 40 gives arms of 10. They sit 3 outside the rectangle.
    const float L = std::min (14.0f, std::min (a.getWidth(), a.getHeight()) * 0.25f), t = 1.6f;
    const float x = a.getX() - 3.0f, y = a.getY() - 3.0f, r = a.getRight() + 3.0f, b = a.getBottom() + 3.0f;
    g.fillRect (x, y, L, t);
    g.fillRect (x, y, t, L);
    g.fillRect (r - L, y, L, t);
    g.fillRect (r - t, y, t, L);
    g.fillRect (x, b - t, L, t);
    g.fillRect (x, b - L, t, L);
    g.fillRect (r - L, b - t, L, t);
    g.fillRect (r - t, b - L, t, L);
}

// Each band is darkest at the rectangle's edge and fades to clear 10 above it or 7 beside it. The
// top band is no wider than the rectangle, so the outer corners stay unshaded.
void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> a)
{
    const auto clip = g.getClipBounds().toFloat();
    const juce::Rectangle<float> top (a.getX(), a.getY() - 10.0f, a.getWidth(), 10.0f);
    const juce::Rectangle<float> left (a.getX() - 7.0f, a.getY(), 7.0f, a.getHeight());
    const juce::Rectangle<float> right (a.getRight(), a.getY(), 7.0f, a.getHeight());
    // On whole pixels each shade is one solid fill per row or column (the same pixels as the gradient).
    const bool whole = a == a.toNearestInt().toFloat();
    auto shade = [&g, whole] (const juce::ColourGradient& gradient, juce::Rectangle<float> r)
    {
        if (whole)
            fillAxisGradient (g, gradient, r.toNearestInt());
        else
        {
            g.setGradientFill (gradient);
            g.fillRect (r);
        }
    };
    if (clip.intersects (top))
        shade (juce::ColourGradient (juce::Colours::black.withAlpha (0.42f), a.getX(), a.getY(), juce::Colours::transparentBlack, a.getX(),
                                     a.getY() - 10.0f, false),
               top);
    if (clip.intersects (left))
        shade (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), a.getX(), a.getY(), juce::Colours::transparentBlack, a.getX() - 7.0f,
                                     a.getY(), false),
               left);
    if (clip.intersects (right))
        shade (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), a.getRight(), a.getY(), juce::Colours::transparentBlack,
                                     a.getRight() + 7.0f, a.getY(), false),
               right);
}

void drawHeaderStrip (juce::Graphics& g, juce::Rectangle<int> area)
{
    drawSunkenFrame (g, area);
}

namespace
{
void paintPanelName (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name, const juce::String& detail)
{
    g.setColour (base2.withAlpha (0.85f));
    g.fillRoundedRectangle (area.toFloat().reduced (1.0f), 6.0f);
    g.setColour (base5.withAlpha (0.6f));
    g.drawRoundedRectangle (area.toFloat().reduced (1.5f), 6.0f, 1.0f);

    // Text is 0.3 of the height, held to 9..15. The detail line needs 2.6 times that: a plate 40
    // high uses 12 and has room (31.2), while one 20 high uses 9, would need 23.4 and shows the
    // name alone.
    const auto size = juce::jlimit (9.0f, 15.0f, (float) area.getHeight() * 0.3f);
    g.setColour (textFaint);
    g.setFont (monoFont (size));
    auto text = area.reduced (6, 2);
    if (detail.isEmpty() || area.getHeight() < 2.6f * size)
    {
        g.drawFittedText (name, text, juce::Justification::centred, 1);
        return;
    }

    // Cuts the upper half off text, so the detail drawn below gets exactly what remains.
    g.drawFittedText (name, text.removeFromTop (text.getHeight() / 2), juce::Justification::centredBottom, 1);
    g.setColour (textDim);
    g.setFont (uiFont (size * 0.85f));
    g.drawFittedText (detail, text, juce::Justification::centredTop, 2);
}

// The plates by what they show (names, size, display scale); a few panels
// show one at a time, so a small store emptied when full is enough.
std::map<juce::String, juce::Image>& panelNamePictures()
{
    static std::map<juce::String, juce::Image> pictures;
    return pictures;
}
} // namespace

void drawPanelName (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name, const juce::String& detail)
{
    if (area.isEmpty())
        return;
    // Laying out the fitted names costs more than the plate: the plate and its
    // names are kept as one picture per text, size and scale.
    const float S = displayScale (g);
    juce::String key;
    // The position is left out of the key: the picture is painted at a zero origin and placed when
    // blitted, so equal plates in different places share one entry.
    key << area.getWidth() << "x" << area.getHeight() << "@" << S << "|" << name << "|" << detail;
    auto& pictures = panelNamePictures();
    auto it = pictures.find (key);
    if (it == pictures.end())
    {
        // Emptying comes before the insert, so the new picture survives: the 33rd distinct plate
        // drops the 32 held and starts over.
        if (pictures.size() >= 32)
            pictures.clear();
        juce::Image image (juce::Image::ARGB, spritePixels (S, (float) area.getWidth()), spritePixels (S, (float) area.getHeight()), true,
                           juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            // Lets the painter work in logical units while the image holds S times as many pixels.
            ig.addTransform (juce::AffineTransform::scale (S));
            paintPanelName (ig, area.withZeroOrigin(), name, detail);
        }
        it = pictures.emplace (key, image).first;
    }
    blitSprite (g, it->second, area.getX(), area.getY(), S);
}

void drawPanelName (juce::Graphics& g, const juce::Component& panel, BackdropPicture& picture, const juce::String& name,
                    const juce::String& detail)
{
    // The separator keeps the pairs "ab", "c" and "a", "bc" from hashing the same joined text. The
    // callback goes through the rectangle form, so the plate also lands in the shared store.
    picture.draw (g, panel, (std::uint64_t) (name + "|" + detail).hashCode64(),
                  [&] (juce::Graphics& pg) { drawPanelName (pg, panel.getLocalBounds(), name, detail); });
}

// Eats into the caller's row from the right, so repeated calls set chips from right to left. A
// text 40 wide in a row of 100 takes a chip of 54 and a gap of 4, leaving 42; a text that does not
// fit leaves the row untouched.
void drawTagChip (juce::Graphics& g, juce::Rectangle<float>& row, const juce::String& text, juce::Colour colour,
                  const juce::Font& font)
{
    const float w = font.getStringWidthFloat (text);
    if (w + 15.0f >= row.getWidth())
        return;
    const float chipWidth = std::min (w + 14.0f, row.getWidth());
    const auto chip = row.removeFromRight (chipWidth);
    const juce::Rectangle<float> body (chip.getX(), chip.getY() + 5.0f, chip.getWidth(), nonNegative (chip.getHeight() - 10.0f));
    g.setColour (colour.withAlpha (0.14f));
    g.fillRoundedRectangle (body, 7.0f);
    g.setColour (colour.brighter (0.2f));
    g.setFont (font);
    g.drawText (text, body, juce::Justification::centred, false);
    // Little may remain after the chip: a row of 55.5 with the same text has 1.5 left, and the gap
    // takes just that.
    row.removeFromRight (std::min (4.0f, row.getWidth()));
}
} // namespace theme
