#pragma once
// The frosted picture of a component that overlays sit on: the key help, the
// producer's console, the song picker and the face window's veil all take it
// from the window as they open.
#include "theme/Backdrops.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace theme
{
// A picture of the component at one sixth of its size, blurred by a 7-tap
// Gaussian of radius 2.6 and frosted to its full size into `images.frost`;
// nothing changes for a component of 7 pixels or less either way, and an
// invalid snapshot leaves the images as they were.
void frostPictureOf (juce::Component&, FrostImages& images);
} // namespace theme
