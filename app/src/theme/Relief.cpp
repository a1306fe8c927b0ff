/*
 * Renders small lit reliefs into images, pixel by pixel, from a mathematical description of each
 * shape. A shape struct answers three questions at a point: signed distance to the outline,
 * surface height and material. bakeFrame turns the distance into edge coverage and a drop shadow,
 * the height differences into a surface normal, and hands normal and material to relief::shade for
 * the colour. The knob differs in that one function, sampleKnobRelief, yields all three answers at
 * once. Coordinates, heights and shadow sizes share one unit, and the scale says how many pixels
 * it spans.
 */
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace theme
{
namespace relief
{
// Signed distance to a rounded box: negative inside, 0 on the outline, positive outside. With half
// sizes 10 x 5 and r = 2, a point 13 right of the centre has kx = 5 and ky = -3, giving 5 - 2 = 3;
// the centre itself gives -3 - 2 = -5.
float sdBox (float qx, float qy, float cx, float cy, float hx, float hy, float r)
{
    const float kx = std::abs (qx - cx) - hx + r;
    const float ky = std::abs (qy - cy) - hy + r;
    const float ox = kx > 0.0f ? kx : 0.0f;
    const float oy = ky > 0.0f ? ky : 0.0f;
    const float inside = std::min (std::max (kx, ky), 0.0f);
    return std::sqrt (ox * ox + oy * oy) + inside - r;
}

// A hash, not a random source: equal inputs give equal grain, so a repeated bake looks the same.
// Results lie from -amplitude up to, but not including, +amplitude; u = v = 0 gives -amplitude.
// Callers floor their coordinates first, which holds the value constant over a cell and makes
// visible streaks.
float grain (float u, float v, float amplitude)
{
    const float s = std::sin (12.9898f * u + 78.233f * v) * 43758.5453f;
    const float fr = s - std::floor (s);
    return (2.0f * fr - 1.0f) * amplitude;
}

// Expects a unit normal, with x to the right, y down and z towards the viewer. The key light comes
// from the upper left and a weak fill light from the lower right. A flat face (0, 0, 1) without
// grain gets 0.2 + 0.8 * 0.69 + 0.15 * 0.61 = 0.84 of its colour before highlights.
void shade (float nx, float ny, float nz, const Material& m, float& R, float& G, float& B)
{
    const float n = m.grain;
    const float diffuse = 0.2f + 0.8f * std::max (-0.46f * nx - 0.56f * ny + 0.69f * nz, 0.0f);
    const float fill = 0.15f * std::max (0.52f * nx + 0.60f * ny + 0.61f * nz, 0.0f);
    // Matte materials show grain mainly in their body colour; glossier ones take less here, and
    // their grain also varies the highlight through weight.
    const float gw = m.gloss < 0.15f ? 0.16f : 0.045f;
    const float L = diffuse + fill + gw * n;

    // The unit half vector between the key light (-0.46, -0.56, 0.69) and a viewer straight above.
    // It must be recomputed if the light direction in diffuse changes, or the highlight drifts
    // away from the lit side.
    constexpr float vx = -0.2501589f, vy = -0.3045413f, vz = 0.9190621f;
    const float nh = std::max (nx * vx + ny * vy + nz * vz, 0.0f);
    const float weight = m.specularStrength * (1.0f + 0.35f * n);
    float spec = weight * std::pow (nh, m.specularPower);

    if (m.anisotropy > 0.0f)
    {
        // Brushed highlight: stretched along the brush tangent projected onto the surface.
        const float tdn = m.tangentX * nx + m.tangentY * ny;
        float tx = m.tangentX - nx * tdn, ty = m.tangentY - ny * tdn, tz = -nz * tdn;
        const float len = std::sqrt (tx * tx + ty * ty + tz * tz);
        // A zero tangent, or one parallel to the normal, projects to nothing. The plain highlight
        // computed above then stands, and the division by zero is avoided.
        if (len > 0.0001f)
        {
            tx /= len; ty /= len; tz /= len;
            const float bx = ny * tz - nz * ty;
            const float by = nz * tx - nx * tz;
            const float bz = nx * ty - ny * tx;
            const float vt = vx * tx + vy * ty + vz * tz;
            const float vb = vx * bx + vy * by + vz * bz;
            // The falloff width is 0.55 along the brush tangent and 0.1 across it, which draws the
            // highlight out into a streak. On a flat face with circular brushing this gives two
            // opposite bright wedges.
            const float aniso = std::exp (-(vt * vt / 0.3025f + vb * vb / 0.01f) / std::max (nh * nh, 0.001f));
            spec = weight * ((1.0f - m.anisotropy) * std::pow (nh, m.specularPower) + 0.9f * m.anisotropy * aniso);
        }
    }

    const float rimBase = 1.0f - nz;
    const float rim = rimBase * rimBase * rimBase;
    // The y component of the view direction mirrored in the surface. The reflection term peaks at
    // ry = -0.5, on slopes facing upwards, so glossy parts get a bright band there; a flat face
    // has ry = 0.
    const float ry = 2.0f * nz * ny;
    const float env = m.gloss * 0.42f
                      * (0.85f * std::exp (-(ry + 0.5f) * (ry + 0.5f) / 0.1f) + 0.12f * (1.0f - std::abs (ry)));

    R = clamp01 (m.r * L + (0.55f + 0.45f * m.r) * env + (0.80f + 0.20f * m.r) * spec + 0.16f * rim);
    G = clamp01 (m.g * L + (0.57f + 0.43f * m.g) * env + (0.82f + 0.18f * m.g) * spec + 0.17f * rim);
    B = clamp01 (m.b * L + (0.62f + 0.38f * m.b) * env + (0.86f + 0.14f * m.b) * spec + 0.20f * rim);
}
} // namespace relief

namespace
{
using relief::Material;
using relief::sdBox;

void setRgb (Material& m, juce::Colour c)
{
    m.r = c.getFloatRed();
    m.g = c.getFloatGreen();
    m.b = c.getFloatBlue();
}

// The per-pixel frame shared by every bake. Shape provides distance(x, y),
// height(x, y) and material(x, y) (with the grain already evaluated).
template <typename Shape>
void bakeFrame (juce::Image& image, float S, float sdx, float sdy, float soft, float strength, const Shape& shape)
{
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;

    juce::Image::BitmapData bd (image, juce::Image::BitmapData::writeOnly);
    const float e = 0.5f / S;
    const float shadowDiv = std::max (1.35f * soft, 0.000001f);

    for (int i = 0; i < bd.height; ++i)
    {
        const float py = ((float) i + 0.5f) / S;
        for (int j = 0; j < bd.width; ++j)
        {
            const float px = ((float) j + 0.5f) / S;
            const float d = shape.distance (px, py);
            // A ramp one pixel wide across the outline smooths the edge: a pixel centre on the
            // outline gets 0.5, and one half a pixel outside gets 0.
            const float a = clamp01 (0.5f - d * S);

            float sh = 0.0f;
            if (strength > 0.0f)
            {
                const float d2 = shape.distance (px - sdx, py - sdy);
                // The smoothstep argument runs from 0 at 0.35 * soft inside the shifted outline to
                // 1 at soft outside it. For soft = 4 the shadow starts to fade 1.4 inside and ends
                // 4 outside.
                sh = strength * (1.0f - smoothstep ((d2 + 0.35f * soft) / shadowDiv));
            }

            if (a == 0.0f)
            {
                // Fainter shadow pixels are not written and keep what the image held, so callers
                // must pass a cleared image.
                if (sh > 0.002f)
                    bd.setPixelColour (j, i, juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, clamp01 (sh)));
                continue;
            }

            const float h1 = shape.height (px + e, py);
            const float h2 = shape.height (px - e, py);
            const float h3 = shape.height (px, py + e);
            const float h4 = shape.height (px, py - e);
            // Central differences over one pixel. The normal leans away from rising ground, hence
            // the minus signs; heights must be in the same unit as x and y for the slope to be
            // right.
            float nx = -(h1 - h2) / (2.0f * e);
            float ny = -(h3 - h4) / (2.0f * e);
            float nz = 1.0f;
            const float len = std::sqrt (nx * nx + ny * ny + nz * nz);
            nx /= len; ny /= len; nz /= len;

            float R, G, B;
            relief::shade (nx, ny, nz, shape.material (px, py), R, G, B);

            // Composites the shape over its black shadow. Black adds no colour, so the shape's
            // colour is only scaled by its share of the total alpha: a = 0.5 and sh = 0.4 give A =
            // 0.7 and k = 0.71.
            const float A = clamp01 (a + (1.0f - a) * sh);
            const float k = A > 0.0f ? a / A : 0.0f;
            bd.setPixelColour (j, i, juce::Colour::fromFloatRGBA (R * k, G * k, B * k, A));
        }
    }
}

// A raised plate: a bevel climbs from the outline to full height over bevelWidth, with an optional
// crown across the width and horizontal grooves. The struct holds a reference, so the relief must
// outlive the bake.
struct BoxShape
{
    const BoxRelief& r;
    float distance (float x, float y) const
    {
        return sdBox (x, y, r.centreX, r.centreY, r.halfWidth, r.halfHeight, r.cornerRadius);
    }
    float height (float x, float y) const
    {
        const float sd = distance (x, y);
        if (sd > 1.0f)
            return 0.0f;
        const float D = -sd;
        const float s = clamp01 (D / std::max (r.bevelWidth, 0.000001f));
        float H = r.bevelHeight * smoothstep (s);
        if (r.halfWidth > 0.0f)
        {
            const float u = (x - r.centreX) / r.halfWidth;
            // The crown is highest on the vertical centre line and 0 at the left and right edges;
            // the factor s also brings it down to the outline at top and bottom.
            H += r.crownHeight * (1.0f - u * u) * s;
        }
        if (r.grooveCount > 0)
        {
            const float m = (float) r.grooveCount;
            const float fade = clamp01 (D - 1.2f);
            for (int k = 0; k < r.grooveCount; ++k)
            {
                // Spreads the grooves evenly over the middle 55 percent of the height. Three
                // grooves with halfHeight = 10 sit at -3.67, 0 and 3.67 from the centre.
                const float yk = ((float) k + 0.5f) * 1.1f * r.halfHeight / m - 0.55f * r.halfHeight;
                const float t = (y - r.centreY - yk) / 0.55f;
                H -= 0.3f * r.bevelHeight * std::exp (-t * t) * fade;
            }
        }
        return H;
    }
    Material material (float x, float y) const
    {
        Material m;
        setRgb (m, r.colour);
        m.specularStrength = r.specularStrength;
        m.specularPower = r.specularPower;
        m.gloss = r.gloss;
        // Cells about 0.6 high and 4.3 wide make the grain read as short horizontal streaks.
        m.grain = relief::grain (std::floor (1.7f * (y - r.centreY)), std::floor (0.23f * (x - r.centreX)), 0.22f);
        return m;
    }
};

// A flat frame around a sunken window. The outer outline is the window grown by frameWidth,
// corners included, so both outlines run parallel.
struct BezelShape
{
    const BezelRelief& r;
    float windowCorner;
    float distance (float x, float y) const
    {
        const float b = r.frameWidth;
        return sdBox (x, y, r.centreX, r.centreY, r.halfWidth + b, r.halfHeight + b, windowCorner + b);
    }
    float height (float x, float y) const
    {
        if (distance (x, y) > 1.0f)
            return 0.0f;
        const float din = sdBox (x, y, r.centreX, r.centreY, r.halfWidth, r.halfHeight, windowCorner);
        if (din >= 0.0f)
            return 0.0f;
        // The floor sinks inwards from the window edge over a distance equal to frameWidth. With
        // frameWidth = 3 and depth = 2, a point 1.5 inside lies at -1.
        return -r.depth * smoothstep (clamp01 (-din / std::max (r.frameWidth, 0.000001f)));
    }
    Material material (float x, float y) const
    {
        Material m;
        setRgb (m, r.colour);
        m.specularStrength = 0.3f;
        m.specularPower = 10.0f;
        m.gloss = 0.1f;
        m.grain = relief::grain (std::floor (1.5f * (y - r.centreY)), std::floor (0.4f * (x - r.centreX)), 0.22f);
        return m;
    }
};

// A round dome with a shallow ring groove at 0.68 of the radius. One centre value serves both
// axes, so the disc sits on the image diagonal.
struct DiscShape
{
    const DiscRelief& r;
    float distance (float x, float y) const { return std::hypot (x - r.centre, y - r.centre) - r.radius; }
    float height (float x, float y) const
    {
        const float R = r.radius;
        const float dist = std::hypot (x - r.centre, y - r.centre);
        if (dist - R > 1.0f || R <= 0.0f)
            return 0.0f;
        const float rho = dist / R;
        const float k = r.flat ? 0.3f : 0.4f;
        const float ring = (dist - 0.68f * R) / 0.9f;
        float H = k * R * std::sqrt (std::max (1.0f - rho * rho, 0.0f)) - 0.06f * R * std::exp (-ring * ring);
        const float ew = std::max (0.08f * R, 1.0f);
        // A circular dome gets infinitely steep at its rim. This ramp eases the height to 0 there,
        // which keeps the edge normals from tipping over completely.
        if (dist > R - ew)
            H *= std::max ((R - dist) / ew, 0.0f);
        return H;
    }
    Material material (float x, float y) const
    {
        Material m;
        setRgb (m, r.colour);
        if (r.glossy)
        {
            m.specularStrength = 0.95f;
            m.specularPower = 44.0f;
            m.gloss = 0.08f;
            return m;
        }
        const float dx = x - r.centre, dy = y - r.centre;
        const float dist = std::hypot (dx, dy);
        const float rho = r.radius > 0.0f ? dist / r.radius : 0.0f;
        m.specularStrength = 0.85f;
        m.specularPower = 30.0f;
        m.gloss = 0.62f;
        m.grain = relief::grain (std::floor (44.0f * std::atan2 (dy, dx)), std::floor (7.0f * rho), 0.3f);
        // The tangent circles the centre, like turned metal. Near the centre it has no stable
        // direction and the division would blow up, so brushing starts 0.5 out; discs under radius
        // 9 go without it.
        if (dist > 0.5f && r.radius >= 9.0f)
        {
            m.anisotropy = 0.7f;
            m.tangentX = -dy / dist;
            m.tangentY = dx / dist;
        }
        return m;
    }
};

struct ScrewShape
{
    const ScrewRelief& r;
    float distance (float x, float y) const { return std::hypot (x - r.centre, y - r.centre) - r.radius; }
    float height (float x, float y) const
    {
        const float R = r.radius;
        const float dx = x - r.centre, dy = y - r.centre;
        const float dist = std::hypot (dx, dy);
        if (dist - R > 1.0f)
            return 0.0f;
        float H = 0.42f * std::sqrt (std::max (R * R - dist * dist, 0.0f)) + 0.12f * R;
        const float ws = std::max (0.15f * R, 0.55f);
        // Distance to the nearer of two perpendicular lines through the centre, which makes a
        // cross-shaped recess. It is a true distance only if (slotX, slotY) has unit length.
        const float across = std::min (std::abs (r.slotX * dy - r.slotY * dx), std::abs (r.slotX * dx + r.slotY * dy));
        if (dist < 0.74f * R)
            H -= 0.32f * R * (1.0f - smoothstep ((across - ws) / 0.7f));
        const float ew = std::max (0.16f * R, 0.8f);
        if (dist > R - ew)
            H *= std::max ((R - dist) / ew, 0.0f);
        return H;
    }
    Material material (float x, float y) const
    {
        Material m;
        setRgb (m, juce::Colour (0xff7c859au));
        m.specularStrength = 0.95f;
        m.specularPower = 32.0f;
        m.gloss = 0.72f;
        const float dx = x - r.centre, dy = y - r.centre;
        m.grain = relief::grain (std::floor (30.0f * std::atan2 (dy, dx)), std::floor (std::hypot (dx, dy)), 0.25f);
        return m;
    }
};

struct KnobShape
{
    const KnobRelief& r;
    // Each call evaluates the full knob sample again, so a covered pixel with a shadow costs seven
    // evaluations: two distances, four heights and one material.
    ReliefSample at (float x, float y) const
    {
        return sampleKnobRelief (r.flat, r.colour, x - r.centre, y - r.centre, r.radius, r.rotation);
    }
    float distance (float x, float y) const { return at (x, y).distance; }
    float height (float x, float y) const { return at (x, y).height; }
    Material material (float x, float y) const
    {
        const auto s = at (x, y);
        Material m;
        m.r = s.red;
        m.g = s.green;
        m.b = s.blue;
        m.specularStrength = s.specularStrength;
        m.specularPower = s.specularPower;
        m.gloss = s.gloss;
        m.grain = s.grain;
        m.anisotropy = s.anisotropy;
        m.tangentX = s.tangentX;
        m.tangentY = s.tangentY;
        return m;
    }
};

void setSampleColour (ReliefSample& s, juce::Colour c)
{
    s.red = c.getFloatRed();
    s.green = c.getFloatGreen();
    s.blue = c.getFloatBlue();
}
} // namespace

ReliefSample sampleKnobRelief (bool flat, juce::Colour colour, float dx, float dy, float radius, float rotation)
{
    ReliefSample s;
    const float R = radius;
    const float f = std::hypot (dx, dy);
    s.distance = f - R;
    if (f > R + 1.0f)
        return s;

    const float l = flat ? 0.84f * R : 0.66f * R;
    const float m = std::max (0.1f * l, 0.9f);
    float o = 0.3f * R;
    const float t = std::max (0.11f * R, 1.0f);
    const float theta = std::atan2 (dy, dx);
    // Only a colour with all bits zero, transparent black, selects the built-in metal look; opaque
    // black counts as a given colour.
    const bool given = colour.getARGB() != 0;

    if (f <= l)
    {
        const float q = l > 0.0f ? f / l : 0.0f;
        const float capH = 0.36f * l * std::sqrt (std::max (1.0f - q * q, 0.0f)) + 0.14f * R + o;
        // Over the last m units the cap slopes down to exactly o, so it meets the skirt without a
        // step.
        s.height = f > l - m ? (capH - o) * (l - f) / m + o : capH;
        float amplitude;
        if (given)
        {
            setSampleColour (s, colour);
            s.specularStrength = 0.7f;
            s.specularPower = 26.0f;
            s.gloss = 0.12f;
            amplitude = 0.08f;
        }
        else
        {
            setSampleColour (s, juce::Colour (flat ? 0xff5c667fu : 0xff5f6a85u));
            s.specularStrength = 0.95f;
            s.specularPower = 36.0f;
            s.gloss = 0.78f;
            amplitude = 0.35f;
            if (f > 0.5f && l >= 9.0f)
            {
                s.anisotropy = 0.85f;
                s.tangentX = -dy / f;
                s.tangentY = dx / f;
            }
        }
        s.grain = relief::grain (std::floor (40.0f * theta), std::floor (l > 0.0f ? 9.0f * f / l : 0.0f), amplitude);
        return s;
    }

    if (! flat)
    {
        // Gives 24 grip ridges round the skirt. Only they follow the rotation; grain and brushing
        // use the unrotated angle and stay put while the knob turns.
        const float ridge = 0.5f * std::cos (24.0f * (theta - rotation)) + 0.5f;
        float w = smoothstep ((f - (l + 0.6f)) / 1.6f);
        // Fades the ridges out before the outer slope begins. For R = 20 they rise from 13.8 to
        // 15.4 and fall from 16.2 to 17.8, where the skirt starts down to 0 at the rim.
        const float sOut = f - (R - t - 1.6f);
        if (sOut > 1.6f)
            w = 0.0f;
        else if (sOut >= 0.0f)
            w *= 1.0f - smoothstep (sOut / 1.6f);
        o += 0.05f * R * ridge * w;
    }
    s.height = f > R - t ? o * std::max ((R - f) / t, 0.0f) : o;
    if (given)
    {
        setSampleColour (s, colour.withMultipliedBrightness (0.45f));
        s.specularStrength = 0.35f;
        s.gloss = 0.05f;
    }
    else
    {
        setSampleColour (s, juce::Colour (0xff232833u));
        s.specularStrength = 0.42f;
        s.gloss = 0.18f;
    }
    s.specularPower = 12.0f;
    s.grain = relief::grain (std::floor (60.0f * theta), std::floor (2.0f * f), 0.2f);
    return s;
}

// Shadow offset and softness are in shape units, not pixels: at scale 2 an sdx of 3 moves the
// shadow 6 pixels.
void bakeBoxRelief (juce::Image& image, const BoxRelief& r, float scale, float sdx, float sdy, float soft, float strength)
{
    bakeFrame (image, scale, sdx, sdy, soft, strength, BoxShape { r });
}

void bakeBezelRelief (juce::Image& image, const BezelRelief& r, float scale, float sdx, float sdy, float soft, float strength)
{
    // The window corner is 1 less than the given radius but at least 0.5: 6 becomes 5, and 0
    // becomes 0.5.
    bakeFrame (image, scale, sdx, sdy, soft, strength, BezelShape { r, std::max (r.cornerRadius - 1.0f, 0.5f) });
}

void bakeDiscRelief (juce::Image& image, const DiscRelief& r, float scale, float sdx, float sdy, float soft, float strength)
{
    bakeFrame (image, scale, sdx, sdy, soft, strength, DiscShape { r });
}

void bakeScrewRelief (juce::Image& image, const ScrewRelief& r, float scale, float sdx, float sdy, float soft, float strength)
{
    bakeFrame (image, scale, sdx, sdy, soft, strength, ScrewShape { r });
}

void bakeKnobRelief (juce::Image& image, const KnobRelief& r, float scale, float sdx, float sdy, float soft, float strength)
{
    bakeFrame (image, scale, sdx, sdy, soft, strength, KnobShape { r });
}
} // namespace theme
