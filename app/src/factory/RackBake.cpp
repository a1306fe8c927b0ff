/*
 * Paints rack pictures once at display scale and copies them on later paints. drawBaked keeps its
 * images in the shared sheet store, while drawBakedPlate keeps split pictures in a map of its own
 * with a byte budget. Both build a key from look, scale and size, and on a miss run the painter
 * into a fresh image.
 */
#include "factory/RackBake.h"
#include "theme/OpaqueCopy.h"
#include "theme/SheetStore.h"
#include <unordered_map>
#include <cmath>

namespace factory
{
void drawBaked (juce::Graphics& g, std::uint64_t look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint, float opacity)
{
    const float S = theme::displayScale (g);
    const int w = area.getWidth() + 2 * margin, h = area.getHeight() + 2 * margin;
    if (w <= 0 || h <= 0)
        return;
    // Position and opacity are not part of the key, so one picture serves the same look at any
    // place and fade.
    const std::int64_t key = (std::int64_t) (look & 0x0003ffffffffffffULL) ^ theme::scaleField (S) ^ ((std::int64_t) 0x6d << 56)
                             ^ ((std::int64_t) (w & 0xfff) << 38) ^ ((std::int64_t) (h & 0xfff) << 26);
    const int pw = theme::spritePixels (S, (float) w), ph = theme::spritePixels (S, (float) h);
    bool fresh = false;
    juce::Image image = theme::sheetStore (key, pw, ph, fresh);
    if (fresh)
    {
        // Baked apart: the painters inside use the store too, which may move its entries.
        juce::Image baked (juce::Image::ARGB, pw, ph, true);
        {
            juce::Graphics ig (baked);
            // Moves by the margin first and scales after: at scale 2 with margin 10 the painter's
            // origin lands on pixel 20, leaving room for shadows.
            ig.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin).scaled (S));
            paint (ig);
        }
        theme::sheetStore (key, pw, ph, fresh) = baked;
        image = baked;
    }
    const int ox = area.getX() - margin, oy = area.getY() - margin;
    g.setOpacity (opacity); // images are drawn at the context's current opacity
    // At scale 1 the pixels are copied straight; otherwise the image is shrunk back to units, so
    // 200 pixels at scale 2 cover 100.
    if (std::abs (S - 1.0f) < 0.0005f)
        g.drawImageAt (image, ox, oy);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / S).translated ((float) ox, (float) oy));
    // Leaves the context at full opacity, whatever the caller had set before.
    g.setOpacity (1.0f);
}

namespace
{
struct PlatePictures
{
    std::unordered_map<std::uint64_t, theme::SplitPicture> pictures;
    std::uint64_t bytes = 0, bakes = 0;
};
PlatePictures& platePictures()
{
    static PlatePictures store;
    return store;
}
constexpr std::uint64_t platePictureBudget = 96ull << 20;
} // namespace

void drawBakedPlate (juce::Graphics& g, std::uint64_t look, juce::Rectangle<int> area, int margin,
                     const std::function<void (juce::Graphics&)>& paint)
{
    const float S = theme::displayScale (g);
    const int w = area.getWidth() + 2 * margin, h = area.getHeight() + 2 * margin;
    if (w <= 0 || h <= 0)
        return;
    const int pw = theme::spritePixels (S, (float) w), ph = theme::spritePixels (S, (float) h);
    const std::uint64_t key = look ^ ((std::uint64_t) theme::scaleField (S) << 1) ^ ((std::uint64_t) pw << 20) ^ ((std::uint64_t) ph << 40);
    auto& store = platePictures();
    auto it = store.pictures.find (key);
    if (it == store.pictures.end())
    {
        // Four bytes a pixel: a 400 by 100 picture counts as 160000.
        const auto size = (std::uint64_t) pw * (std::uint64_t) ph * 4;
        if (store.bytes + size > platePictureBudget)
        {
            store.pictures.clear();
            store.bytes = 0;
        }
        juce::Image baked (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        {
            juce::Graphics ig (baked);
            ig.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin).scaled (S));
            paint (ig);
        }
        it = store.pictures.emplace (key, theme::SplitPicture (baked, S)).first;
        store.bytes += size;
        ++store.bakes;
    }
    g.setOpacity (1.0f);
    it->second.draw (g, area.getX() - margin, area.getY() - margin);
}

std::uint64_t platePictureBakes() { return platePictures().bakes; }

void platePicturesClearForTesting()
{
    // The bake count runs on, so tests should compare it before and after.
    platePictures().pictures.clear();
    platePictures().bytes = 0;
}

void drawBaked (juce::Graphics& g, const juce::String& look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint)
{
    drawBaked (g, (std::uint64_t) look.hashCode64(), area, margin, paint);
}
} // namespace factory
