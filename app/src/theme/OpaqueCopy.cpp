#include "theme/OpaqueCopy.h"
#include <cstring>

namespace theme
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

// The software renderer keeps its current state (target image, clip, transform,
// fill) in a protected member; a pointer to that member reads it from any renderer.
struct StateReader : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState* stateOf (juce::LowLevelGraphicsSoftwareRenderer& renderer) noexcept
    {
        constexpr auto stack = &StateReader::stack;
        return (renderer.*stack).operator->();
    }
};

bool copyableFormat (juce::Image::PixelFormat f) noexcept
{
    return f == juce::Image::ARGB || f == juce::Image::RGB;
}

// One row of `width` pixels from `from` to `to` (both in their formats; the source opaque).
void copyRow (juce::uint8* to, const juce::Image::BitmapData& target, const juce::uint8* from,
              const juce::Image::BitmapData& source, int width) noexcept
{
    if (target.pixelFormat == source.pixelFormat && target.pixelStride == source.pixelStride)
    {
        std::memcpy (to, from, (size_t) (width * target.pixelStride));
        return;
    }
    const int toStride = target.pixelStride, fromStride = source.pixelStride;
    if (target.pixelFormat == juce::Image::ARGB)
    {
        // From RGB: every pixel opaque.
        if (toStride == 4 && fromStride == 3)
        {
            auto* out = reinterpret_cast<juce::PixelARGB*> (to);
            const auto* in = reinterpret_cast<const juce::PixelRGB*> (from);
            for (int i = 0; i < width; ++i)
                out[i].set (in[i]);
            return;
        }
        for (int i = 0; i < width; ++i)
            reinterpret_cast<juce::PixelARGB*> (to + i * toStride)->set (*reinterpret_cast<const juce::PixelRGB*> (from + i * fromStride));
        return;
    }
    // RGB from ARGB: the alpha (255) dropped.
    for (int i = 0; i < width; ++i)
        reinterpret_cast<juce::PixelRGB*> (to + i * toStride)->set (*reinterpret_cast<const juce::PixelARGB*> (from + i * fromStride));
}
} // namespace

bool drawOpaqueImageAt (juce::Graphics& g, const juce::Image& opaque, int x, int y)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    auto* state = renderer != nullptr ? StateReader::stateOf (*renderer) : nullptr;
    if (state == nullptr || ! opaque.isValid() || ! state->transform.isOnlyTranslated || ! state->fillType.isColour()
        || ! state->fillType.colour.isOpaque() || ! copyableFormat (opaque.getFormat())
        || ! copyableFormat (state->image.getFormat()))
    {
        g.drawImageAt (opaque, x, y);
        return false;
    }
    if (state->clip == nullptr)
        return true; // nothing left to draw into
    const auto* rectangles = dynamic_cast<const SavedState::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
    {
        g.drawImageAt (opaque, x, y);
        return false;
    }

    // Where the picture lands in the target's pixels, cut to the target and the clip.
    const auto origin = juce::Point<int> (x, y) + state->transform.offset;
    const auto placed = juce::Rectangle<int> (origin.x, origin.y, opaque.getWidth(), opaque.getHeight())
                            .getIntersection (state->image.getBounds());
    const auto reach = rectangles->clip.getBounds().getIntersection (placed);
    if (reach.isEmpty())
        return true;
    juce::Image::BitmapData target (state->image, reach.getX(), reach.getY(), reach.getWidth(), reach.getHeight(),
                                    juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source (opaque, reach.getX() - origin.x, reach.getY() - origin.y, reach.getWidth(),
                                          reach.getHeight());
    for (const auto& r : rectangles->clip)
    {
        const auto area = r.getIntersection (reach);
        if (area.isEmpty())
            continue;
        const int left = area.getX() - reach.getX();
        for (int row = area.getY() - reach.getY(); row < area.getBottom() - reach.getY(); ++row)
            copyRow (target.getPixelPointer (left, row), target, source.getPixelPointer (left, row), source, area.getWidth());
    }
    return true;
}

bool forEachTargetRow (juce::Graphics& g, juce::Rectangle<int> area, const TargetRow& row)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    auto* state = renderer != nullptr ? StateReader::stateOf (*renderer) : nullptr;
    if (state == nullptr || ! state->transform.isOnlyTranslated || ! state->fillType.isColour()
        || ! state->fillType.colour.isOpaque() || state->image.getFormat() != juce::Image::ARGB)
        return false;
    if (state->clip == nullptr)
        return true; // nothing left to draw into
    const auto* rectangles = dynamic_cast<const SavedState::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
        return false;
    const auto offset = state->transform.offset;
    const auto reach = rectangles->clip.getBounds().getIntersection ((area + offset).getIntersection (state->image.getBounds()));
    if (reach.isEmpty())
        return true;
    juce::Image::BitmapData target (state->image, reach.getX(), reach.getY(), reach.getWidth(), reach.getHeight(),
                                    juce::Image::BitmapData::readWrite);
    for (const auto& r : rectangles->clip)
    {
        const auto run = r.getIntersection (reach);
        for (int y = run.getY(); y < run.getBottom(); ++y)
            row (y - offset.y, run.getX() - offset.x, run.getWidth(),
                 reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (run.getX() - reach.getX(), y - reach.getY())));
    }
    return true;
}
} // namespace theme
