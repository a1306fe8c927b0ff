/*
 * Draws a hanging cable, either from a cached picture or as plain strokes. drawPatchCable works
 * out the sag and path, and the padded bounds decide the route. A small enough cable is looked up
 * in the sheet store by its key and shaded by renderCableTube only when the store hands back a
 * fresh image; a larger one is stroked on each call. The plugs are painted last in both cases and
 * are not part of the cached picture.
 */
#include "theme/PatchCable.h"
#include "theme/SheetStore.h"
#include <array>
#include <cmath>

namespace theme
{
// From (0, 0) to (200, 50) with slack 0.1 this gives 3 + 20 + 8 = 31.
float cableSag (juce::Point<float> from, juce::Point<float> to, float slack)
{
    const float dx = to.x - from.x;
    return juce::jlimit (6.0f, 120.0f, std::abs (to.y - from.y) * 0.06f + slack * std::abs (dx) + 8.0f);
}

// The curve does not reach its control points: with level ends and a sag of 40, the middle hangs
// 30 below them.
juce::Path cablePath (juce::Point<float> from, juce::Point<float> to, float sag)
{
    const float dx = to.x - from.x, ymax = std::max (from.y, to.y) + sag;
    juce::Path p;
    p.startNewSubPath (from);
    p.cubicTo (from.x + 0.3f * dx, ymax, from.x + 0.7f * dx, ymax, to.x, to.y);
    return p;
}

// Equal keys mean a shared picture, so anything new that changes the pixels has to enter here.
// Coordinates count in half units, thickness in quarters and slack in fortieths; smaller
// differences that round alike reuse the same sprite.
std::int64_t patchCableKey (juce::Colour colour, juce::Point<float> from, juce::Point<float> to, float thickness,
                            float slack, int q)
{
    auto r = [] (float v) { return (std::int64_t) std::llround ((double) v); };
    // The alpha is stripped here because it enters separately, in the top byte.
    const std::int64_t rgb = (std::int64_t) (colour.getARGB() & 0xffffffu);
    std::int64_t k = rgb << 9;
    // The masks keep twelve bits of each coordinate, so the sign bits of a negative one cannot
    // spread over the other fields. An x of 10.3 is stored as 21.
    k ^= ((r (2.0f * from.x) << 38) & 0x3ffc000000000LL) | ((r (2.0f * from.y) << 26) & 0x3ffc000000LL);
    k ^= ((r (2.0f * to.x) << 14) & 0x3ffc000LL) | ((r (2.0f * to.y) << 2) & 0x3ffcLL);
    k ^= r (4.0f * thickness) << 43;
    k ^= r (40.0f * slack) << 31;
    k ^= (std::int64_t) q << 50;
    k ^= 0x7400000000000000LL;
    // The alpha is part of the picture too (it is baked into the pixels).
    k ^= (std::int64_t) colour.getAlpha() << 56;
    return k;
}

namespace
{
// The cable as 64 straight segments, which makes the distance from a pixel to the curve cheap
// enough to query several times per pixel.
struct CableCurve
{
    std::array<juce::Point<float>, 65> p;
    bool narrow = false; // |dx| <= 8: every segment is searched

    float distance (juce::Point<float> q) const
    {
        int lo = 0, hi = 63;
        if (! narrow)
        {
            // x advances almost evenly along the curve, so the horizontal position predicts the
            // segment to within one, and three more on each side are searched as margin. With a
            // span of 640, a point 100 along gives index 10 and segments 7 to 13. A cable running
            // right to left works too, since both signs cancel.
            const float span = p[64].x - p[0].x;
            const int i = juce::jlimit (0, 63, (int) ((q.x - p[0].x) / span * 64.0f));
            lo = std::max (0, i - 3);
            hi = std::min (63, i + 3);
        }
        float best = std::numeric_limits<float>::max();
        for (int i = lo; i <= hi; ++i)
        {
            const auto a = p[(size_t) i], b = p[(size_t) i + 1];
            const auto ab = b - a;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            // Projects q onto the segment. A zero-length segment would divide by zero, so it falls
            // back to its first point.
            float t = len2 > 0.0f ? ((q - a).x * ab.x + (q - a).y * ab.y) / len2 : 0.0f;
            t = juce::jlimit (0.0f, 1.0f, t);
            best = std::min (best, q.getDistanceFrom (a + ab * t));
        }
        return best;
    }
};

// Uses the same control points as cablePath. The two have to stay in step, because the image
// bounds come from the path while the pixels come from these samples.
CableCurve sampleCableCurve (juce::Point<float> from, juce::Point<float> to, float sag)
{
    CableCurve c;
    const float dx = to.x - from.x, ymax = std::max (from.y, to.y) + sag;
    const juce::Point<float> c1 (from.x + 0.3f * dx, ymax), c2 (from.x + 0.7f * dx, ymax);
    for (int i = 0; i <= 64; ++i)
    {
        const float t = (float) i / 64.0f, u = 1.0f - t;
        c.p[(size_t) i] = from * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + to * (t * t * t);
    }
    // On a nearly vertical cable x says little about the segment, and a span of zero could not be
    // divided by.
    c.narrow = std::abs (dx) <= 8.0f;
    return c;
}

// Rounding down keeps the result positive for negative input too: -0.25 gives 0.75.
float cableFract (float v) { return v - std::floor (v); }

// Treats the cable as a height field around its centre line, takes the surface normal from the
// slope at each pixel, and lights it. Positions are in drawing units, with `origin` at the image's
// top-left corner and `s` pixels to the unit. Every pixel is written, so the image's earlier
// contents do not matter.
void renderCableTube (juce::Image& image, const CableCurve& curve, juce::Colour colour, juce::Point<float> origin, float thickness,
                 float s)
{
    // e is half a pixel in units, the step for the slopes; m sets how wide the shadow fades.
    const float rad = thickness * 0.5f, e = 0.5f / s, m = 0.7f * thickness + 1.4f;
    const auto base = colour.darker (0.4f);
    const float br = base.getFloatRed(), bg = base.getFloatGreen(), bb = base.getFloatBlue();
    auto height = [&] (juce::Point<float> q)
    {
        // A round cross-section, scaled by 1.1. The max keeps the root from going negative just
        // outside the radius.
        const float d = curve.distance (q);
        return d - rad <= 1.0f ? 1.1f * std::sqrt (std::max (0.0f, rad * rad - d * d)) : 0.0f;
    };
    const juce::Image::BitmapData px (image, juce::Image::BitmapData::writeOnly);
    for (int yy = 0; yy < image.getHeight(); ++yy)
        for (int xx = 0; xx < image.getWidth(); ++xx)
        {
            const juce::Point<float> P (origin.x + ((float) xx + 0.5f) / s, origin.y + ((float) yy + 0.5f) / s);
            const float d = curve.distance (P);
            float noise = 0.0f;
            const bool onJacket = d - rad <= 1.0f;
            // One pseudo-random value per cell, about 1.4 units along x and 0.4 across the cable,
            // between -0.12 and 0.12. The cells follow drawing units, so the weave keeps its size
            // at any scale.
            if (onJacket)
                noise = (2.0f * cableFract (std::sin (std::floor (0.7f * P.x) * 12.9898f + std::floor (2.5f * d) * 78.233f) * 43758.547f) - 1.0f) * 0.12f;
            // Edge coverage: one half exactly on the radius, running from 1 to 0 over one pixel.
            const float a = juce::jlimit (0.0f, 1.0f, 0.5f - (d - rad) * s);
            // The shadow is the same cable moved by (0.8, 2.6). At thickness 6, m is 5.6: the
            // shadow holds 0.4 up to 1.96 inside the moved edge and has faded out 5.6 beyond it.
            const float d2 = curve.distance (P - juce::Point<float> (0.8f, 2.6f));
            const float u = (d2 - rad + 0.35f * m) / std::max (1.35f * m, 0.000001f);
            const float shadow = u < 0.0f ? 0.4f : (u <= 1.0f ? 0.4f * (1.0f - u * u * (3.0f - 2.0f * u)) : 0.0f);
            if (a <= 0.0f)
            {
                px.setPixelColour (xx, yy, shadow > 0.002f ? juce::Colours::black.withAlpha (shadow) : juce::Colours::transparentBlack);
                continue;
            }
            // Central differences over one pixel; the minus sign makes the normal lean away from
            // the rising side.
            float nx = -(height (P + juce::Point<float> (e, 0.0f)) - height (P - juce::Point<float> (e, 0.0f))) / (2.0f * e);
            float ny = -(height (P + juce::Point<float> (0.0f, e)) - height (P - juce::Point<float> (0.0f, e))) / (2.0f * e);
            float nz = 1.0f;
            const float len = std::sqrt (nx * nx + ny * ny + nz * nz);
            nx /= len; ny /= len; nz /= len;
            // The main light comes from the upper left, with a floor of 0.2 so that the far side
            // keeps some colour; fl adds a weak fill from the lower right.
            const float dif = nx * -0.46f + ny * -0.56f + nz * 0.69f;
            const float diffuse = dif <= 0.0f ? 0.2f : 0.2f + 0.8f * dif;
            const float fl = nx * 0.52f + ny * 0.6f + nz * 0.61f;
            const float lum = diffuse + (fl > 0.0f ? 0.15f * fl : 0.0f) + 0.16f * noise;
            const float sp = std::max (0.0f, nx * -0.2501589f + ny * -0.3045413f + nz * 0.9190621f);
            const float spec = 0.6f * (1.0f + 0.35f * noise) * std::pow (sp, 15.0f);
            const float rim = std::pow (1.0f - nz, 3.0f);
            // Twice nz times ny is the vertical part of the mirrored view direction. The band
            // peaks where it equals -0.5, a strip on the upper flank of the tube.
            const float bandArg = 2.0f * nz * ny + 0.5f;
            const float band = std::exp (-(bandArg * bandArg) / 0.1f);
            const float sheen = ((1.0f - std::abs (2.0f * nz * ny)) * 0.12f + 0.85f * band) * 0.12f * 0.42f;
            const float r0 = onJacket ? br : 0.0f, g0 = onJacket ? bg : 0.0f, b0 = onJacket ? bb : 0.0f;
            const float R = juce::jlimit (0.0f, 1.0f, (0.45f * r0 + 0.55f) * sheen + (0.2f * r0 + 0.8f) * spec + 0.16f * rim + r0 * lum);
            const float G = juce::jlimit (0.0f, 1.0f, (0.43f * g0 + 0.57f) * sheen + (0.18f * g0 + 0.82f) * spec + 0.17f * rim + g0 * lum);
            const float B = juce::jlimit (0.0f, 1.0f, (0.38f * b0 + 0.62f) * sheen + (0.14f * b0 + 0.86f) * spec + 0.2f * rim + b0 * lum);
            // Cable over its own shadow: coverage 0.5 on a shadow of 0.4 gives 0.7 before the
            // colour's alpha is applied.
            const float A = (a + (1.0f - a) * shadow) * colour.getFloatAlpha();
            px.setPixelColour (xx, yy, juce::Colour::fromFloatRGBA (R, G, B, A));
        }
}

// The barrel scales with the cable: thickness 6 gives 10.8 by 18, centred on the cable's end.
void drawCablePlug (juce::Graphics& g, juce::Point<float> p, float t)
{
    const juce::Rectangle<float> barrel (p.x - 0.9f * t, p.y - 1.5f * t, 1.8f * t, 3.0f * t);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (barrel.translated (0.6f, 1.2f), 0.5f * t);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a8296u), 0.0f, barrel.getY(), juce::Colour (0xff2a2f3cu), 0.0f, barrel.getBottom(), false));
    g.fillRoundedRectangle (barrel, 0.5f * t);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillRect (barrel.getX() + 1.0f, barrel.getY() + 1.0f, std::max (barrel.getWidth() - 2.0f, 0.0f), 1.0f);
}
} // namespace

void drawPatchCable (juce::Graphics& g, juce::Colour colour, juce::Point<float> from, juce::Point<float> to,
                     float thickness, float slack)
{
    const float sag = cableSag (from, to, slack);
    const auto path = cablePath (from, to, sag);
    const float pad = thickness + 4.0f;
    const auto bounds = path.getBounds().expanded (pad);
    const float W = std::ceil (bounds.getWidth()), H = std::ceil (bounds.getHeight());
    if (W > 0.0f && H > 0.0f && W * H <= patchCableSpriteLimit)
    {
        const float s = displayScale (g);
        // The scale enters the key in steps of 1/32, so 1.5 becomes 48.
        const int q = juce::jlimit (1, 127, juce::roundToInt (32.0f * s));
        // The small subtraction stops a rounding error in W * s from adding a whole pixel.
        const int pw = std::max (1, (int) std::ceil (W * s - 0.001f)), ph = std::max (1, (int) std::ceil (H * s - 0.001f));
        bool fresh = false;
        auto& image = sheetStore (patchCableKey (colour, from, to, thickness, slack, q), pw, ph, fresh);
        // Whole units keep an unscaled sprite on the pixel grid.
        const juce::Point<float> origin ((float) juce::roundToInt (bounds.getX()), (float) juce::roundToInt (bounds.getY()));
        if (fresh)
            renderCableTube (image, sampleCableCurve (from, to, sag), colour, origin, thickness, s);
        g.setOpacity (1.0f); // the opacity is in the pixels
        if (std::abs (s - 1.0f) < 0.0005f)
            g.drawImageAt (image, (int) origin.x, (int) origin.y);
        else
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            // Shrinking by 1 / s turns sprite pixels back into drawing units.
            g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / s).translated (origin.x, origin.y));
        }
    }
    else
    {
        // An approximation of the shaded tube, painted from back to front: shadow, dark body, then
        // two ever thinner highlights shifted up by 0.22 of the thickness.
        const juce::PathStrokeType round (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.strokePath (path, juce::PathStrokeType (thickness + 1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (0.8f, 2.6f));
        g.setColour (colour.darker (0.55f));
        g.strokePath (path, round);
        const auto up = juce::AffineTransform::translation (0.0f, -0.22f * thickness);
        g.setColour (colour.brighter (0.35f).withMultipliedAlpha (0.85f));
        g.strokePath (path, juce::PathStrokeType (0.38f * thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), up);
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.strokePath (path, juce::PathStrokeType (0.14f * thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), up);
    }
    // Painted after the lead so that the barrels cover its ends.
    drawCablePlug (g, from, thickness);
    drawCablePlug (g, to, thickness);
}
} // namespace theme
