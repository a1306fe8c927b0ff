#pragma once
// The image opener's own decoders (base/ImageOpener.cpp is their one user).
// The framework's PNG, JPEG and GIF loaders crash on damaged files (a PNG cut
// short, a JPEG or GIF with a few bytes changed), so outside images never
// reach them: PNG and JPEG go straight to libpng and libjpeg with error
// handlers that return, and GIF (its first frame, all a preview needs) to a
// decoder of its own whose every table index and write is checked. Each
// writes into an ARGB image of the size the header gave, which the opener
// has already checked, and answers the image or the reason it could not.
// Any thread.
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::base::imagedecode
{
juce::Image png (juce::InputStream& in, int width, int height, juce::String& why);
juce::Image jpeg (juce::InputStream& in, int width, int height, juce::String& why);
juce::Image gif (juce::InputStream& in, int width, int height, juce::String& why);
} // namespace mivodaw::base::imagedecode
