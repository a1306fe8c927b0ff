/*
 * Paints panels, device faces and inset plates. The three plate functions round the size, build a
 * key and ask the sheet store for a sprite; a fresh one gets a lit base from the plate renderers,
 * then the surface detail from material(), and is blitted like a cached one afterwards. The public
 * material functions reach the same detail painter directly and can have it lay down a plain
 * gradient base instead. Opacity is baked into the sprites, so it belongs in the key and the blit
 * itself is opaque.
 */
#include "theme/Plates.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/PlateRender.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace theme
{
// Built once, on first use, and shared from then on. The fixed seed gives the same texture on
// every run, and since each row has one tone over its full width, tiles join sideways without a
// seam.
const juce::Image& brushedTile()
{
    static const juce::Image tile = []
    {
        juce::Image img (juce::Image::ARGB, 96, 96, true, juce::SoftwareImageType());
        juce::Graphics g (img);
        juce::Random rnd (1242677470);
        for (int i = 0; i < 96; ++i)
        {
            const float r = rnd.nextFloat();
            // Roughly 38 % of the rows turn lighter, 30 % darker, and the rest stay clear. The
            // alphas stay below 0.03.
            if (r > 0.62f)
                g.setColour (juce::Colours::white.withAlpha ((r - 0.62f) * 0.022f + 0.016f));
            else if (r < 0.3f)
                g.setColour (juce::Colours::black.withAlpha (0.03f * (0.3f - r) + 0.02f));
            else
                continue;
            g.fillRect (0, i, 96, 1);
        }
        return img;
    }();
    return tile;
}

namespace
{
enum class SurfaceMaterial
{
    panel,
    face,
    inset
};

// The gradient's range y0 to y1 is independent of the filled rectangle; beyond it the end colours
// simply continue.
void verticalFill (juce::Graphics& g, juce::Colour top, float y0, juce::Colour bottom, float y1, juce::Rectangle<float> r)
{
    g.setGradientFill (juce::ColourGradient (top, r.getX(), y0, bottom, r.getX(), y1, false));
    g.fillRect (r);
}

// One faint line per unit of height. Each end is pulled in by up to a quarter of the width, so a
// stroke covers at least half: at width 100, r2 = 0.4 and r3 = 0.8 draw from 10 to 80. Equal seeds
// and sizes repeat the same strokes.
void brushStrokes (juce::Graphics& g, juce::Rectangle<float> b, std::int64_t seed, float k)
{
    juce::Random rnd (seed);
    const float x = b.getX(), w = b.getWidth();
    for (float y = b.getY() + 1.0f; y < b.getY() + b.getHeight(); y += 1.0f)
    {
        // All four numbers are drawn for every row, in this order; changing that changes the whole
        // pattern.
        const float r1 = rnd.nextFloat(), r2 = rnd.nextFloat(), r3 = rnd.nextFloat(), r4 = rnd.nextFloat();
        g.setColour ((r4 < 0.82f ? juce::Colours::white : juce::Colours::black)
                         .withAlpha (juce::jlimit (0.0f, 1.0f, (0.03f * r1 + 0.006f) * k)));
        drawHLine (g, y, x + r2 * w * 0.25f, x + w - r3 * w * 0.25f);
    }
}

// Darkens inwards from all four sides, each with its own strength. The band is a tenth of the
// shorter side but at least 4, so 200 x 60 gets 6. Bands overlap in the corners, which come out
// darker.
void edgeBands (juce::Graphics& g, juce::Rectangle<float> b, float aT, float aB, float aL, float aR)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const float e = std::max (0.1f * std::min (w, h), 4.0f);
    const auto black = juce::Colours::black;
    const auto clear = juce::Colours::transparentBlack;
    verticalFill (g, black.withAlpha (aT), y, clear, y + e, { x, y, w, e });
    verticalFill (g, clear, y + h - e, black.withAlpha (aB), y + h, { x, y + h - e, w, e });
    g.setGradientFill (juce::ColourGradient (black.withAlpha (aL), x, y, clear, x + e, y, false));
    g.fillRect (x, y, e, h);
    g.setGradientFill (juce::ColourGradient (clear, x + w - e, y, black.withAlpha (aR), x + w, y, false));
    g.fillRect (x + w - e, y, e, h);
}

// A radial glow whose second point sets the radius: on 100 x 50 it is centred at (26, 9) and has
// faded out about 49 units away.
void sheen (juce::Graphics& g, juce::Rectangle<float> b, float aS)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (aS), x + 0.26f * w, y + 0.18f * h,
                                             juce::Colours::transparentWhite, x + 0.62f * w, y + 0.85f * h, true));
    g.fillRect (b);
}

// The layers go from back to front: drop shadow (panel only), base, clipped surface texture and
// shading, then the edge lines. skipBase is for callers that have already put a rendered base
// underneath. A panel ignores the opacity; the other two scale their layers by it.
void material (juce::Graphics& g, SurfaceMaterial kind, juce::Colour colour, bool skipBase, juce::Rectangle<float> b,
               float c, float opacity)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const float op = juce::jlimit (0.0f, 1.0f, opacity);

    if (kind == SurfaceMaterial::panel)
    {
        // This shadow reaches 3 units past the sides and 7 below, which drawPanelSurface has to
        // leave room for in its sprite.
        g.setColour (juce::Colours::black.withAlpha (0.1f));
        g.fillRoundedRectangle (x - 3.0f, y + 1.0f, w + 6.0f, h + 6.0f, c + 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRoundedRectangle (x - 0.6f, y + 0.6f, w + 1.2f, h + 1.2f, c + 0.6f);
    }

    if (! skipBase)
    {
        juce::ColourGradient grad;
        if (kind == SurfaceMaterial::panel)
        {
            grad = juce::ColourGradient (colour.brighter (0.16f), x, y, colour.darker (0.16f), x, y + h, false);
            grad.addColour (0.45, colour);
        }
        else if (kind == SurfaceMaterial::face)
        {
            grad = juce::ColourGradient (juce::Colour (0xff3d4452u).withMultipliedAlpha (op), x, y,
                                         juce::Colour (0xff0f1116u).withMultipliedAlpha (op), x, y + h, false);
            grad.addColour (0.42, juce::Colour (0xff262b36u).withMultipliedAlpha (op));
            grad.addColour (0.85, juce::Colour (0xff15181fu).withMultipliedAlpha (op));
        }
        else
        {
            grad = juce::ColourGradient (
                colour.withMultipliedBrightness (0.52f).withMultipliedSaturation (0.85f).withMultipliedAlpha (op), x, y,
                colour.withMultipliedBrightness (0.16f).withMultipliedAlpha (op), x, y + h, false);
            grad.addColour (0.5, colour.withMultipliedBrightness (0.3f).withMultipliedAlpha (op));
        }
        g.setGradientFill (grad);
        g.fillRoundedRectangle (b, c);
    }

    {
        // The fills in this block are plain rectangles, and the clip keeps them out of the rounded
        // corners. It must end with the block, since a face outline further down lies outside b.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (b, c);
        g.reduceClipRegion (clip);

        if (kind == SurfaceMaterial::panel)
        {
            g.setColour (juce::Colours::white.withAlpha (0.014f));
            for (float row = y + 3.0f; row < y + h; row += 3.0f)
                drawHLine (g, row, x + 2.0f, x + w - 2.0f);
        }
        else
        {
            // The tile is anchored at the context's origin, not at b, so the texture shifts with
            // the plate's position in the context.
            g.setTiledImageFill (brushedTile(), 0, 0, op);
            g.fillRect (b);
        }

        // Seeds come from the plate itself (height, width or colour), so a repaint reproduces the
        // same strokes instead of flickering.
        if (kind == SurfaceMaterial::panel)
            brushStrokes (g, b, (std::int64_t) juce::roundToInt (h) * 977, 0.75f);
        else if (kind == SurfaceMaterial::face)
            brushStrokes (g, b, (std::int64_t) juce::roundToInt (w) * 977, op);
        else
            brushStrokes (g, b, (std::int64_t) colour.getARGB() * 977, 0.7f * op);

        // A face gets its sheen before the edge bands, which then darken it; the other two get
        // theirs afterwards. A rendered base goes without, as its relighting pass brings a
        // highlight of its own.
        if (kind == SurfaceMaterial::face && ! skipBase)
            sheen (g, b, 0.17f * op);

        if (kind == SurfaceMaterial::panel)
            edgeBands (g, b, 0.21f, 0.238f, 0.154f, 0.182f);
        else
        {
            const float f = (kind == SurfaceMaterial::face ? 1.0f : 0.85f) * op;
            edgeBands (g, b, 0.3f * f, 0.34f * f, 0.22f * f, 0.26f * f);
        }

        if (! skipBase && kind != SurfaceMaterial::face)
        {
            sheen (g, b, kind == SurfaceMaterial::panel ? 0.136f : 0.17f * op);
            if (kind == SurfaceMaterial::inset)
            {
                // A bright streak at 16 % of the height, made of two fills meeting at y2. With h =
                // 50 it rises from 3 to 8 and fades out by 16.
                const float y2 = y + 0.16f * h, e2 = std::max (0.1f * h, 3.0f);
                verticalFill (g, juce::Colours::transparentWhite, y2 - e2, juce::Colours::white.withAlpha (0.2f * op), y2,
                              { x + 2.0f, y2 - e2, nonNegative (w - 4.0f), e2 });
                verticalFill (g, juce::Colours::white.withAlpha (0.2f * op), y2, juce::Colours::transparentWhite,
                              y2 + 1.6f * e2, { x + 2.0f, y2, nonNegative (w - 4.0f), 1.6f * e2 });
            }
        }

        // Height and strength of the light falling on the top edge. The minimum depth keeps it
        // visible on low plates: a panel 40 high gets 8, not 4.8.
        float aH, dH;
        if (kind == SurfaceMaterial::panel)
            aH = 0.16f, dH = std::max (0.12f * h, 8.0f);
        else if (kind == SurfaceMaterial::face)
            aH = 0.22f * op, dH = std::max (0.16f * h, 8.0f);
        else
            aH = 0.16f * op, dH = std::max (0.3f * h, 6.0f);
        // Filling all of b for the inset looks the same as filling dH, because the gradient is
        // transparent from there on.
        verticalFill (g, juce::Colours::white.withAlpha (aH), y, juce::Colours::white.withAlpha (0.0f), y + dH,
                      kind == SurfaceMaterial::inset ? b : juce::Rectangle<float> (x, y, w, dH));

        if (kind == SurfaceMaterial::panel)
            verticalFill (g, juce::Colours::transparentBlack, y + h - 4.0f, juce::Colours::black.withAlpha (0.16f), y + h,
                          { x, y + h - 4.0f, w, 4.0f });
    }

    if (kind != SurfaceMaterial::panel)
    {
        const float bH = kind == SurfaceMaterial::face ? 4.0f : 3.0f;
        const float aD = (kind == SurfaceMaterial::face ? 0.14f : 0.16f) * op;
        // The clip is gone by now, so the rounded shape itself is filled; the gradient is clear
        // above the last bH units and only the bottom darkens.
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, x, y + h - bH,
                                                 juce::Colours::black.withAlpha (aD), x, y + h, false));
        g.fillRoundedRectangle (b, c);
    }

    if (kind == SurfaceMaterial::panel)
    {
        g.setColour (juce::Colours::white.withAlpha (0.26f));
        drawHLine (g, y + 1.0f, x + c, x + w - c);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // The half-unit inset centres a one-unit line inside the edge. nonNegative guards plates
        // smaller than the line.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), c, 1.0f);
    }
    else if (kind == SurfaceMaterial::face)
    {
        g.setColour (juce::Colours::white.withAlpha (0.32f * op));
        drawHLine (g, y + 1.0f, x + 0.8f * c, x + w - 0.8f * c);
        g.setColour (juce::Colours::black.withAlpha (0.5f * op));
        drawHLine (g, y + h - 1.5f, x + 0.8f * c, x + w - 0.8f * c);
        g.setColour (juce::Colours::black.withAlpha (0.55f * op));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), c, 1.1f);
        g.setColour (juce::Colours::white.withAlpha (0.05f * op));
        // Reaches one unit beyond b, so in an image without a margin this rim is cut off.
        g.drawRoundedRectangle (x - 0.6f, y - 0.6f, w + 1.2f, h + 1.2f, c + 0.6f, 0.8f);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (0.12f * op));
        // The side lines stop short of the rounded corners, and shrink to nothing when the corners
        // use up the whole height.
        g.fillRect (x + 1.0f, y + c, 1.0f, nonNegative (h - 2.0f * c));
        g.setColour (juce::Colours::black.withAlpha (0.3f * op));
        g.fillRect (x + w - 2.0f, y + c, 1.0f, nonNegative (h - 2.0f * c));
        g.setColour (juce::Colours::white.withAlpha (0.3f * op));
        drawHLine (g, y + 1.0f, x + c, x + w - c);
        g.setColour (juce::Colours::black.withAlpha (0.45f * op));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, nonNegative (w - 1.0f), nonNegative (h - 1.0f), c, 1.0f);
    }
}

// Radii count in half units, from bit 8 upwards: 7.5 is stored as 15.
std::int64_t cornerField (float cornerSize) { return (std::int64_t) juce::roundToInt (2.0f * cornerSize) << 8; }

// Five bits, 0 to 31, clamped so that odd input cannot run into the neighbouring fields. 0.80 and
// 0.81 both become 25 and share a sprite.
std::int64_t opacityField (float opacity)
{
    if (opacity < 0.0f)
        return 0;
    if (opacity > 1.0f)
        return 31;
    return juce::roundToInt (31.0f * opacity);
}

// 12 % of half the shorter side, kept within 1.5 to 3: a plate of 200 x 40 gets 2.4.
float reliefRadius (int wi, int hi) { return juce::jlimit (1.5f, 3.0f, 0.12f * std::min ((float) wi / 2.0f, (float) hi / 2.0f)); }

PlateRelief plateFor (int wi, int hi, float cornerSize, juce::Colour colour)
{
    PlateRelief p;
    p.halfWidth = (float) wi / 2.0f;
    p.halfHeight = (float) hi / 2.0f;
    p.cornerRadius = cornerSize;
    p.bevelWidth = reliefRadius (wi, hi);
    p.colour = colour;
    return p;
}

// Cleared on creation, because the plate renderer draws over the image with soft edges and leaves
// the corners untouched.
juce::Image plateImage (float S, int wi, int hi)
{
    return juce::Image (juce::Image::ARGB, spritePixels (S, (float) wi), spritePixels (S, (float) hi), true,
                        juce::SoftwareImageType());
}
} // namespace

void drawPanelMaterial (juce::Graphics& g, juce::Colour colour, bool skipBase, juce::Rectangle<float> b, float c)
{
    material (g, SurfaceMaterial::panel, colour, skipBase, b, c, 1.0f);
}

void drawFaceMaterial (juce::Graphics& g, bool skipBase, juce::Rectangle<float> b, float c, float opacity)
{
    // The face branches use fixed colours, so an empty one is passed.
    material (g, SurfaceMaterial::face, {}, skipBase, b, c, opacity);
}

void drawInsetMaterial (juce::Graphics& g, juce::Colour colour, bool skipBase, juce::Rectangle<float> b, float c,
                        float opacity)
{
    material (g, SurfaceMaterial::inset, colour, skipBase, b, c, opacity);
}

// The position is not part of the key, so panels of equal rounded size, corner, colour and scale
// share one sprite. Anything thinner than 2 units is not drawn.
void drawPanelSurface (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float cornerSize)
{
    if (b.getWidth() < 2.0f || b.getHeight() < 2.0f)
        return;
    const float S = displayScale (g);
    const int wi = juce::jmax (1, juce::roundToInt (b.getWidth()));
    const int hi = juce::jmax (1, juce::roundToInt (b.getHeight()));
    // The closing constant differs for each kind of plate, which sets a panel apart from an inset
    // of the same measurements.
    const std::int64_t key = ((std::int64_t) hi << 18) ^ ((std::int64_t) wi << 38) ^ scaleField (S)
                             ^ cornerField (cornerSize) ^ ((std::int64_t) colour.getARGB() << 21)
                             ^ 0x1C00000000000000LL;
    bool fresh = false;
    // 4 units of margin on either side and 8 below hold the panel's shadow.
    auto& sprite = sheetStore (key, spritePixels (S, (float) wi + 8.0f), spritePixels (S, (float) hi + 8.0f), fresh);
    if (fresh)
    {
        auto base = plateImage (S, wi, hi);
        renderPanelBase (base, wi, hi, plateFor (wi, hi, cornerSize, colour), S);
        juce::Graphics sg (sprite);
        sg.setOpacity (1.0f);
        // The base is already in device pixels, so it goes in before the scale is applied. Its
        // offset has to match the 4 units given to the detail painter and taken off again in the
        // blit.
        sg.drawImageAt (base, (int) std::ceil (4.0f * S - 0.001f), 0);
        sg.addTransform (juce::AffineTransform::scale (S));
        drawPanelMaterial (sg, colour, true, { 4.0f, 0.0f, (float) wi, (float) hi }, cornerSize);
    }
    blitSprite (g, sprite, juce::roundToInt (b.getX()) - 4, juce::roundToInt (b.getY()), S, 1.0f);
}

// With a shadow the sprite grows by 6 units on each side and 13 below; without one it is exactly
// the plate.
void drawFacePlate (juce::Graphics& g, bool shadowed, juce::Rectangle<float> b, float cornerSize, float opacity)
{
    if (b.getWidth() < 2.0f || b.getHeight() < 2.0f)
        return;
    const float S = displayScale (g);
    const int wi = juce::jmax (1, juce::roundToInt (b.getWidth()));
    const int hi = juce::jmax (1, juce::roundToInt (b.getHeight()));
    const int mx = shadowed ? 6 : 0;
    const float sw = shadowed ? (float) wi + 12.0f : (float) wi;
    const float sh = shadowed ? (float) hi + 13.0f : (float) hi;
    // Two tags, because the same plate with and without shadow differs in sprite size and offset.
    const std::int64_t tag = shadowed ? 0x2C00000000000000LL : 0x0400000000000000LL;
    const std::int64_t key = scaleField (S) ^ ((std::int64_t) wi << 38) ^ ((std::int64_t) hi << 18)
                             ^ cornerField (cornerSize) ^ tag ^ opacityField (opacity);
    bool fresh = false;
    auto& sprite = sheetStore (key, spritePixels (S, sw), spritePixels (S, sh), fresh);
    if (fresh)
    {
        auto base = plateImage (S, wi, hi);
        renderFaceBase (base, wi, hi, plateFor (wi, hi, cornerSize, {}), S);
        // Fades the base before the detail goes on. The detail painter applies the opacity itself,
        // so doing this afterwards would fade it twice.
        if (opacity < 0.999f)
            base.multiplyAllAlphas (juce::jlimit (0.0f, 1.0f, opacity));
        {
            // The braces finish drawing into base before base is copied to the sprite.
            juce::Graphics bg (base);
            bg.addTransform (juce::AffineTransform::scale (S));
            drawFaceMaterial (bg, true, { 0.0f, 0.0f, (float) wi, (float) hi }, cornerSize, opacity);
        }
        juce::Graphics sg (sprite);
        // Three stacked shapes, 6, 3 and 0.8 units larger than the plate on each side, add up to a
        // soft shadow. They go in first so that the plate covers their middle.
        if (shadowed)
        {
            juce::Graphics::ScopedSaveState state (sg);
            sg.addTransform (juce::AffineTransform::scale (S));
            const float op = juce::jlimit (0.0f, 1.0f, opacity);
            sg.setColour (juce::Colours::black.withAlpha (0.07f * op));
            sg.fillRoundedRectangle (0.0f, 1.0f, (float) wi + 12.0f, (float) hi + 12.0f, cornerSize + 6.0f);
            sg.setColour (juce::Colours::black.withAlpha (0.16f * op));
            sg.fillRoundedRectangle (3.0f, 1.0f, (float) wi + 6.0f, (float) hi + 6.0f, cornerSize + 3.0f);
            sg.setColour (juce::Colours::black.withAlpha (0.42f * op));
            sg.fillRoundedRectangle (5.2f, 0.7f, (float) wi + 1.6f, (float) hi + 1.6f, cornerSize + 0.8f);
        }
        sg.setOpacity (1.0f);
        sg.drawImageAt (base, shadowed ? (int) std::ceil ((float) mx * S - 0.001f) : 0, 0);
    }
    blitSprite (g, sprite, juce::roundToInt (b.getX()) - mx, juce::roundToInt (b.getY()), S, 1.0f);
}

// Works like the shadowed face plate, but the shadow is always there, with 3 units of margin at
// the sides and 7 below.
void drawInsetPlate (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float cornerSize, float opacity)
{
    if (b.getWidth() < 2.0f || b.getHeight() < 2.0f)
        return;
    const float S = displayScale (g);
    const int wi = juce::jmax (1, juce::roundToInt (b.getWidth()));
    const int hi = juce::jmax (1, juce::roundToInt (b.getHeight()));
    const std::int64_t key = cornerField (cornerSize) ^ ((std::int64_t) wi << 38) ^ ((std::int64_t) hi << 18)
                             ^ opacityField (opacity) ^ ((std::int64_t) colour.getARGB() << 21) ^ scaleField (S)
                             ^ 0x3000000000000000LL;
    bool fresh = false;
    auto& sprite = sheetStore (key, spritePixels (S, (float) wi + 6.0f), spritePixels (S, (float) hi + 7.0f), fresh);
    if (fresh)
    {
        auto base = plateImage (S, wi, hi);
        // The lit base uses a darkened, duller version of the colour.
        renderInsetBase (base, wi, hi,
                         plateFor (wi, hi, cornerSize, colour.withMultipliedBrightness (0.38f).withMultipliedSaturation (0.88f)),
                         S);
        if (opacity < 0.999f)
            base.multiplyAllAlphas (juce::jlimit (0.0f, 1.0f, opacity));
        {
            juce::Graphics bg (base);
            bg.addTransform (juce::AffineTransform::scale (S));
            // With the base skipped, the original colour serves only as the seed of the brush
            // strokes.
            drawInsetMaterial (bg, colour, true, { 0.0f, 0.0f, (float) wi, (float) hi }, cornerSize, opacity);
        }
        juce::Graphics sg (sprite);
        {
            juce::Graphics::ScopedSaveState state (sg);
            sg.addTransform (juce::AffineTransform::scale (S));
            const float op = juce::jlimit (0.0f, 1.0f, opacity);
            sg.setColour (juce::Colours::black.withAlpha (0.06f * op));
            sg.fillRoundedRectangle (0.0f, 1.0f, (float) wi + 6.0f, (float) hi + 6.0f, cornerSize + 3.0f);
            sg.setColour (juce::Colours::black.withAlpha (0.14f * op));
            sg.fillRoundedRectangle (1.5f, 0.5f, (float) wi + 3.0f, (float) hi + 3.0f, cornerSize + 1.5f);
            sg.setColour (juce::Colours::black.withAlpha (0.32f * op));
            sg.fillRoundedRectangle (2.5f, 0.5f, (float) wi + 1.0f, (float) hi + 1.0f, cornerSize + 0.5f);
        }
        sg.setOpacity (1.0f);
        // The 3 units match the widest shadow above and the shift in the blit; change all of them
        // together.
        sg.drawImageAt (base, (int) std::ceil (3.0f * S - 0.001f), 0);
    }
    blitSprite (g, sprite, juce::roundToInt (b.getX()) - 3, juce::roundToInt (b.getY()), S, 1.0f);
}
} // namespace theme
