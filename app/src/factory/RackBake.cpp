#include "factory/RackBake.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace factory
{
void drawBaked (juce::Graphics& g, const juce::String& look, juce::Rectangle<int> area, int margin,
                const std::function<void (juce::Graphics&)>& paint)
{
    const float S = theme::displayScale (g);
    const int w = area.getWidth() + 2 * margin, h = area.getHeight() + 2 * margin;
    const std::int64_t key = (std::int64_t) ((std::uint64_t) look.hashCode64() & 0x0003ffffffffffffULL) ^ theme::scaleField (S)
                             ^ ((std::int64_t) 0x6d << 56) ^ ((std::int64_t) (w & 0xfff) << 38) ^ ((std::int64_t) (h & 0xfff) << 26);
    const int pw = theme::spritePixels (S, (float) w), ph = theme::spritePixels (S, (float) h);
    bool fresh = false;
    juce::Image image = theme::sheetStore (key, pw, ph, fresh);
    if (fresh)
    {
        // Baked apart: the painters inside use the store too, which may move its entries.
        juce::Image baked (juce::Image::ARGB, pw, ph, true);
        {
            juce::Graphics ig (baked);
            ig.addTransform (juce::AffineTransform::translation ((float) margin, (float) margin).scaled (S));
            paint (ig);
        }
        theme::sheetStore (key, pw, ph, fresh) = baked;
        image = baked;
    }
    const int ox = area.getX() - margin, oy = area.getY() - margin;
    g.setOpacity (1.0f); // images are drawn at the context's current opacity
    if (std::abs (S - 1.0f) < 0.0005f)
        g.drawImageAt (image, ox, oy);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / S).translated ((float) ox, (float) oy));
}
} // namespace factory
