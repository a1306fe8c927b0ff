/*
 * Renders a bevelled, slightly domed plate by lighting a height field. renderPlate shades into a
 * work image at half density, optionally relights those pixels, and stretches the result over the
 * output. plateHeight supplies the surface whose slopes become normals, and the three public
 * renderers differ only in the material they pass. The relighting reads back what the first pass
 * wrote, so the order of the passes is fixed.
 */
#include "theme/PlateRender.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace theme
{
namespace
{
// Zero at the edge and outside. Inside, the bevel rises by 2.4 and the dome adds up to 2.2 across
// and 1.8 down, so the centre of a plate whose bevel has levelled off stands at 6.4.
float plateHeight (const PlateRelief& p, float qx, float qy)
{
    const float hx = p.halfWidth, hy = p.halfHeight;
    const float sd = relief::sdBox (qx, qy, hx, hy, hx, hy, p.cornerRadius);
    if (sd > 1.0f)
        return 0.0f;
    const float s = clamp01 (-sd / std::max (p.bevelWidth, 0.000001f));
    const float dx = qx - hx, dy = qy - hy;
    // A plate without extent in one direction counts as centred there instead of dividing by zero.
    const float ux = hx > 0.0f ? dx / hx : 0.0f;
    const float uy = hy > 0.0f ? dy / hy : 0.0f;
    return 2.4f * smoothstep (s) + s * (2.2f * (1.0f - ux * ux) + 1.8f * (1.0f - uy * uy));
}
} // namespace

void renderPlate (juce::Image& output, int width, int height, const PlateRelief& p, float S,
                  const PlateMaterial& mat, bool relight)
{
    if (! output.isValid())
        return;

    // Half density, but at least one pixel. The image starts cleared because the loop below skips
    // pixels the plate does not cover.
    const int ww = juce::jmax (1, (int) std::ceil ((float) width * S / 2.0f));
    const int wh = juce::jmax (1, (int) std::ceil ((float) height * S / 2.0f));
    juce::Image work (juce::Image::ARGB, ww, wh, true, juce::SoftwareImageType());
    const float s = S / 2.0f;
    const float e = 0.5f / s;
    const float hx = p.halfWidth, hy = p.halfHeight;

    relief::Material m;
    m.r = mat.colour.getFloatRed();
    m.g = mat.colour.getFloatGreen();
    m.b = mat.colour.getFloatBlue();
    m.specularStrength = mat.specularStrength;
    m.specularPower = mat.specularPower;
    m.gloss = mat.gloss;

    {
        // The enclosing braces end this pixel access before the next pass opens its own.
        juce::Image::BitmapData bd (work, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < wh; ++i)
        {
            const float py = ((float) i + 0.5f) / s;
            for (int j = 0; j < ww; ++j)
            {
                const float px = ((float) j + 0.5f) / s;
                const float a = clamp01 (0.5f - relief::sdBox (px, py, hx, hy, hx, hy, p.cornerRadius) * s);
                if (a == 0.0f)
                    continue;
                float nx = -(plateHeight (p, px + e, py) - plateHeight (p, px - e, py)) / (2.0f * e);
                float ny = -(plateHeight (p, px, py + e) - plateHeight (p, px, py - e)) / (2.0f * e);
                float nz = 1.0f;
                const float len = std::sqrt (nx * nx + ny * ny + nz * nz);
                nx /= len; ny /= len; nz /= len;
                // Cells about 9 units long and 0.8 high, counted from the plate's centre, make the
                // grain run in horizontal streaks.
                m.grain = relief::grain (std::floor (1.3f * (py - hy)), std::floor (0.11f * (px - hx)), 0.3f);
                float R, G, B;
                relief::shade (nx, ny, nz, m, R, G, B);
                bd.setPixelColour (j, i, juce::Colour::fromFloatRGBA (R, G, B, a));
            }
        }
    }

    if (relight)
    {
        // A point light near the upper-left corner and a soft highlight.
        const float W = (float) width, H = (float) height;
        const float lx = 0.3f * W, ly = 0.24f * H;
        const float rh = 1.15f * std::max (W, H);
        // Falloff of a lamp hanging rh above (lx, ly). Dividing by the value at the centre, i0,
        // leaves the centre's brightness unchanged, and the 0.7 below softens the effect: a ratio
        // of 1.1 brightens by 1.07.
        auto irradiance = [&] (float qx, float qy)
        {
            const float d2 = (qx - lx) * (qx - lx) + (qy - ly) * (qy - ly);
            return rh / std::pow (d2 + rh * rh, 1.5f);
        };
        const float i0 = irradiance (0.5f * W, 0.5f * H);
        const bool glossy = mat.gloss >= 0.2f;

        juce::Image::BitmapData bd (work, juce::Image::BitmapData::readWrite);
        for (int i = 0; i < wh; ++i)
        {
            const float qy = ((float) i + 0.5f) / s;
            for (int j = 0; j < ww; ++j)
            {
                const float qx = ((float) j + 0.5f) / s;
                const auto c = bd.getPixelColour (j, i);
                if (c.getAlpha() == 0)
                    continue;
                // Leaves the outermost antialiased pixels as they were shaded.
                if (relief::sdBox (qx, qy, hx, hy, hx, hy, p.cornerRadius) > 0.5f)
                    continue;
                const float f = 1.0f + 0.7f * (irradiance (qx, qy) / i0 - 1.0f);
                const float ox = qx - lx, oy = qy - ly;
                float blob;
                // Glossy materials get a wide, flat streak, others a compact spot. Of the
                // materials below, panel (0.22) and face (0.28) are glossy, inset (0.14) is not.
                if (glossy)
                {
                    const float a = ox / (0.7f * W), b = oy / (0.09f * H + 3.0f);
                    blob = 0.22f * mat.specularStrength * std::exp (-1.2f * (a * a + b * b));
                }
                else
                {
                    const float a = ox / (0.24f * W + 8.0f), b = oy / (0.11f * H + 3.0f);
                    blob = 0.24f * mat.specularStrength * std::exp (-1.2f * (a * a + b * b));
                }
                const float r = c.getFloatRed(), g = c.getFloatGreen(), bl = c.getFloatBlue();
                // The two weights of each channel add up to 1, so the highlight is nearly white
                // with a trace of the plate's own colour. Alpha passes through unchanged to keep
                // the edge.
                bd.setPixelColour (j, i, juce::Colour::fromFloatRGBA (clamp01 (r * f + (0.80f + 0.20f * r) * blob),
                                                                      clamp01 (g * f + (0.82f + 0.18f * g) * blob),
                                                                      clamp01 (bl * f + (0.86f + 0.14f * bl) * blob),
                                                                      c.getFloatAlpha()));
            }
        }
    }

    juce::Graphics g (output);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Each axis has its own factor because the work size was rounded up: 101 units at density 1
    // give 51 work pixels, stretched by 101 / 51 to fill the output exactly.
    g.drawImageTransformed (work, juce::AffineTransform::scale ((float) output.getWidth() / (float) ww,
                                                                (float) output.getHeight() / (float) wh));
}

namespace
{
bool relights (int width, int height) { return std::min (width, height) > 13; }
} // namespace

void renderPanelBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S)
{
    // The braces fill PlateMaterial in order: colour, specular strength, specular power, gloss.
    renderPlate (output, width, height, relief, S, { relief.colour, 0.38f, 12.0f, 0.22f }, relights (width, height));
}

void renderFaceBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S)
{
    renderPlate (output, width, height, relief, S, { juce::Colour (0xff2a3039u), 0.42f, 13.0f, 0.28f },
                 relights (width, height));
}

void renderInsetBase (juce::Image& output, int width, int height, const PlateRelief& relief, float S)
{
    // The strongest and tightest highlight of the three.
    renderPlate (output, width, height, relief, S, { relief.colour, 0.72f, 22.0f, 0.14f }, relights (width, height));
}
} // namespace theme
