/*
 * Paints the room picture, the frosted picture and two frames, mostly from soft gradients and two
 * small repeated tiles. drawRoomBackdrop looks up its size and display scale in a FIFO cache; on a
 * miss paintRoom fills a new image, older images make way for it, and the result is copied to the
 * screen. frostBackdrop stretches the caller's small snapshot to full size and lays the washes of
 * frostLayers over it in the same pass. The cache and the last washes are static state without a
 * lock, so these calls belong on one thread.
 */
#include "theme/Backdrops.h"
#include "theme/OpaqueCopy.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace theme
{
const juce::Image& grainTile()
{
    static const juce::Image tile = []
    {
        juce::Image img (juce::Image::ARGB, 128, 128, true, juce::SoftwareImageType());
        // The fixed seed gives the same grain on each run. One number is drawn per pixel, row by
        // row, so a change to the loops or an extra draw changes the whole pattern.
        juce::Random rnd (1356466705);
        juce::Image::BitmapData bd (img, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < 128; ++i)
            for (int j = 0; j < 128; ++j)
            {
                const float r = rnd.nextFloat();
                // About 3.8% of the pixels turn faintly white and 3.5% faintly black, some 620 and
                // 570 of the 16384; the rest stay clear, so the tile can be laid over any picture.
                if (r > 0.962f)
                    bd.setPixelColour (j, i, juce::Colours::white.withAlpha ((juce::uint8) 14));
                else if (r < 0.035f)
                    bd.setPixelColour (j, i, juce::Colours::black.withAlpha ((juce::uint8) 18));
            }
        return img;
    }();
    return tile;
}

const juce::Image& dotTile()
{
    static const juce::Image tile = []
    {
        juce::Image img (juce::Image::ARGB, 28, 28, true, juce::SoftwareImageType());
        juce::Graphics g (img);
        g.setColour (juce::Colours::white.withAlpha (0.055f));
        // The dot's centre is at 14.05, the middle of the tile, so it touches no edge and the
        // repeated dots stand 28 units apart both ways.
        g.fillEllipse (13.2f, 13.2f, 1.7f, 1.7f);
        return img;
    }();
    return tile;
}

namespace
{
// The three members change together: each key in order has one image in images, and bytes is the
// sum of width x height x 4 over those images. A key is queued once, on the miss that creates its
// image.
struct BackdropCache
{
    std::map<std::int64_t, juce::Image> images;
    std::deque<std::int64_t> order;
    std::int64_t bytes = 0;
};

BackdropCache& cache()
{
    static BackdropCache c;
    return c;
}

constexpr std::int64_t budget = 67108864; // 64 MiB of pixels
} // namespace

std::int64_t backdropKey (int w, int h, float S)
{
    // The width sits from bit 24 up and the height below it, so sizes with a height under 2^24
    // can't collide with each other: 1280 x 800 gives 1280 * 16777216 + 800 before the scale is
    // mixed in.
    return ((std::int64_t) w << 24) ^ (std::int64_t) h ^ scaleField (S);
}

BackdropCacheInfo backdropCacheInfo()
{
    BackdropCacheInfo info;
    info.order.assign (cache().order.begin(), cache().order.end());
    info.bytes = cache().bytes;
    info.images = (int) cache().images.size();
    return info;
}

// The byte count has to go with the images: left standing, it would make drawRoomBackdrop throw
// out new images long before the budget is reached.
void backdropCacheClearForTesting()
{
    cache().images.clear();
    cache().order.clear();
    cache().bytes = 0;
}

// The layers go from back to front: an opaque base, coloured glows, dots, grain and then the
// vignette, which darkens all of them. Gradient points are measured from 0, 0 and not from the
// area's corner, so the area should start at the origin, as it does in drawRoomBackdrop.
void paintRoom (juce::Graphics& g, juce::Rectangle<int> area)
{
    const float W = (float) area.getWidth(), H = (float) area.getHeight();
    const auto b = area.toFloat();

    g.setGradientFill (juce::ColourGradient (base2, 0.0f, 0.0f, base1, 0.0f, 0.55f * H, false));
    g.fillRect (b);

    {
        juce::ColourGradient grad (accent.withAlpha (0.0f), 0.0f, 0.72f * H, violet.withAlpha (0.22f), 0.82f * W, 0.0f, false);
        grad.addColour (0.45, accent.withAlpha (0.18f));
        grad.addColour (0.8, violet.withAlpha (0.2f));
        g.setGradientFill (grad);
        g.fillRect (b);
    }
    g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.28f), 0.82f * W, 20.0f, accent.withAlpha (0.0f),
                                             0.82f * W, 0.7f * H, true));
    g.fillRect (b);
    g.setGradientFill (juce::ColourGradient (violet.withAlpha (0.21f), 0.12f * W, H, violet.withAlpha (0.0f), 0.12f * W,
                                             0.38f * H, true));
    g.fillRect (b);
    g.setGradientFill (juce::ColourGradient (green.withAlpha (0.08f), 0.9f * W, H, green.withAlpha (0.0f), 0.9f * W,
                                             0.55f * H, true));
    g.fillRect (b);

    g.setTiledImageFill (dotTile(), 0, 0, 1.0f);
    g.fillRect (b);
    g.setTiledImageFill (grainTile(), 0, 0, 1.0f);
    g.fillRect (b);

    // The radius runs from just above the middle to the top left corner, and the first 68% of it
    // stays clear. At 1600 x 1000 the radius is about 930, so darkening starts some 633 from the
    // centre and reaches 0.3 at the corners.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 0.5f * W, 0.475f * H,
                                   juce::Colours::black.withAlpha (0.3f), 0.0f, 0.0f, true);
    vignette.addColour (0.68, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (b);
}

void drawRoomBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
{
    const int w = area.getWidth(), h = area.getHeight();
    if (w <= 1 || h <= 1)
        return;
    const float S = displayScale (g);
    const auto key = backdropKey (w, h, S);
    auto& c = cache();

    auto it = c.images.find (key);
    if (it == c.images.end())
    {
        juce::Image img (juce::Image::ARGB, spritePixels (S, (float) w), spritePixels (S, (float) h), true,
                         juce::SoftwareImageType());
        {
            juce::Graphics ig (img);
            // paintRoom works in unscaled units; the transform spreads them over the image's real
            // pixels. Painting at 0, 0 keeps the area's position out of the picture, so one image
            // serves this size wherever it is drawn.
            ig.addTransform (juce::AffineTransform::scale (S));
            paintRoom (ig, { 0, 0, w, h });
        }
        const std::int64_t n = (std::int64_t) img.getWidth() * img.getHeight() * 4;
        // Room is made before the new image goes in. With images of 2560 x 1440 pixels (14745600
        // bytes) four fit; a fifth would bring the sum to 73728000, over 67108864, so the oldest
        // goes. The test for an empty queue ends the loop when a single image is larger than the
        // budget: it is then kept alone.
        while (! c.order.empty() && c.bytes + n > budget)
        {
            // Oldest means first created: a hit does not move its key back in the queue, so an
            // image in constant use can still be dropped and painted again.
            const auto oldest = c.order.front();
            c.order.pop_front();
            auto old = c.images.find (oldest);
            if (old != c.images.end())
            {
                c.bytes -= std::min (c.bytes, (std::int64_t) old->second.getWidth() * old->second.getHeight() * 4);
                c.images.erase (old);
            }
        }
        // From here the iterator points at a cached image on both paths. Copying a juce::Image
        // shares its pixels, so nothing is painted or copied twice.
        it = c.images.emplace (key, img).first;
        c.order.push_back (key);
        c.bytes += n;
    }
    drawOpaqueSprite (g, it->second, area.getX(), area.getY(), S); // the room is opaque: copied by rows
}

namespace
{
// The frost's washes over the picture, which depend on the size alone: a dark
// veil, a faint light, the grain, a light falling from the top left and a
// vignette, laid one over the other into one transparent layer, kept for the
// last size asked (laying them at once is the same as one by one).
const juce::Image& frostLayers (int width, int height)
{
    static juce::Image layers;
    if (layers.isValid() && layers.getWidth() == width && layers.getHeight() == height)
        return layers;
    // The layer must start cleared, since each wash blends with what is already there. A new size
    // replaces the kept layer, so the returned reference shows the washes of the latest call.
    layers = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (layers);
    const auto B = layers.getBounds().toFloat();
    const float W = (float) width, H = (float) height;
    g.setColour (juce::Colour (0xff0a0f1au).withAlpha (0.42f));
    g.fillRect (B);
    g.setColour (juce::Colours::white.withAlpha (0.055f));
    g.fillRect (B);
    g.setTiledImageFill (grainTile(), 0, 0, 1.0f);
    g.fillRect (B);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.55f * W, 0.75f * H, false));
    g.fillRect (B);
    // The radius is half the diagonal: at 800 x 600 it is 500, clear up to 310 and then darkening
    // to 0.38 in the corners.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 0.5f * W, 0.5f * H,
                                   juce::Colours::black.withAlpha (0.38f), 0.0f, 0.0f, true);
    vignette.addColour (0.62, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (B);
    return layers;
}

// The small picture stretched over the whole image, each pixel the linear
// blend of the four source pixels around its centre (premultiplied ARGB,
// 8-bit weights), the edges held: every source row is stretched across once,
// then each target row blends the two stretched rows around it.
juce::uint32 blendPixels (juce::uint32 p, juce::uint32 q, juce::uint32 w) noexcept // w of q in 0..256
{
    // Two channels are blended per multiplication, each in its own 16-bit field. The weights add
    // up to 256, so a field holds at most 255 * 256 = 65280 and can't spill into its neighbour.
    // With 200, 100 and w = 64 the result is (200 * 192 + 100 * 64) >> 8 = 175.
    const juce::uint32 rb = (((p & 0xff00ffu) * (256 - w) + (q & 0xff00ffu) * w) >> 8) & 0xff00ffu;
    // Alpha and green are shifted down before the multiplication, which lifts them by 8 bits again
    // to where they belong, so masking is enough here.
    const juce::uint32 ag = (((p >> 8) & 0xff00ffu) * (256 - w) + ((q >> 8) & 0xff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// A premultiplied pixel laid over another, as the renderer blends it.
juce::uint32 over (juce::uint32 top, juce::uint32 under) noexcept
{
    // Counting from 256 makes a clear top (alpha 0) return the lower pixel unchanged, while an
    // opaque top (alpha 255) leaves a factor of 1, which the shift by 8 brings to 0.
    const juce::uint32 keep = 256 - (top >> 24);
    juce::uint32 rb = (top & 0xff00ffu) + ((((under & 0xff00ffu) * keep) >> 8) & 0xff00ffu);
    juce::uint32 ag = ((top >> 8) & 0xff00ffu) + (((((under >> 8) & 0xff00ffu) * keep) >> 8) & 0xff00ffu);
    // Limits both fields to 255 without a branch. A sum of 300 has its ninth bit set, so 256 - 1 =
    // 255 is merged in and fills the low byte; a sum of 200 merges 256, which the final mask
    // removes.
    const auto clamp = [] (juce::uint32 x) noexcept { return (x | (0x01000100u - ((x >> 8) & 0x00010001u))) & 0x00ff00ffu; };
    return clamp (rb) | (clamp (ag) << 8);
}

// The stretched picture with `layer` (the target's size) laid over it in the same pass.
void stretchBilinear (const juce::Image& source, juce::Image& target, const juce::Image& layer)
{
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData washes (layer, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const int sw = from.width, sh = from.height, tw = to.width, th = to.height;
    const auto positions = [] (int length, int sourceLength)
    {
        // Per target pixel: the source index before it and the weight (0..256) of the one after.
        std::vector<std::pair<int, juce::uint32>> p ((size_t) length);
        const double scale = (double) sourceLength / length;
        for (int i = 0; i < length; ++i)
        {
            // Pixel centres are matched, not corners, and the ends are held. For 4 source pixels
            // over 8 target pixels, i = 1 gives u = 0.25, so index 0 with weight 64; i = 7 gives
            // 3.25, held at 3, so index 2 with weight 256, which is wholly the last pixel.
            const double u = juce::jlimit (0.0, (double) (sourceLength - 1), (i + 0.5) * scale - 0.5);
            const int before = std::min ((int) u, std::max (0, sourceLength - 2));
            const auto w = sourceLength > 1 ? juce::jlimit (0, 256, (int) std::lround ((u - before) * 256.0)) : 0;
            p[(size_t) i] = { before, (juce::uint32) w };
        }
        return p;
    };
    const auto xs = positions (tw, sw), ys = positions (th, sh);

    std::vector<juce::uint32> rows ((size_t) sh * (size_t) tw);
    for (int y = 0; y < sh; ++y)
    {
        const auto* line = reinterpret_cast<const juce::uint32*> (from.getLinePointer (y));
        auto* row = rows.data() + (size_t) y * (size_t) tw;
        for (int x = 0; x < tw; ++x)
        {
            const auto [before, w] = xs[(size_t) x];
            // The second index is held at the last pixel, so a source one pixel wide reads that
            // pixel twice and stays inside its row.
            row[x] = blendPixels (line[before], line[std::min (before + 1, sw - 1)], w);
        }
    }
    for (int y = 0; y < th; ++y)
    {
        const auto [before, w] = ys[(size_t) y];
        const auto* upper = rows.data() + (size_t) before * (size_t) tw;
        const auto* lower = rows.data() + (size_t) std::min (before + 1, sh - 1) * (size_t) tw;
        const auto* top = reinterpret_cast<const juce::uint32*> (washes.getLinePointer (y));
        auto* out = reinterpret_cast<juce::uint32*> (to.getLinePointer (y));
        for (int x = 0; x < tw; ++x)
            out[x] = over (top[x], blendPixels (upper[x], lower[x], w));
    }
}
} // namespace

void blurSeven (juce::Image& image, float spread)
{
    // Written as a negated comparison so that a spread that is not a number also returns here.
    if (! image.isValid() || ! (spread > 0.0f))
        return;
    float taps[7];
    float sum = 0.0f;
    for (int i = 0; i < 7; ++i)
        sum += taps[i] = (float) std::exp (-(double) ((i - 3) * (i - 3)) / (2.0 * spread * spread));
    // Scaled to a sum of 1, the taps leave the brightness of a flat area as it was. A spread of 1
    // gives a middle tap of about 0.4.
    for (auto& t : taps)
        t /= sum;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const int w = data.width, h = data.height, stride = data.pixelStride;
    const auto rowLength = (size_t) w * (size_t) stride;
    std::vector<float> across ((size_t) h * rowLength);
    for (int y = 0; y < h; ++y)
    {
        const auto* line = data.getLinePointer (y);
        auto* out = across.data() + (size_t) y * rowLength;
        for (int x = 0; x < w; ++x)
            for (int k = std::max (0, 3 - x); k < std::min (7, w + 3 - x); ++k)
            {
                const auto* from = line + (size_t) (x + k - 3) * (size_t) stride;
                for (int c = 0; c < stride; ++c)
                    out[(size_t) x * (size_t) stride + (size_t) c] += taps[k] * from[c];
            }
    }
    std::vector<float> down (rowLength);
    // This pass reads the float rows and not the image, so writing each finished row back can't
    // disturb the rows still to come; rounding happens once, at the end.
    for (int y = 0; y < h; ++y)
    {
        std::fill (down.begin(), down.end(), 0.0f);
        for (int k = std::max (0, 3 - y); k < std::min (7, h + 3 - y); ++k)
        {
            const auto* from = across.data() + (size_t) (y + k - 3) * rowLength;
            for (size_t i = 0; i < rowLength; ++i)
                down[i] += taps[k] * from[i];
        }
        auto* line = data.getLinePointer (y);
        for (size_t i = 0; i < rowLength; ++i)
            line[i] = (juce::uint8) std::min (255, juce::roundToInt (down[i]));
    }
}

void frostBackdrop (FrostImages& images, int width, int height)
{
    // On this early return the caller's frost image stays as it was.
    if (! images.snapshot.isValid() || width <= 7 || height <= 7)
        return;
    // The last frost is painted over when nothing else holds it (a closed
    // overlay lets go of it): a fresh picture of this size costs more than the stretch.
    if (! (images.frost.isValid() && images.frost.getWidth() == width && images.frost.getHeight() == height
           && images.frost.getFormat() == juce::Image::ARGB && images.frost.getReferenceCount() == 1))
        images.frost = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    stretchBilinear (images.snapshot.convertedToFormat (juce::Image::ARGB), images.frost, frostLayers (width, height));
}

void drawBezelFrame (bool agentRunning, juce::Graphics& g, juce::Rectangle<int> area)
{
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();

    juce::Path ring;
    ring.addRoundedRectangle (x - 6.0f, y - 6.0f, w + 12.0f, h + 12.0f, 12.0f);
    ring.addRoundedRectangle (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f, 8.0f);
    // Even-odd filling turns the inner rectangle into a hole. The metal is thus a band from 0.5 to
    // 6 units outside the area, and the caller's clip has to reach that far for it to show.
    ring.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a4050u), x, y - 6.0f, juce::Colour (0xff1c202au), x,
                                             y + h + 6.0f, false));
    g.fillPath (ring);

    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawRoundedRectangle (x - 5.4f, y - 5.4f, w + 10.8f, h + 10.8f, 12.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f, 8.0f, 1.0f);

    const float S = displayScale (g);
    const juce::Point<float> centres[4] = { { x - 2.8f, y - 2.8f }, { x + w + 2.8f, y - 2.8f },
                                            { x - 2.8f, y + h + 2.8f }, { x + w + 2.8f, y + h + 2.8f } };
    for (int i = 0; i < 4; ++i)
    {
        const auto c = centres[i];
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), c.x, c.y,
                                                 juce::Colours::transparentBlack, c.x + 3.8f, c.y + 3.8f, true));
        g.fillEllipse (c.x - 3.5f, c.y - 3.5f, 7.0f, 7.0f);

        // Corner and scale are both part of the key, because each corner's screw has its slot at
        // another angle and is baked for one scale. The relief is baked only when the store
        // reports the sheet as fresh.
        const std::int64_t key = 0x7000040000000000LL ^ scaleField (S) ^ ((std::int64_t) i << 26);
        const int n = spritePixels (S, 14.0f);
        bool fresh = false;
        auto& img = sheetStore (key, n, n, fresh);
        if (fresh)
        {
            const float a = 0.35f + 0.7f * (float) i;
            ScrewRelief r;
            r.centre = 7.0f;
            r.radius = 2.0f;
            r.slotX = std::cos (a);
            r.slotY = std::sin (a);
            bakeScrewRelief (img, r, S, 0.7f, 1.36f, 1.9f, 0.4f);
        }
        // The screw's centre is at 7 in a sprite of 14, so stepping back 7 puts it on the corner
        // point, to the nearest whole unit: for x = 100 the left sprites start at 90.
        blitSprite (g, img, juce::roundToInt (c.x - 7.0f), juce::roundToInt (c.y - 7.0f), S, 1.0f);
    }

    drawLed (g, lilac, agentRunning, x + w / 2.0f, y - 2.8f, 1.8f);
}

void drawSunkenFrame (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto clip = g.getClipBounds();
    // Shadows reach 10 units in from the top and 7 from the left, so a repaint wholly inside this
    // 12 unit margin has nothing to draw. A deeper shadow would need a wider margin.
    const auto inner = area.reduced (12);
    if (inner.contains (clip))
        return;

    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();
    const auto f = clip.toFloat();
    if (f.intersects (juce::Rectangle<float> (x, y, w, 10.0f)))
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.42f), x, y,
                                                 juce::Colours::transparentBlack, x, y + 10.0f, false));
        g.fillRect (x, y, w, 10.0f);
    }
    if (f.intersects (juce::Rectangle<float> (x, y, 7.0f, h)))
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.3f), x, y,
                                                 juce::Colours::transparentBlack, x + 7.0f, y, false));
        g.fillRect (x, y, 7.0f, h);
    }
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // The line is cut by 2 at both ends, so a frame of 4 or less would leave it no length.
    if (w > 4.0f)
        g.drawHorizontalLine ((int) (y + h - 1.0f), x + 2.0f, x + w - 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f, 6.5f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (x - 1.5f, y - 1.5f, w + 3.0f, h + 3.0f, 7.5f, 1.0f);
}
} // namespace theme
