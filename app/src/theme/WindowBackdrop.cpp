/*
 * Finds the window that lends its backdrop, draws the part lying under a child, and decides when a
 * child's stored picture must be baked again. Baking calls back into the backdrop drawing, so the
 * host's stamp has to change with its content.
 */
#include "theme/WindowBackdrop.h"
#include "theme/Backdrops.h"
#include "theme/OpaqueCopy.h"
#include "theme/SheetStore.h"

namespace theme
{
BackdropHost* findBackdropHost (const juce::Component& c, juce::Rectangle<int>& areaInHost)
{
    // Starts at the parent, so a component that is itself a host does not find itself.
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* host = dynamic_cast<BackdropHost*> (p))
        {
            areaInHost = p->getLocalArea (&c, c.getLocalBounds());
            return host;
        }
    areaInHost = c.getBounds();
    return nullptr;
}

void drawBackdropUnder (juce::Graphics& g, const juce::Component& c)
{
    juce::Rectangle<int> area;
    auto* host = findBackdropHost (c, area);
    const juce::Graphics::ScopedSaveState keep (g);
    g.reduceClipRegion (c.getLocalBounds());
    if (host != nullptr)
    {
        // Shifts the origin so that the host's point under the child lands on the child's
        // top-left: for a child at (200, 50) the origin moves to (-200, -50).
        g.setOrigin (-area.getPosition());
        host->drawStoredBackdrop (g);
        return;
    }
    auto* top = c.getTopLevelComponent();
    const auto inTop = top == &c ? c.getLocalBounds() : top->getLocalArea (&c, c.getLocalBounds());
    g.setOrigin (-inTop.getPosition());
    drawRoomBackdrop (g, top->getLocalBounds());
}

juce::Image* BackdropPicture::prepare (juce::Graphics& g, const juce::Component& c, std::uint64_t k)
{
    juce::Rectangle<int> where;
    const auto* h = findBackdropHost (c, where);
    const std::uint64_t s = h != nullptr ? h->backdropStamp() : 0;
    const float S = displayScale (g);
    // A null result means the stored picture still fits. The host pointer is only compared here.
    if (image.isValid() && k == key && h == host && s == stamp && where == area && S == scale)
        return nullptr;
    // The new state is recorded before anything is painted, so the caller must fill the returned
    // image at once.
    key = k;
    host = h;
    stamp = s;
    area = where;
    scale = S;
    ++bakes;
    // ARGB with every pixel opaque (the backdrop under it is), so drawing it
    // back onto the window's ARGB image is a plain copy of rows.
    image = juce::Image (juce::Image::ARGB, spritePixels (S, (float) c.getWidth()), spritePixels (S, (float) c.getHeight()), true,
                         juce::SoftwareImageType());
    return &image;
}

void BackdropPicture::drawBack (juce::Graphics& g) const { drawOpaqueSprite (g, image, 0, 0, scale); }
} // namespace theme
