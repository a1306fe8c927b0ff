/*
 * Draws patch cables with their light pulses and jacks, and keeps each cable's swing and picture
 * from one rebuild to the next by its key. setCables swaps the list, hands the old wobble to
 * cables that stay and drops pictures whose cable has gone. On a paint, phase, seed and wobble
 * give each cable a sway and a bob, these give a path, and drawBody either copies the kept picture
 * of that path or bakes a new one through drawCable. Pulses move with phase, so they go on top of
 * the body and are not part of its picture.
 */
#include "mixer/PatchField.h"
#include "mixer/CablePath.h"
#include "mixer/PortSprites.h"
#include "theme/Painters.h"
#include "theme/SheetStore.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace
{
// Ends less than 8 px apart count as no cable: paint then skips the body, the pulses and the
// jacks.
bool drawn (const PatchCable& c) { return c.from.getDistanceFrom (c.to) >= 8.0f; }

// A slow drift of 1 px either way, plus a faster swing of up to 0.9 times the wobble, so 7.2 px
// for a cable just plugged at 8. The seed shifts both so that cables do not move in step.
float swayOf (const PatchCable& c, float t) { return std::sin (0.7f * t + c.seed) + 0.9f * c.wobble * std::sin (c.seed + 4.6f * t); }
float bobOf (const PatchCable& c, float t) { return 0.4f * std::sin (0.8f * t + c.seed); }
// Held to half pixels: a cable at rest drifts about a pixel over seconds, so
// its picture is drawn again only when the drift passes a step.
float halfPixels (float v) { return std::round (v * 2.0f) * 0.5f; }

juce::PathStrokeType stroke (float width) { return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded }; }

juce::Point<float> lowPoint (const PatchCable& c, float sway, float bob)
{
    const auto P = c.from + c.fromDir * 24.0f, Q = c.to + c.toDir * 24.0f;
    // The sag grows mostly with the horizontal distance and stops at 46 px. Ends 200 px apart
    // across and 40 down give 24 + 8 + 1 = 33.
    const float hang = std::min (0.12f * std::abs (c.to.x - c.from.x) + 8.0f + 0.025f * std::abs (c.to.y - c.from.y), 46.0f);
    // y grows downwards, so this starts from the lower leg end. The floor of 2 keeps the low point
    // below both legs even with a slack of 0 or a negative bob.
    const float bottom = std::max (P.y, Q.y) + std::max (hang * c.slack + bob, 2.0f);
    // Puts the low point nearer to the lower of the two ends.
    const float f = P.y > Q.y ? 0.42f : 0.58f;
    return { P.x + (Q.x - P.x) * f + sway, bottom };
}

juce::Path pathOf (const PatchCable& c, float sway, float bob)
{
    // A routed cable takes only the sway; slack and bob do not change its path.
    if (! c.waypoints.empty())
        return mivodaw::mixer::makeCablePath (c.waypoints, c.from, c.fromDir, c.to, c.toDir, 24.0f, sway);
    const auto P = c.from + c.fromDir * 24.0f, Q = c.to + c.toDir * 24.0f;
    const auto low = lowPoint (c, sway, bob);
    juce::Path path;
    path.startNewSubPath (c.from);
    path.lineTo (P);
    // The first control point continues the leg's direction and the last one lies level with the
    // low point. Both curves are therefore horizontal where they meet, and the cable has no kink
    // there or at its legs.
    path.cubicTo (P + c.fromDir * 26.4f, { low.x - 0.45f * (low.x - P.x), low.y }, low);
    path.cubicTo ({ low.x + 0.45f * (Q.x - low.x), low.y }, Q + c.toDir * 26.4f, Q);
    path.lineTo (c.to);
    return path;
}

// Every input of a body's picture, for comparing with the kept one.
std::vector<float> shapeOf (const PatchCable& c, float sway, float bob, float scale)
{
    const auto argb = c.colour.getARGB();
    // The vectors are compared for exact equality. The colour goes in as two 16-bit halves because
    // a float cannot hold every 32-bit integer. Anything new that changes the body's look must be
    // added here, or an outdated picture would go on being shown.
    std::vector<float> v { c.from.x, c.from.y, c.to.x, c.to.y, c.fromDir.x, c.fromDir.y, c.toDir.x, c.toDir.y, c.slack, sway, bob,
                           (float) (argb >> 16), (float) (argb & 0xffffu), c.thin ? 1.0f : 0.0f, scale };
    for (const auto& w : c.waypoints)
        v.insert (v.end(), { w.x, w.y });
    return v;
}
} // namespace

void PatchField::setCables (std::vector<PatchCable> next)
{
    // The first current cable of each key.
    std::map<juce::String, const PatchCable*> byKey;
    // The pointers lead into `cables`, so they are good only until the list is replaced further
    // down.
    for (const auto& o : cables)
        byKey.emplace (o.key, &o);
    for (auto& c : next)
    {
        // The same key gives the same seed, so a rebuild does not make the motion jump. The range
        // is 0 to 6.27, about one full turn of the sine: a hash of -1000 gives 372, so 3.72.
        // Widening before the absolute value keeps the lowest int from overflowing.
        c.seed = (float) (std::llabs ((long long) c.key.hashCode()) % 628) * 0.01f;
        const auto found = byKey.find (c.key);
        if (found == byKey.end())
        {
            c.wobble = 8.0f; // newly plugged: it swings
            continue;
        }
        const auto* old = found->second;
        c.wobble = old->wobble;
        // Distances are taken from the previous list, so an end that creeps 10 px per call adds no
        // swing. The maximum lets a stronger swing carry on: 6.5 stays, 1 becomes 5.
        if (old->from.getDistanceFrom (c.from) > 14.0f || old->to.getDistanceFrom (c.to) > 14.0f)
            c.wobble = std::max (c.wobble, 5.0f);
    }
    // Has to be worked out before the move, while both lists still hold their contents.
    const bool cleared = next.empty() && ! cables.empty();
    cables = std::move (next);
    // A picture lives as long as its cable.
    for (auto it = pictures.begin(); it != pictures.end();)
    {
        // One cable over the limit drops all the pictures, since drawBody then strokes every body
        // directly.
        const bool kept = (int) cables.size() <= maxPictures
                          && std::any_of (cables.begin(), cables.end(), [&] (const PatchCable& c) { return c.key == it->first; });
        it = kept ? std::next (it) : pictures.erase (it);
    }
    if (pictures.empty())
        scratch = {};
    if (cleared)
        repaint();
}

juce::Point<float> PatchField::hangPoint (const PatchCable& c, float t) { return lowPoint (c, swayOf (c, t), bobOf (c, t)); }

// Uses the unrounded sway and bob, so the result can lie up to a quarter pixel on each from what
// paint draws.
juce::Path PatchField::cablePath (const PatchCable& c) const { return pathOf (c, swayOf (c, phase), bobOf (c, phase)); }

void PatchField::drawBody (juce::Graphics& g, const PatchCable& c, const juce::Path& path, float sway, float bob)
{
    // Without a key there is nothing to file the picture under, so the cable is stroked directly.
    if (! keepPictures || (int) cables.size() > maxPictures || c.key.isEmpty())
        return drawCable (g, path, c.colour, c.thin);
    // The renderer's cost is in the strokes' edges (seven a cable, long and
    // shallow), and is several times higher straight into a large target
    // than into a picture the cable's size: even a swinging cable, drawn
    // again every tick, is cheaper drawn into its picture and copied, in runs
    // of cells where it has pixels.
    const float scale = theme::displayScale (g);
    auto shape = shapeOf (c, sway, bob, scale);
    const auto reach = path.getBounds() * scale;
    // Measured in device pixels: at a scale of 2, a path box of 1000 by 1000 comes to exactly 4
    // million and still gets a picture.
    if (reach.getWidth() * reach.getHeight() > 4.0e6f)
        return drawCable (g, path, c.colour, c.thin); // a picture that large would cost more than the strokes
    // A new key gets an empty shape here, which never equals a real one of at least 15 values, so
    // its first paint bakes. Keys should be unique: cables sharing one would replace each other's
    // picture in turn.
    auto& pic = pictures[c.key];
    if (pic.shape != shape)
    {
        // The cells of an 8 px grid the body's strokes reach.
        const float W = c.thin ? 3.4f : 6.2f;
        // These follow the widths and offsets in drawCable: pad covers the outline and the shifted
        // highlights, farPad the widest shadow. Cells left unmarked are not copied, so a wider
        // stroke there needs more padding here or its edge is cut off.
        const float pad = 0.5f * (W + 1.7f) + 0.3f * W + 1.5f, farPad = 0.5f * (W + 4.0f) + 1.5f;
        const auto bounds = path.getBounds().expanded (farPad + 5.0f).getSmallestIntegerContainer();
        constexpr int cell = 8;
        // The extra column and row take in the remainder of the division: a width of 41 needs 6
        // cells, not 5.
        const int cols = bounds.getWidth() / cell + 1, rows = bounds.getHeight() / cell + 1;
        std::vector<std::uint8_t> hit ((size_t) (cols * rows), 0);
        const auto mark = [&] (juce::Rectangle<float> r) {
            // Clamping to the grid keeps every index inside `hit`, even when a padded box reaches
            // past the bounds.
            const auto at = [&] (float v, int origin, int n) { return juce::jlimit (0, n - 1, (int) std::floor ((v - (float) origin) / cell)); };
            for (int y = at (r.getY(), bounds.getY(), rows); y <= at (r.getBottom(), bounds.getY(), rows); ++y)
                for (int x = at (r.getX(), bounds.getX(), cols); x <= at (r.getRight(), bounds.getX(), cols); ++x)
                    hit[(size_t) (y * cols + x)] = 1;
        };
        for (juce::PathFlatteningIterator it (path, {}, 0.6f); it.next();)
        {
            // Long segments in steps, so a diagonal marks the cells it crosses, not its box.
            const juce::Point<float> a (it.x1, it.y1), b (it.x2, it.y2);
            // Steps of at most half a cell: 30 px gives 8 steps. A segment of no length still gets
            // one.
            const int steps = std::max (1, (int) std::ceil (a.getDistanceFrom (b) / (cell * 0.5f)));
            for (int k = 0; k < steps; ++k)
            {
                const juce::Rectangle<float> seg (a + (b - a) * ((float) k / (float) steps), a + (b - a) * ((float) (k + 1) / (float) steps));
                mark (seg.expanded (pad));
                // The same offset as drawCable's widest shadow, which falls to the lower right of
                // the path.
                mark (seg.translated (2.4f, 5.0f).expanded (farPad));
            }
        }
        // Drawn whole into the scratch image (kept: a fresh one a bake costs
        // more in page faults than in strokes), then cut into the runs.
        const int pw = std::max (1, (int) std::ceil ((float) bounds.getWidth() * scale)), ph = std::max (1, (int) std::ceil ((float) bounds.getHeight() * scale));
        // Each side only ever grows, so wide and tall cables in turn do not cause a new image each
        // time: 300 by 50, then 100 by 200, ends at 300 by 200.
        if (scratch.getWidth() < pw || scratch.getHeight() < ph)
            scratch = juce::Image (juce::Image::ARGB, std::max (pw, scratch.getWidth()), std::max (ph, scratch.getHeight()), false);
        // This is a view onto the scratch pixels, not a copy. It must be cleared because it still
        // holds the last cable baked, or uninitialised memory when new.
        auto whole = scratch.getClippedImage ({ 0, 0, pw, ph });
        whole.clear (whole.getBounds());
        {
            // The inner block ends this Graphics, so that drawing is finished before the pixels
            // are read below.
            juce::Graphics ig (whole);
            ig.addTransform (juce::AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY()).scaled (scale));
            drawCable (ig, path, c.colour, c.thin);
        }
        // A marked cell the strokes left clear is dropped.
        {
            const juce::Image::BitmapData px (whole, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x)
                {
                    auto& h = hit[(size_t) (y * cols + x)];
                    if (! h)
                        continue;
                    // Cell edges are rounded outwards, so no pixel is missed at a fractional
                    // scale: at 1.1, cell 0 covers pixels 0 to 8 and cell 1 starts at 8. The last
                    // cells can lie past the image and are cut to it.
                    const int x0 = (int) ((float) (x * cell) * scale), x1 = std::min (px.width, (int) std::ceil ((float) ((x + 1) * cell) * scale));
                    const int y0 = (int) ((float) (y * cell) * scale), y1 = std::min (px.height, (int) std::ceil ((float) ((y + 1) * cell) * scale));
                    bool any = false;
                    for (int yy = y0; yy < y1 && ! any; ++yy)
                        for (int xx = x0; xx < x1 && ! any; ++xx)
                            any = px.getPixelPointer (xx, yy)[3] != 0; // ARGB in memory order B, G, R, A
                    h = any ? 1 : 0;
                }
        }
        pic.runs.clear();
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols;)
            {
                if (! hit[(size_t) (y * cols + x)])
                {
                    ++x;
                    continue;
                }
                // Neighbouring marked cells join into one image: cells 1 to 3 become a run at x =
                // 8, 24 wide.
                int end = x;
                while (end < cols && hit[(size_t) (y * cols + end)])
                    ++end;
                const juce::Rectangle<int> run (x * cell, y * cell, (end - x) * cell, cell);
                const auto px = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor ((float) run.getX() * scale), (int) std::floor ((float) run.getY() * scale),
                                                                          (int) std::ceil ((float) run.getRight() * scale), (int) std::ceil ((float) run.getBottom() * scale))
                                    .getIntersection (whole.getBounds());
                // The copy is essential: the clipped image shares the scratch pixels, which the
                // next bake clears. The position is kept in field coordinates, unscaled.
                if (! px.isEmpty())
                    pic.runs.emplace_back (bounds.getPosition() + run.getPosition(), whole.getClippedImage (px).createCopy());
                x = end;
            }
        pic.shape = std::move (shape);
        ++bakes;
    }
    // Run by run, each a straight copy of its own pixels.
    for (const auto& [at, image] : pic.runs)
        if (scale == 1.0f)
            g.drawImageAt (image, at.x, at.y);
        else
            theme::drawImageScaled (g, image, at.x, at.y, scale);
}

void PatchField::drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour, bool thin)
{
    const float W = thin ? 3.4f : 6.2f, k = thin ? 0.55f : 1.0f;
    const auto layer = [&] (float dx, float dy, juce::Colour c, float width) {
        g.setColour (c);
        g.strokePath (path, stroke (width), juce::AffineTransform::translation (dx, dy));
    };
    // Painted from the bottom up: two shadows, the dark outline, the body, a shade along its lower
    // side and two highlights above. The body covers the outline except for a rim of 0.85 px on
    // each side.
    layer (2.4f, 5.0f, juce::Colours::black.withAlpha (0.1f * k), W + 4.0f);
    layer (1.6f, 3.2f, juce::Colours::black.withAlpha (0.2f * k), W + 1.2f);
    layer (0.0f, 0.0f, juce::Colours::black.withAlpha (0.6f * k), W + 1.7f);
    const auto body = colour.darker (0.3f);
    layer (0.0f, 0.0f, body.withSaturation (std::min (1.0f, body.getSaturation() * 1.06f)).withAlpha (thin ? 0.6f : 0.98f), W);
    layer (0.0f, 0.2f * W, colour.darker (0.85f).withAlpha (0.35f * k), 0.52f * W);
    layer (0.0f, -0.22f * W, colour.brighter (0.42f).withAlpha (thin ? 0.16f : 0.42f), 0.4f * W);
    layer (0.0f, -0.30f * W, juce::Colours::white.withAlpha (thin ? 0.1f : 0.3f), 0.17f * W);
}

void PatchField::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds().toFloat();
    for (const auto& c : cables)
    {
        if (! drawn (c))
            continue;
        // Path and shape must get the same rounded values, otherwise the kept picture would not
        // match its description.
        const float sway = halfPixels (swayOf (c, phase)), bob = halfPixels (bobOf (c, phase));
        const auto path = pathOf (c, sway, bob);
        // The path is only the centre line; the thick cable's widest shadow reaches about 10 px
        // below it, which the 12 covers.
        if (! path.getBounds().expanded (12.0f).intersects (clip))
            continue; // what does not show is not drawn
        drawBody (g, c, path, sway, bob);
        if (c.flow <= 0.001f)
            continue;
        const float L = path.getLength (juce::AffineTransform(), 0.6f);
        const float W = c.thin ? 3.4f : 6.2f;
        for (int k = 0; k < 2; ++k)
        {
            // The fraction of u is the pulse's place along the cable, and the second pulse runs
            // half a length behind. With phase 10, flow 0.45, seed 0 and a length of 400, they are
            // at 198 and 398, and the second is hidden because it is past 366.
            const float u = phase * c.flow * 0.11f + 0.1f * c.seed + 0.5f * (float) k;
            const float d = (u - std::floor (u)) * L;
            if (d < 34.0f || d > L - 34.0f)
                continue; // never at the jacks
            const auto p1 = path.getPointAlongPath (std::max (d - 8.0f, 0.0f), juce::AffineTransform(), 0.6f);
            const auto p2 = path.getPointAlongPath (std::min (d + 8.0f, L), juce::AffineTransform(), 0.6f);
            g.setColour (c.colour.brighter (0.65f).withAlpha (0.45f));
            g.drawLine ({ p1, p2 }, 0.52f * W);
            g.setColour (juce::Colours::white.withAlpha (0.38f));
            g.drawLine ({ p1.translated (0.0f, -0.16f * W), p2.translated (0.0f, -0.16f * W) }, 0.22f * W);
        }
    }
    // A second pass, so that jacks lie over every cable and not just their own.
    for (const auto& c : cables)
    {
        if (! drawn (c) || ! clip.expanded (24.0f).intersects (juce::Rectangle<float> (c.from, c.to)))
            continue;
        mivodaw::mixer::drawPortSprite (g, c.colour, c.thin, c.fromBody, c.from, c.fromDir);
        mivodaw::mixer::drawPortSprite (g, c.colour, c.thin, c.toBody, c.to, c.toDir);
    }
}
