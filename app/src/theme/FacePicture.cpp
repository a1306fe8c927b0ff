/*
 * Paints a component into a stored image and draws that image back until something it shows has
 * changed. Repaint requests arrive through the invalidate calls, which only mark what is stale;
 * the next paint weighs that mark together with the key and the backdrop's host, stamp and place
 * kept from the last bake. FacePicture then bakes whole, while AreaPicture repaints just the stale
 * region.
 */
#include "theme/FacePicture.h"
#include "theme/OpaqueCopy.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace theme
{
namespace
{
// Adds up the bakes of FacePicture objects alone; AreaPicture counts only in its own member.
std::uint64_t totalBakes = 0;
}

FacePicture::FacePicture (juce::Component& c, Key k) : owner (c), key (std::move (k)) {}

bool FacePicture::invalidateAll()
{
    dirty = true;
    return true; // the repaint goes on to the window as before
}

// The rectangle is ignored: one flag covers the picture, so a change in a corner bakes all of it
// again.
bool FacePicture::invalidate (const juce::Rectangle<int>&)
{
    dirty = true;
    return true;
}

void FacePicture::releaseResources()
{
    image = {};
    dirty = true;
}

void FacePicture::paint (juce::Graphics& g)
{
    if (owner.getWidth() <= 0 || owner.getHeight() <= 0)
        return;
    const float S = displayScale (g);
    const bool op = owner.isOpaque();
    juce::Rectangle<int> where;
    const BackdropHost* h = op ? findBackdropHost (owner, where) : nullptr;
    // A see-through child looks up no host, so host and stamp stay null and 0 and a changed
    // backdrop cannot make its picture stale.
    const std::uint64_t s = h != nullptr ? h->backdropStamp() : 0;
    const std::uint64_t k = key ? key() : 0;
    const int w = spritePixels (S, (float) owner.getWidth()), ht = spritePixels (S, (float) owner.getHeight());
    if (dirty || ! image.isValid() || image.getWidth() != w || image.getHeight() != ht || k != stored || op != opaque || S != scale
        || h != host || s != stamp || (op && where != area))
    {
        dirty = false;
        stored = k;
        opaque = op;
        scale = S;
        host = h;
        stamp = s;
        area = where;
        ++bakes;
        ++totalBakes;
        blankPicture (image, w, ht);
        juce::Graphics pg (image);
        // The image is sized in display pixels while the child paints in its own units; the scale
        // joins the two.
        pg.addTransform (juce::AffineTransform::scale (S));
        if (op)
            drawBackdropUnder (pg, owner); // every pixel opaque: copied back by rows
        owner.paintEntireComponent (pg, false);
        // A paint that asked for another repaint of itself (an animation) has
        // marked the picture stale again: it bakes again on the next paint.
    }
    if (opaque)
        drawOpaqueSprite (g, image, 0, 0, scale);
    else
        blitSprite (g, image, 0, 0, scale);
}

AreaPicture::AreaPicture (juce::Component& c, Key k) : owner (c), key (std::move (k)) {}

bool AreaPicture::invalidateAll()
{
    valid.clear();
    return true; // the repaint goes on to the window as before
}

// Only r goes missing: a 20 by 20 change in a valid 300 by 100 picture leaves 400 pixels to paint
// instead of 30000.
bool AreaPicture::invalidate (const juce::Rectangle<int>& r)
{
    valid.subtract (r);
    return true;
}

void AreaPicture::releaseResources()
{
    image = {};
    valid.clear();
}

void AreaPicture::paint (juce::Graphics& g)
{
    const auto bounds = owner.getLocalBounds();
    if (bounds.isEmpty())
        return;
    if (! owner.isOpaque() || owner.getAlpha() < 1.0f || std::abs (displayScale (g) - 1.0f) > 1.0e-4f)
    {
        releaseResources();
        owner.paintEntireComponent (g, false);
        return;
    }
    juce::Rectangle<int> where;
    const BackdropHost* h = findBackdropHost (owner, where);
    const std::uint64_t s = h != nullptr ? h->backdropStamp() : 0;
    const std::uint64_t k = key ? key() : 0;
    if (! image.isValid() || image.getBounds() != bounds || k != stored || h != host || s != stamp || where != area)
    {
        // Left uncleared, since valid is emptied next and the opaque child then paints over the
        // whole area.
        if (! image.isValid() || image.getBounds() != bounds)
            image = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false, juce::SoftwareImageType());
        valid.clear();
        stored = k;
        host = h;
        stamp = s;
        area = where;
    }
    juce::RectangleList<int> missing (bounds);
    missing.subtract (valid);
    if (! missing.isEmpty())
    {
        ++bakes;
        valid = bounds; // set first: a paint that asks for another repaint of itself marks its area stale again
        // Clipped to the missing region, so the pixels still valid survive the child's paint.
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, missing);
        juce::Graphics pg (context);
        owner.paintEntireComponent (pg, false);
    }
    drawOpaqueImageAt (g, image, 0, 0);
}

FacePicture& keepFacePicture (juce::Component& c, FacePicture::Key key)
{
    if (auto* existing = facePictureOf (c))
    {
        // The pixels stay: a new key whose number equals the stored one causes no bake.
        existing->setKey (std::move (key));
        return *existing;
    }
    auto* picture = new FacePicture (c, std::move (key));
    c.setCachedComponentImage (picture);
    return *picture;
}

// The cast also gives null when the cached image is of another kind, such as an AreaPicture.
FacePicture* facePictureOf (const juce::Component& c) { return dynamic_cast<FacePicture*> (c.getCachedComponentImage()); }

std::uint64_t facePictureBakes() { return totalBakes; }
} // namespace theme
