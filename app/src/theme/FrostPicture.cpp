/*
 * Blurs a copy one sixth the size, so few pixels need blurring, then has it frosted up to the
 * component's full size.
 */
#include "theme/FrostPicture.h"

namespace theme
{
void frostPictureOf (juce::Component& c, FrostImages& images)
{
    if (c.getWidth() <= 7 || c.getHeight() <= 7)
        return;
    auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f / 6.0f);
    if (! snapshot.isValid())
        return;
    blurSeven (snapshot, 2.6f);
    images.snapshot = snapshot;
    frostBackdrop (images, c.getWidth(), c.getHeight());
}
} // namespace theme
