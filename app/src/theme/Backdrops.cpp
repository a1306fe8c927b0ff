#include "theme/Backdrops.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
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
        juce::Random rnd (1356466705);
        juce::Image::BitmapData bd (img, juce::Image::BitmapData::writeOnly);
        for (int i = 0; i < 128; ++i)
            for (int j = 0; j < 128; ++j)
            {
                const float r = rnd.nextFloat();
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
        g.fillEllipse (13.2f, 13.2f, 1.7f, 1.7f);
        return img;
    }();
    return tile;
}

namespace
{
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

void backdropCacheClearForTesting()
{
    cache().images.clear();
    cache().order.clear();
    cache().bytes = 0;
}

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
            ig.addTransform (juce::AffineTransform::scale (S));
            paintRoom (ig, { 0, 0, w, h });
        }
        const std::int64_t n = (std::int64_t) img.getWidth() * img.getHeight() * 4;
        while (! c.order.empty() && c.bytes + n > budget)
        {
            const auto oldest = c.order.front();
            c.order.pop_front();
            auto old = c.images.find (oldest);
            if (old != c.images.end())
            {
                c.bytes -= std::min (c.bytes, (std::int64_t) old->second.getWidth() * old->second.getHeight() * 4);
                c.images.erase (old);
            }
        }
        it = c.images.emplace (key, img).first;
        c.order.push_back (key);
        c.bytes += n;
    }
    blitSprite (g, it->second, area.getX(), area.getY(), S, 1.0f);
}

void frostBackdrop (FrostImages& images, int width, int height)
{
    if (! images.snapshot.isValid() || width <= 7 || height <= 7)
        return;
    images.frost = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (images.frost);
    const auto B = images.frost.getBounds().toFloat();
    const float W = (float) width, H = (float) height;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (images.snapshot, B, juce::RectanglePlacement::stretchToFit, false);
    g.setColour (juce::Colour (0xff0a0f1au).withAlpha (0.42f));
    g.fillRect (B);
    g.setColour (juce::Colours::white.withAlpha (0.055f));
    g.fillRect (B);
    g.setTiledImageFill (grainTile(), 0, 0, 1.0f);
    g.fillRect (B);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 0.55f * W, 0.75f * H, false));
    g.fillRect (B);
    juce::ColourGradient vignette (juce::Colours::transparentBlack, 0.5f * W, 0.5f * H,
                                   juce::Colours::black.withAlpha (0.38f), 0.0f, 0.0f, true);
    vignette.addColour (0.62, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (B);
}

void drawBezelFrame (bool agentRunning, juce::Graphics& g, juce::Rectangle<int> area)
{
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth(), h = (float) area.getHeight();

    juce::Path ring;
    ring.addRoundedRectangle (x - 6.0f, y - 6.0f, w + 12.0f, h + 12.0f, 12.0f);
    ring.addRoundedRectangle (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f, 8.0f);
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
        blitSprite (g, img, juce::roundToInt (c.x - 7.0f), juce::roundToInt (c.y - 7.0f), S, 1.0f);
    }

    drawLed (g, lilac, agentRunning, x + w / 2.0f, y - 2.8f, 1.8f);
}

void drawSunkenFrame (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto clip = g.getClipBounds();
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
    if (w > 4.0f)
        g.drawHorizontalLine ((int) (y + h - 1.0f), x + 2.0f, x + w - 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (x - 0.5f, y - 0.5f, w + 1.0f, h + 1.0f, 6.5f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (x - 1.5f, y - 1.5f, w + 3.0f, h + 3.0f, 7.5f, 1.0f);
}
} // namespace theme
