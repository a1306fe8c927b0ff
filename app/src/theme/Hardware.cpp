/*
 * Paints front-panel parts with JUCE: boxes, labels, knobs, screens, buttons, LEDs, screws and
 * segment meters. The sprite painters build a 64-bit key from a tag, the display scale and a
 * rounded size, ask sheetStore for the image, bake a relief into it only when it comes back fresh,
 * and blit it with a margin for the shadow. Parts that follow a value, such as arcs and pointers,
 * are drawn live over the sprite. Meters take another path: ChipSegments holds the geometry,
 * drawStateChip paints it directly, and drawMeterColumn assembles the same layers from column
 * images kept in a static map. That map has no lock, so meter painting must stay on one thread.
 */
#include "theme/Hardware.h"
#include "theme/PaintKey.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include <cmath>
#include <map>

namespace theme
{
namespace
{
// The tags are XORed into the sheet keys, so two kinds of part with equal scale, size and colour
// still get separate sheets. A new kind of sprite needs a value of its own here.
constexpr std::int64_t tagBox = 0x6400000000000000LL;
constexpr std::int64_t tagKnob = 0x6000000000000000LL;
// Differs from tagKnob in bit 35 alone.
constexpr std::int64_t tagSmallKnob = 0x6000000800000000LL;
constexpr std::int64_t tagScreen = 0x7800000000000000LL;
constexpr std::int64_t tagDome = 0x6C00000000000000LL;
constexpr std::int64_t tagButton = 0x6800000000000000LL;
constexpr std::int64_t tagScrew = 0x7000000000000000LL;

constexpr float pi = juce::MathConstants<float>::pi;

std::int64_t boxSizeFields (int wi, int hi) { return firstSizeField (wi) ^ secondSizeField (hi); }

// The rounded relief body shared by relief boxes, label chips and label plates.
void drawBoxSprite (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float bevelWidth,
                    float bevelHeight, float crown, int grooves, float spec, float power, float gloss,
                    float shadowStrength, float opacity, std::int64_t tag)
{
    const float S = displayScale (g);
    // Whole units with a minimum of 1, so an empty area still yields a valid image, and widths of
    // 39.6 and 40.4 share the 40-unit sheet.
    const int wi = juce::jmax (1, juce::roundToInt (area.getWidth()));
    const int hi = juce::jmax (1, juce::roundToInt (area.getHeight()));
    const std::int64_t key = tag ^ scaleField (S) ^ boxSizeFields (wi, hi) ^ colourField (colour);
    bool fresh = false;
    // The extra 8 units leave a 4-unit margin on each side for the shadow: a 40 x 20 box gets a
    // sheet covering 48 x 28 units.
    auto& img = sheetStore (key, spritePixels (S, (float) wi + 8.0f), spritePixels (S, (float) hi + 8.0f), fresh);
    if (fresh)
    {
        BoxRelief r;
        r.centreX = ((float) wi + 8.0f) / 2.0f;
        r.centreY = ((float) hi + 8.0f) / 2.0f;
        r.halfWidth = (float) wi / 2.0f;
        r.halfHeight = (float) hi / 2.0f;
        // 30% of the height up to a cap: a height of 10 gives 3, and from 15 upwards the radius
        // stays at 4.5.
        r.cornerRadius = std::min (0.3f * (float) hi, 4.5f);
        r.bevelWidth = bevelWidth;
        r.bevelHeight = bevelHeight;
        r.crownHeight = crown;
        r.grooveCount = grooves;
        r.colour = colour;
        r.specularStrength = spec;
        r.specularPower = power;
        r.gloss = gloss;
        bakeBoxRelief (img, r, S, 1.0f, 1.8f, 3.0f, shadowStrength);
    }
    // Stepping back by 4 cancels the sheet's margin, so the body and not its shadow lands on the
    // area. Opacity is applied here, not in the bake, so a fading box keeps using one sheet.
    blitSprite (g, img, juce::roundToInt (area.getX()) - 4, juce::roundToInt (area.getY()) - 4, S, opacity);
}
} // namespace

void drawReliefBox (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float bevelWidth,
                    float bevelHeight, float crownHeight, float specularStrength, float specularPower, float gloss,
                    float opacity, float shadowStrength)
{
    drawBoxSprite (g, colour, area, bevelWidth, bevelHeight, crownHeight, 0, specularStrength, specularPower, gloss,
                   shadowStrength, opacity, tagBox);
}

void drawLabelChip (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float amount,
                    float tallyAlpha, const juce::String& text, const juce::Font& font)
{
    // The shadow grows with the amount but keeps a floor: 0.05 gives 0.35, 0.1 gives 0.4, and 0.25
    // or more gives the full 1.
    const float intensity = std::max (std::min (4.0f * amount, 1.0f), 0.35f);
    // The tint is mixed before the sprite is requested, because the body colour is part of the
    // key: each label colour gets its own sheet.
    const auto body = base5.interpolatedWith (colour, 0.14f);
    const int hi = juce::jmax (1, juce::roundToInt (area.getHeight()));
    drawBoxSprite (g, body, area, std::min (0.22f * (float) hi, 2.2f), 1.6f, 0.35f, 0, 0.55f, 18.0f, 0.3f,
                   0.4f * intensity, 1.0f, tagBox);

    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour (colour.brighter (0.15f).withAlpha (std::max (tallyAlpha, 0.65f)));
    // The stripe is inset 2.5 units at top and bottom. In a chip under 5 units high that would go
    // negative, hence the clamp to zero.
    g.fillRoundedRectangle (x + 3.0f, y + 2.5f, 2.2f, nonNegative (h - 5.0f), 1.1f);

    g.setColour (theme::text.withAlpha (0.92f));
    g.setFont (font);
    // The text starts 10 units in, clear of the stripe, and stops 6 units before the right edge: a
    // chip 80 wide leaves 64. The last argument lets JUCE shorten text that does not fit with an
    // ellipsis.
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (x + 10.0f), juce::roundToInt (y),
                                            juce::roundToInt ((x + w) - (x + 10.0f) - 6.0f), juce::roundToInt (h)),
                juce::Justification::centredLeft, true);
}

// The recessed frame comes from a baked sheet, while the shading over the glass is drawn live on
// each call. An area under 3 units in either direction draws nothing.
void drawInsetScreen (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w < 3.0f || h < 3.0f)
        return;

    const float S = displayScale (g);
    // 18% of the shorter side within limits: a side of 10 gives 1.8, below about 8.3 it stays at
    // 1.5, and from about 19.5 at 3.5.
    const float depth = juce::jlimit (1.5f, 3.5f, 0.18f * std::min (w, h));
    const int wi = juce::jmax (1, juce::roundToInt (w));
    const int hi = juce::jmax (1, juce::roundToInt (h));
    // The last term packs depth and corner into one number from bit 12 up: depth 3.5 with corner 4
    // gives 14 + 256 = 270. The corner is a free parameter, so without it equal-sized screens with
    // different corners would share a frame.
    const std::int64_t key = tagScreen ^ scaleField (S) ^ boxSizeFields (wi, hi) ^ colourField (base0)
                             ^ ((std::int64_t) juce::roundToInt (4.0f * depth + 64.0f * cornerSize) << 12);
    bool fresh = false;
    auto& img = sheetStore (key, spritePixels (S, (float) wi + 4.0f), spritePixels (S, (float) hi + 4.0f), fresh);
    if (fresh)
    {
        BezelRelief r;
        r.centreX = ((float) wi + 4.0f) / 2.0f;
        r.centreY = ((float) hi + 4.0f) / 2.0f;
        r.halfWidth = (float) wi / 2.0f - 1.2f;
        r.halfHeight = (float) hi / 2.0f - 1.2f;
        r.cornerRadius = cornerSize;
        // A quarter of the smaller half size: a screen 20 high has a half height of 8.8, which
        // gives a frame 2.2 wide.
        r.frameWidth = juce::jlimit (1.2f, 2.6f, 0.25f * std::min (r.halfWidth, r.halfHeight));
        r.depth = depth;
        r.colour = base0;
        bakeBezelRelief (img, r, S, 0.0f, 0.0f, 1.0f, 0.0f);
    }
    blitSprite (g, img, juce::roundToInt (x) - 2, juce::roundToInt (y) - 2, S, 1.0f);

    {
        // The rounded clip keeps the rectangular fills below out of the corners. It has to end
        // with this block, because the outline drawn afterwards is centred on the edge and its
        // outer half would be cut off.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, cornerSize);
        g.reduceClipRegion (clip);

        // The shadow from the top edge fades out over 28% of the height, at least 6 units. Past
        // its end the gradient stays transparent, so filling the whole area is harmless.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.58f), x, y,
                                                 juce::Colours::transparentBlack, x, y + std::max (0.28f * h, 6.0f), false));
        g.fillRect (area);
        // Each side shade takes 5% of the width, at least 3 units: 100 wide gives 5, 40 wide gives
        // 3.
        const float sw = std::max (0.05f * w, 3.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), x, y,
                                                 juce::Colours::transparentBlack, x + sw, y, false));
        g.fillRect (x, y, sw, h);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, x + w - sw, y,
                                                 juce::Colours::black.withAlpha (0.24f), x + w, y, false));
        g.fillRect (x + w - sw, y, sw, h);
        // A faint light lip along the bottom 5 units, opposite the dark top edge, makes the screen
        // read as sunken.
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentWhite, x, y + h - 5.0f,
                                                 juce::Colours::white.withAlpha (0.05f), x, y + h, false));
        g.fillRect (x, y + h - 5.0f, w, 5.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (area, cornerSize, 0.8f);
}

// Layers run from back to front: dark track, value arc, body sprite, then the pointer with its
// shadow and highlights. The value is clamped to 0..1, and the live strokes clamp their own alpha,
// since the raw alpha may exceed 1.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float value, float alpha, juce::Colour arcColour,
               bool bipolar, juce::Colour bodyColour)
{
    const float side = std::min (bounds.getWidth(), bounds.getHeight());
    const float cx = bounds.getCentreX(), cy = bounds.getCentreY();
    // The margin is 10% of the side, at least 2, and leaves room for the ring: a side of 40 gives
    // 4 and a body radius of 16. Sides of 5 or less end at the test below.
    const float m = std::max (0.1f * side, 2.0f);
    const float R = side / 2.0f - m;
    if (R <= 0.5f)
        return;

    // Angles run clockwise from straight up, as addCentredArc expects. Value 0 is 1.25 pi (lower
    // left), 0.5 is 2 pi (up) and 1 is 2.75 pi (lower right), a sweep of 270 degrees.
    const float a = 1.25f * pi + 1.5f * pi * clamp01 (value);
    const float tw = std::max (0.16f * R, 2.0f);
    // The ring lies just outside the body: with R 16 it is 2.56 wide at radius 18.3, so its inner
    // edge is near 17.
    const float ar = R + 0.9f * tw;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::rounded;

    juce::Path track;
    track.addCentredArc (cx, cy, ar, ar, 0.0f, 1.25f * pi, 2.75f * pi, true);
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f * alpha)));
    g.strokePath (track, juce::PathStrokeType (tw + 1.6f, joint, cap));
    g.setColour (base6.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, 0.9f * alpha)));
    g.strokePath (track, juce::PathStrokeType (tw, joint, cap));

    // A bipolar arc grows from the top to either side, the other kind from the lower left end. At
    // value 0.25 the bipolar arc spans 1.625 pi to 2 pi, and min and max put the ends in order for
    // both directions.
    const float s = bipolar ? 2.0f * pi : 1.25f * pi;
    // At rest there must be no arc at all: the rounded caps would turn even a near-zero length
    // into a visible dot.
    if (std::abs (a - s) > 0.02f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, ar, ar, 0.0f, std::min (a, s), std::max (a, s), true);
        g.setColour (arcColour.withAlpha (juce::jlimit (0.0f, 1.0f, 0.28f * alpha)));
        g.strokePath (arc, juce::PathStrokeType (tw + 2.6f, joint, cap));
        g.setColour (arcColour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
        g.strokePath (arc, juce::PathStrokeType (0.72f * tw, joint, cap));
    }

    // Body sprite, turned with the value in 48 steps for large knobs.
    const float S = displayScale (g);
    // Padding for the shadow around the body: R 16 gives 12 units a side, so the sheet covers 32 +
    // 24 = 56 units.
    const float pad = std::ceil (0.45f * R + 4.0f);
    const float D = std::ceil (2.0f * R) + 2.0f * pad;
    int k = 0;
    float rotation = 0.0f;
    // Smaller knobs keep step 0 and so need one sheet per radius and colour. Larger ones use a
    // sheet for each step they reach.
    if (R >= 11.0f)
    {
        // Brings the angle into one turn and picks a step of 7.5 degrees. Value 0.3 is 1.7 pi, or
        // 0.85 of a turn, and 0.85 x 48 = 40.8 gives step 40, drawn at 300 degrees. The limit of
        // 47 catches a quotient that rounds up to a full turn.
        const float turn = std::fmod (a + 20.0f * pi, 2.0f * pi);
        k = juce::jlimit (0, 47, (int) std::floor (turn / (2.0f * pi) * 48.0f));
        rotation = (float) k / 48.0f * 2.0f * pi;
    }
    // The radius enters in eighths of a unit, so tiny layout differences reuse a sheet. The step
    // sits in the second size field, which is free because a knob is round.
    const std::int64_t key = tagKnob ^ scaleField (S) ^ firstSizeField (juce::roundToInt (8.0f * R))
                             ^ secondSizeField (k) ^ colourField (bodyColour);
    bool fresh = false;
    const int n = spritePixels (S, D);
    auto& img = sheetStore (key, n, n, fresh);
    if (fresh)
    {
        KnobRelief r;
        r.centre = D / 2.0f;
        r.radius = R;
        r.rotation = rotation;
        r.flat = false;
        r.colour = bodyColour;
        bakeKnobRelief (img, r, S, 1.2f + 0.09f * R, 0.16f * R + 2.0f, 0.3f * R + 2.5f, 0.58f);
    }
    blitSprite (g, img, juce::roundToInt (cx - D / 2.0f), juce::roundToInt (cy - D / 2.0f), S, alpha);

    // The pointer uses the exact angle, not the 48-step one, so it moves smoothly while the body
    // turns in steps. Sine goes to x and minus cosine to y because the angle starts at the top and
    // y grows downwards.
    const float sn = std::sin (a), cs = std::cos (a);
    const juce::Point<float> p1 (cx + 0.18f * R * sn, cy - 0.18f * R * cs);
    const juce::Point<float> p2 (cx + 0.94f * R * sn, cy - 0.94f * R * cs);
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.5f * alpha)));
    g.drawLine ({ p1 + juce::Point<float> (0.8f, 1.2f), p2 + juce::Point<float> (0.8f, 1.2f) }, 2.4f);
    g.setColour (arcColour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
    g.drawLine ({ p1, p2 }, 2.2f);
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.85f * alpha)));
    g.drawLine ({ { cx + 0.55f * R * sn, cy - 0.55f * R * cs }, p2 }, 0.9f);
    g.setColour (arcColour.brighter (0.4f).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
    g.fillEllipse (p2.x - 1.4f, p2.y - 1.4f, 2.8f, 2.8f);
}

// Paints the segments directly at the unrounded position, without the kept images drawMeterColumn
// relies on.
void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> area, float level, juce::Colour bottomColour,
                   juce::Colour topColour)
{
    drawStateChip (g, bottomColour, topColour, true, area, level);
}

namespace
{
// The segments of a state chip: 3 units each along its length, 2 of them lit.
struct ChipSegments
{
    float x, y, w, h;
    bool vertical;
    // Whole 3-unit segments along the length, at least 1. A length of 50 gives 16 and leaves 2
    // units empty at the far end.
    int n;

    ChipSegments (float x_, float y_, float w_, float h_, bool v)
        : x (x_), y (y_), w (w_), h (h_), vertical (v), n (juce::jmax (1, (int) ((v ? h_ : w_) / 3.0f)))
    {
    }
    // The 0.15 lights a segment once the level covers 85% of it. With 16 segments, level 0.05
    // gives 0.95 and lights none, 0.06 gives 1.11 and lights one, and 0.5 gives 8.
    int litCount (float level) const { return juce::jmax (0, juce::jmin (n, (int) ((float) n * clamp01 (level) + 0.15f))); }
    // Segment 0 is at the bottom of a vertical chip and at the left of a horizontal one. Each is
    // centred in its 3-unit slot with half a unit spare at both ends, which lets drawMeterColumn
    // clip between segments on whole rows.
    juce::Rectangle<float> segment (int i) const
    {
        return vertical ? juce::Rectangle<float> (x + 0.8f, y + h - 3.0f * (float) (i + 1) + 0.5f, nonNegative (w - 1.6f), 2.0f)
                        : juce::Rectangle<float> (x + 3.0f * (float) i + 0.5f, y + 0.8f, 2.0f, nonNegative (h - 1.6f));
    }
};

void fillChipTrough (juce::Graphics& g, const ChipSegments& c)
{
    g.setColour (juce::Colour (0xff07080cu));
    g.fillRoundedRectangle (c.x, c.y, nonNegative (c.w), nonNegative (c.h), 2.5f);
}

// One translucent shape behind the whole lit run, spilling 2.2 units over both long sides. It must
// go over the trough and under the segments. Its alpha rises with the level from 0.16 to 0.32, so
// the glow can change while the lit count stays the same.
void fillChipGlow (juce::Graphics& g, const ChipSegments& c, juce::Colour low, juce::Colour high, int lit, float level)
{
    if (lit <= 0)
        return;
    g.setColour (high.interpolatedWith (low, 0.5f).withAlpha (0.16f + 0.16f * clamp01 (level)));
    const float span = 3.0f * (float) lit;
    if (c.vertical)
        g.fillRoundedRectangle (c.x - 2.2f, c.y + c.h - span, nonNegative (c.w + 4.4f), span, 3.0f);
    else
        g.fillRoundedRectangle (c.x, c.y - 2.2f, span, nonNegative (c.h + 4.4f), 3.0f);
}

// Segment i unlit (0), lit (1) or lit at the top of the lit run (2).
void fillChipSegment (juce::Graphics& g, const ChipSegments& c, juce::Colour low, juce::Colour high, int i, int state)
{
    // The colour runs from low at segment 0 to high at the last one: of 16 segments, number 15
    // gets 15/15. The minimum of 1 avoids dividing by zero when there is a single segment.
    const auto ci = low.interpolatedWith (high, (float) i / (float) juce::jmax (1, c.n - 1));
    const auto seg = c.segment (i);
    if (state == 0)
    {
        g.setColour (ci.withMultipliedBrightness (0.22f).withAlpha (0.55f));
        g.fillRoundedRectangle (seg, 0.8f);
        return;
    }
    const bool top = state == 2;
    g.setColour (top ? ci.brighter (0.35f) : ci);
    g.fillRoundedRectangle (seg, 0.8f);
    g.setColour (juce::Colours::white.withAlpha (top ? 0.45f : 0.18f));
    // The sheen covers the upper 45% of a vertical segment, 0.9 of its 2 units, or the right-hand
    // 45% of a horizontal one.
    const auto hi = c.vertical ? seg.withHeight (std::max (0.45f * seg.getHeight(), 0.8f)) : seg.withTrimmedLeft (0.55f * seg.getWidth());
    g.fillRoundedRectangle (hi, 0.6f);
}

// The kept columns of vertical meters: the trough with every segment unlit,
// every segment lit without the trough, the trough alone, and every segment
// lit as the top of a run; at most 256 kept.
enum class MeterColumnLayer { unlit, lit, trough, top };
// Holds plain integers so that the defaulted comparison can order the map. Position is left out,
// since columns are drawn at the origin and placed by the blit. A new input to the column's look
// must be added here, or old images would be reused.
struct MeterColumnKey
{
    int w, h, scale;
    juce::uint32 low, high;
    MeterColumnLayer layer;
    auto operator<=> (const MeterColumnKey&) const = default;
};

// S must be the scale that key.scale was rounded from. The returned reference lasts only until a
// later call empties the map, so use it before asking for another column.
const juce::Image& meterColumn (const MeterColumnKey& key, float S)
{
    static std::map<MeterColumnKey, juce::Image> columns;
    if (auto found = columns.find (key); found != columns.end())
        return found->second;
    // Resizing or recolouring meters keeps adding keys, so the map is emptied when full. This
    // comes before the insertion, so the image returned by this call survives.
    if (columns.size() >= 256)
        columns.clear();
    // The image starts out transparent. The lit and top layers rely on that: the trough and glow
    // beneath them must show between their segments.
    juce::Image image (juce::Image::ARGB, spritePixels (S, (float) key.w), spritePixels (S, (float) key.h), true);
    {
        // The inner block destroys the Graphics before the image is stored, so all drawing into it
        // is finished.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (S));
        const ChipSegments c (0.0f, 0.0f, (float) key.w, (float) key.h, true);
        if (key.layer == MeterColumnLayer::unlit || key.layer == MeterColumnLayer::trough)
            fillChipTrough (g, c);
        if (key.layer != MeterColumnLayer::trough)
            for (int i = 0; i < c.n; ++i)
                fillChipSegment (g, c, juce::Colour (key.low), juce::Colour (key.high), i,
                                 key.layer == MeterColumnLayer::unlit ? 0 : key.layer == MeterColumnLayer::lit ? 1 : 2);
    }
    return columns.emplace (key, image).first->second;
}
} // namespace

// Five layers, each but the glow clipped to its rows: unlit column, trough, glow, lit segments,
// top segment. With the area at y 0, height 50 and level 0.5, 8 of 16 segments are lit: unlit
// fills rows 0 to 25, the trough 26 to 49, lit segments 29 to 49 and the top one 26 to 28. A level
// change needs no new image, as only the clips and the glow depend on it.
void drawMeterColumn (juce::Graphics& g, juce::Rectangle<int> area, float level, juce::Colour low, juce::Colour high)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;
    const float S = displayScale (g);
    // Scales that round to the same 1/32 share their columns: 1.5 becomes 48.
    const int scaleKey = juce::roundToInt (S * 32.0f);
    const ChipSegments c ((float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(), true);
    const int lit = c.litCount (level);

    MeterColumnKey key { area.getWidth(), area.getHeight(), scaleKey, low.getARGB(), high.getARGB(), MeterColumnLayer::unlit };
    // The unlit column down to the lit run's top (the lit segments cover the rest).
    const int litTop = lit > 0 ? juce::roundToInt (c.y + c.h - 3.0f * (float) lit) : area.getBottom();
    {
        juce::Graphics::ScopedSaveState state (g);
        // In an area under 3 units high the single lit segment would begin above the area. The max
        // then makes this clip empty instead of giving it a negative height.
        g.reduceClipRegion (area.withBottom (std::max (area.getY(), litTop)));
        blitSprite (g, meterColumn (key, S), area.getX(), area.getY(), S, 1.0f);
    }
    if (lit <= 0)
        return;
    {
        // The trough under the lit run, where the glow shows between segments.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.withTop (litTop));
        key.layer = MeterColumnLayer::trough;
        blitSprite (g, meterColumn (key, S), area.getX(), area.getY(), S, 1.0f);
    }
    // Drawn outside the clipped blocks because it spills past the area's sides.
    fillChipGlow (g, c, low, high, lit, level);
    if (lit > 1)
    {
        juce::Graphics::ScopedSaveState state (g);
        const int top = juce::roundToInt (c.y + c.h - 3.0f * (float) (lit - 1));
        // Starts one segment below the run's top. Otherwise the ordinary lit segment would lie
        // under the brighter one and show through its soft edges.
        g.reduceClipRegion (area.withTop (top));
        key.layer = MeterColumnLayer::lit;
        blitSprite (g, meterColumn (key, S), area.getX(), area.getY(), S, 1.0f);
    }
    // The run's top segment from the column of top segments, within its own
    // three rows (its neighbours' edges lie outside them).
    const juce::Graphics::ScopedSaveState state (g);
    const int segmentTop = juce::roundToInt (c.y + c.h - 3.0f * (float) lit);
    g.reduceClipRegion (area.withTop (segmentTop).withHeight (3));
    // This layer has all its segments in the brighter top style, so one image serves any level and
    // the clip picks out the segment needed.
    key.layer = MeterColumnLayer::top;
    blitSprite (g, meterColumn (key, S), area.getX(), area.getY(), S, 1.0f);
}

// Reduces what a vertical meter shows to one value for comparing two states. With 16 segments,
// levels 0.5 and 0.501 both light 8 and round to the same glow alpha, so they give the same value.
// The position has no part in it, and the size counts only through the number of segments.
std::uint64_t meterBarLook (juce::Point<float> size, float level, juce::Colour low, juce::Colour high)
{
    const ChipSegments c (0.0f, 0.0f, size.x, size.y, true);
    const int lit = c.litCount (level);
    // The glow's colour as fillChipGlow sets it (its alpha in 8 bits), none when nothing is lit.
    const auto glow = lit > 0 ? high.interpolatedWith (low, 0.5f).withAlpha (0.16f + 0.16f * clamp01 (level)).getARGB() : 0u;
    return PaintKey().add (lit).add ((std::uint64_t) glow).add (low).add (high).add (c.n).value;
}

void drawStateChip (juce::Graphics& g, juce::Colour low, juce::Colour high, bool vertical,
                    juce::Point<float> position, juce::Point<float> size, float level)
{
    const ChipSegments c (position.x, position.y, size.x, size.y, vertical);
    fillChipTrough (g, c);
    const int lit = c.litCount (level);
    fillChipGlow (g, c, low, high, lit, level);
    // With 8 lit, segments 0 to 6 get state 1, segment 7 gets state 2 and the rest 0. A single lit
    // segment is at once the top one.
    for (int i = 0; i < c.n; ++i)
        fillChipSegment (g, c, low, high, i, i < lit ? (i == lit - 1 ? 2 : 1) : 0);
}

void drawStateChip (juce::Graphics& g, juce::Colour low, juce::Colour high, bool vertical,
                    juce::Rectangle<float> area, float level)
{
    drawStateChip (g, low, high, vertical, area.getPosition(), { area.getWidth(), area.getHeight() }, level);
}

void drawDomeSprite (juce::Graphics& g, bool flat, juce::Colour colour, bool glossy, float cx, float cy, float r,
                     float opacity)
{
    if (r <= 0.0f)
        return;
    const float S = displayScale (g);
    // Room for the shadow, in whole units: radius 4 gives a margin of 6 and a sheet covering 20
    // units.
    const float margin = std::ceil (0.3f * r + 4.0f);
    const float M = std::ceil (2.0f * r) + 2.0f * margin;
    const int N = spritePixels (S, M);
    // The two flags take bits 26 and 27, so the four combinations of flat and glossy have separate
    // sheets.
    const std::int64_t key = scaleField (S) ^ ((std::int64_t) ((flat ? 1 : 0) + 2 * (glossy ? 1 : 0)) << 26)
                             ^ firstSizeField (juce::roundToInt (8.0f * r)) ^ colourField (colour) ^ tagDome;
    bool fresh = false;
    auto& img = sheetStore (key, N, N, fresh);
    if (fresh)
    {
        DiscRelief d;
        d.centre = M / 2.0f;
        d.radius = r;
        d.flat = flat;
        // A colour of all-zero ARGB selects a built-in grey, darker for flat discs. The key keeps
        // the zero, which is enough because the flat flag in it tells the two greys apart.
        d.colour = colour.getARGB() == 0 ? juce::Colour (flat ? 0xff343a48u : 0xff4d556bu) : colour;
        d.glossy = glossy;
        bakeDiscRelief (img, d, S, 0.06f * r + 0.8f, 0.1f * r + 1.6f, 0.22f * r + 2.0f, flat ? 0.26f : 0.46f);
    }
    blitSprite (g, img, juce::roundToInt (cx - M / 2.0f), juce::roundToInt (cy - M / 2.0f), S, opacity);
}

// Unlike drawKnob it has no ring and its body never turns, so one sheet per scale, radius and body
// colour serves all values and only the pointer is drawn live.
void drawSmallKnob (juce::Graphics& g, juce::Colour pointerColour, juce::Colour bodyColour,
                    juce::Rectangle<float> bounds, float value, float opacity)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float s = std::min (w, h);
    const float cx = x + (w - s) / 2.0f + s / 2.0f, cy = y + (h - s) / 2.0f + s / 2.0f;
    const float r = s / 2.0f - 1.5f;
    // Reached when the shorter side is 4 units or less.
    if (r <= 0.5f)
        return;
    // The pointer stays well inside the rim: with r 8.5, p is 7.14 and the line runs from about
    // 3.3 to 6.7 units from the centre.
    const float p = 0.84f * r;
    // The same 270-degree sweep as drawKnob, with values outside 0..1 held at the end stops.
    const float angle = value < 0.0f ? 1.25f * pi : (value > 1.0f ? 2.75f * pi : 1.25f * pi + 1.5f * pi * value);

    const float S = displayScale (g);
    const float M = std::ceil (2.0f * r) + 2.0f * std::ceil (0.45f * r + 4.0f);
    const int N = spritePixels (S, M);
    const std::int64_t key = scaleField (S) ^ firstSizeField (juce::roundToInt (8.0f * r)) ^ colourField (bodyColour)
                             ^ tagSmallKnob;
    bool fresh = false;
    auto& img = sheetStore (key, N, N, fresh);
    if (fresh)
    {
        KnobRelief k;
        k.centre = M / 2.0f;
        k.radius = r;
        k.rotation = 0.0f;
        k.flat = true;
        k.colour = bodyColour;
        bakeKnobRelief (img, k, S, 0.09f * r + 1.2f, 0.16f * r + 2.0f, 0.3f * r + 2.5f, 0.58f);
    }
    blitSprite (g, img, juce::roundToInt (cx - M / 2.0f), juce::roundToInt (cy - M / 2.0f), S, opacity);

    const float sn = std::sin (angle), cs = std::cos (angle);
    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.45f * opacity)));
    g.drawLine (cx + 0.46f * p * sn + 0.6f, cy - 0.46f * p * cs + 1.0f, cx + 0.94f * p * sn + 0.6f,
                cy - 0.94f * p * cs + 1.0f, 1.8f);
    g.setColour (pointerColour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, opacity)));
    g.drawLine (cx + 0.46f * p * sn, cy - 0.46f * p * cs, cx + 0.94f * p * sn, cy - 0.94f * p * cs, 1.5f);
}

// The body colour is fixed and the light colour is used only in live drawing, so buttons of one
// size share a sheet whatever their light. The halo comes first so that the body covers its middle
// and leaves a rim of light.
void drawHardwareButton (juce::Graphics& g, juce::Colour light, juce::Rectangle<float> bounds, float opacity)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float c = std::min (0.28f * h, 4.5f);
    const float lb = std::max (0.27f * h, 3.0f);

    g.setColour (light.withAlpha (juce::jlimit (0.0f, 1.0f, 0.16f * opacity)));
    g.fillRoundedRectangle (x - 2.5f, y - 2.0f, nonNegative (w + 5.0f), nonNegative (h + 4.0f), c + 2.0f);

    drawBoxSprite (g, juce::Colour (0xff4d566eu), bounds, std::min (0.22f * h, 3.0f), 3.2f, 0.9f, 4, 0.85f, 26.0f,
                   0.55f, 0.55f, opacity, tagButton);

    // The bar is centred lb / 2 below the button's middle: at height 30, lb is 8.1 and the bar's
    // centre is 19.05 down, its top 17.75. Dark slot, glow, bar and highlight must follow in that
    // order.
    const float bx = x + 3.0f, bw = nonNegative (w - 6.0f), by = y + (h + lb) / 2.0f - 1.3f;
    g.setColour (juce::Colour (0xff1b2030u).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, opacity)));
    g.fillRoundedRectangle (bx, by - 1.2f, bw, 5.0f, 1.8f);
    g.setColour (light.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * opacity)));
    g.fillRoundedRectangle (bx - 1.5f, by - 1.4f, bw + 3.0f, 5.4f, 2.2f);
    g.setColour (light.withAlpha (juce::jlimit (0.0f, 1.0f, 0.95f * opacity)));
    g.fillRoundedRectangle (bx, by, bw, 2.6f, 1.3f);
    g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.35f * opacity)));
    g.fillRoundedRectangle (bx, by, bw, 0.9f, 0.45f);

    g.setColour (juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, 0.62f * opacity)));
    g.drawRoundedRectangle (bounds, c, 1.0f);
}

void drawLabelPlate (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
                     bool showTally, juce::Rectangle<float> bounds, float amount, float tallyAlpha)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // The same shadow scaling as in drawLabelChip: amount 0.1 gives 0.4.
    const float k = juce::jlimit (0.35f, 1.0f, 4.0f * amount);
    const auto body = base5.interpolatedWith (colour, 0.14f);
    drawBoxSprite (g, body, bounds, std::min (0.22f * h, 2.2f), 1.6f, 0.35f, 0, 0.55f, 18.0f, 0.3f, 0.4f * k, 1.0f,
                   tagBox);

    // Without the tally the text starts 2 units further left: a plate 80 wide leaves 66 units for
    // text, or 64 with the stripe.
    float tx = x + 8.0f;
    if (showTally)
    {
        g.setColour (colour.brighter (0.15f).withAlpha (std::max (tallyAlpha, 0.65f)));
        g.fillRoundedRectangle (x + 3.0f, y + 2.5f, 2.2f, nonNegative (h - 5.0f), 1.1f);
        tx = x + 10.0f;
    }
    g.setColour (theme::text.withAlpha (0.92f));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> (juce::roundToInt (tx), juce::roundToInt (y),
                                            juce::roundToInt (x + w - tx - 6.0f), juce::roundToInt (h)),
                juce::Justification::centredLeft, true);
}

void drawLed (juce::Graphics& g, juce::Colour colour, bool lit, float cx, float cy, float r)
{
    auto ellipse = [&] (float radius) { g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius); };

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    ellipse (r + 1.5f);

    // From radius 2.2 up the lens is a baked dome. Smaller ones are painted with a plain radial
    // gradient and use no sheet.
    const bool big = r >= 2.2f;
    if (lit)
    {
        g.setColour (colour.withAlpha (0.3f));
        // The halo reaches 2.2 radii, 6.6 units for a radius of 3, so neighbouring LEDs need that
        // much space if their glows are not to overlap.
        ellipse (2.2f * r);
        if (big)
            drawDomeSprite (g, false, colour.brighter (0.25f), true, cx, cy, r, 1.0f);
        else
        {
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.55f), cx - 0.3f * r, cy - 0.35f * r,
                                                     colour.darker (0.25f), cx + r, cy + r, true));
            ellipse (r);
        }
    }
    else if (big)
        drawDomeSprite (g, false, colour.withMultipliedBrightness (0.22f).interpolatedWith (juce::Colour (0xff14161cu), 0.5f),
                        true, cx, cy, r, 1.0f);
    else
    {
        g.setGradientFill (juce::ColourGradient (colour.withMultipliedBrightness (0.25f), cx - 0.3f * r, cy - 0.35f * r,
                                                 juce::Colour (0xff14161cu), cx + r, cy + r, true));
        ellipse (r);
    }

    // The baked dome is requested glossy, so only the small gradient version needs a highlight
    // drawn by hand, up and to the left like the gradient's bright centre.
    if (! big)
    {
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.18f));
        g.fillEllipse (cx - 0.55f * r, cy - 0.62f * r, 0.55f * r, 0.55f * r);
    }

    // The rim stroke ends at r + 1.4, just within the dark socket of r + 1.5 drawn first.
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (cx - (r + 1.0f), cy - (r + 1.0f), 2.0f * (r + 1.0f), 2.0f * (r + 1.0f), 0.8f);
}

void drawLitLed (juce::Graphics& g, juce::Colour colour, float cx, float cy, float r)
{
    drawLed (g, colour, true, cx, cy, r);
}

void drawScrew (juce::Graphics& g, int variant, float cx, float cy, float r)
{
    if (r <= 0.0f)
        return;
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), cx, cy,
                                             juce::Colours::transparentBlack, cx + 1.9f * r, cy + 1.9f * r, true));
    g.fillEllipse (cx - 1.75f * r, cy - 1.75f * r, 3.5f * r, 3.5f * r);

    // The second modulo keeps the result in 0..4 for negative input too, where % alone would not:
    // -1 becomes 4, and 7 becomes 2.
    const int v = ((variant % 5) + 5) % 5;
    // Each variant turns the slot a further 0.7 radians: variant 2 gives 1.75, about 100 degrees.
    const float theta = 0.7f * (float) v + 0.35f;
    const float S = displayScale (g);
    const float K = std::ceil (2.0f * r) + 2.0f * std::ceil (0.6f * r + 3.0f);
    const int n = spritePixels (S, K);
    // The variant must be in the key because the slot's direction is baked in. There is no colour
    // field, since screws take no colour.
    const std::int64_t key = tagScrew ^ scaleField (S) ^ firstSizeField (juce::roundToInt (8.0f * r))
                             ^ ((std::int64_t) v << 26);
    bool fresh = false;
    auto& img = sheetStore (key, n, n, fresh);
    if (fresh)
    {
        ScrewRelief s;
        s.centre = K / 2.0f;
        s.radius = r;
        s.slotX = std::cos (theta);
        s.slotY = std::sin (theta);
        bakeScrewRelief (img, s, S, 0.1f * r + 0.5f, 0.18f * r + 1.0f, 0.45f * r + 1.0f, 0.4f);
    }
    blitSprite (g, img, juce::roundToInt (cx - K / 2.0f), juce::roundToInt (cy - K / 2.0f), S, 1.0f);
}

// The inset runs from each edge to the screw's centre, so it should exceed the radius to keep the
// heads inside. Four different variants keep the slots from lining up.
void drawRackEar (juce::Graphics& g, juce::Rectangle<float> a, float inset, float radius)
{
    drawScrew (g, 0, a.getX() + inset, a.getY() + inset, radius);
    drawScrew (g, 1, a.getRight() - inset, a.getY() + inset, radius);
    drawScrew (g, 2, a.getX() + inset, a.getBottom() - inset, radius);
    drawScrew (g, 3, a.getRight() - inset, a.getBottom() - inset, radius);
}
} // namespace theme
