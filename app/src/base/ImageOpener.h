#pragma once
// The one door through which images from outside (the attachment inbox, and
// whatever else hands the program a picture) are decoded. An image file's
// header names its size, and the decoders trust it: a 1.2 MB PNG that claims
// 100000 x 100000 pixels makes the PNG reader ask for 40 GB, and a 48 KB one
// of 20000 x 20000 ties a thread up for half a minute at 2.7 GB. The opener
// reads the width and height from the header itself (PNG, JPEG, GIF; the
// first frame for a GIF, which is what the decoder allocates) and refuses,
// before any decoder sees the file:
//   - a file that is missing, empty, larger than the byte limit, or a folder;
//   - a file that is no PNG, JPEG or GIF (the formats the decoders read);
//   - a header cut short, or a size of 0 pixels;
//   - more than `ImageLimits::maxPixels` pixels;
// and decodes with its own decoders (base/ImageDecoders.h), which return
// with a reason for damaged data where the framework's loaders crash.
// A refusal prints one line to standard error, "[image] REFUSED <file>: <reason>".
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::base
{
struct ImageLimits
{
    // 40 megapixels: any photo a phone or a camera takes, and at most about
    // 320 MB while one is decoded (the decoder's rows and the image).
    static constexpr juce::int64 maxPixels = 40 * 1000 * 1000;
    static constexpr juce::int64 maxBytes = 64 * 1024 * 1024;
};

struct ImageHeader
{
    juce::String format; // "PNG", "JPEG" or "GIF"; empty when unknown
    int width = 0, height = 0;
};

// The header alone, on a stream positioned anywhere (it seeks): the reason it
// is refused, or empty with `header` filled.
juce::String readImageHeader (juce::InputStream& in, ImageHeader& header);

// Any thread. The decoded image, or an invalid one (with the one line).
// `whyRefused`, when given, receives the reason (empty when decoded).
juce::Image openImage (const juce::File& file, juce::String* whyRefused = nullptr);
} // namespace mivodaw::base
