#pragma once
// A minimal PDF of page images: one A4 page (595.28 x 841.89 points) per
// image, each image an RGB XObject compressed as one zlib stream and drawn
// over the whole page. The file is written whole: until every page is in
// and flushed the previous file stays as it was, and a failure (no pages,
// no renderer, a page without an image, a write error) leaves it there.
// Message thread (the renderer paints).
#include <juce_graphics/juce_graphics.h>
#include <functional>

namespace mivodaw
{
// Asks `render` for pages 0 .. pageCount - 1 in order; only one page image
// and its compressed stream are held at a time. True when the file was written.
bool writeImagePdf (int pageCount, const std::function<juce::Image (int page)>& render, const juce::File& target);

// The pixels of an image as rows of R, G, B bytes, top to bottom, in one zlib
// stream (deflate level 6).
juce::MemoryBlock compressedRgbRows (const juce::Image& image);
} // namespace mivodaw
