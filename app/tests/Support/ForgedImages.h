#pragma once
// Forged image files for the tests of the guarded image opener and of the
// attachment inbox: PNG, JPEG and GIF headers that claim a huge size (pixel
// bombs a few hundred bytes long), headers cut short, files that are no
// image, and small real images.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::test::forged
{
inline juce::uint32 crc32Of (const juce::uint8* data, size_t n)
{
    juce::uint32 c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i)
    {
        c ^= data[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

inline void appendBE32 (juce::MemoryBlock& b, juce::uint32 v)
{
    const juce::uint8 x[4] = { (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v };
    b.append (x, 4);
}

inline void appendBytes (juce::MemoryBlock& b, std::initializer_list<int> bytes)
{
    for (int v : bytes)
    {
        const auto x = (juce::uint8) v;
        b.append (&x, 1);
    }
}

inline void pngChunk (juce::MemoryBlock& b, const char* type, const juce::MemoryBlock& body)
{
    appendBE32 (b, (juce::uint32) body.getSize());
    juce::MemoryBlock crcPart (type, 4);
    crcPart.append (body.getData(), body.getSize());
    b.append (crcPart.getData(), crcPart.getSize());
    appendBE32 (b, crc32Of ((const juce::uint8*) crcPart.getData(), crcPart.getSize()));
}

// A PNG whose header claims w x h; `idatBytes` bytes of deflate data follow
// (a start of rows, not all of them), then IEND.
inline juce::MemoryBlock pngClaiming (juce::uint32 w, juce::uint32 h, int idatBytes = 64)
{
    juce::MemoryBlock b;
    appendBytes (b, { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a });
    juce::MemoryBlock ihdr;
    appendBE32 (ihdr, w);
    appendBE32 (ihdr, h);
    appendBytes (ihdr, { 8, 6, 0, 0, 0 }); // 8-bit RGBA
    pngChunk (b, "IHDR", ihdr);
    juce::MemoryBlock idat;
    appendBytes (idat, { 0x78, 0x9c });
    for (int i = 0; i < idatBytes; ++i)
        appendBytes (idat, { 0 });
    pngChunk (b, "IDAT", idat);
    pngChunk (b, "IEND", {});
    return b;
}

// A baseline JPEG header (SOI, APP0, SOF0) claiming w x h, then the start of a scan.
inline juce::MemoryBlock jpegClaiming (int w, int h)
{
    juce::MemoryBlock b;
    appendBytes (b, { 0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0 });
    appendBytes (b, { 0xff, 0xc0, 0x00, 0x11, 8, (h >> 8) & 0xff, h & 0xff, (w >> 8) & 0xff, w & 0xff, 3, 1, 0x22, 0, 2, 0x11, 1,
                      3, 0x11, 1 });
    appendBytes (b, { 0xff, 0xda, 0x00, 0x0c, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3f, 0 });
    for (int i = 0; i < 64; ++i)
        appendBytes (b, { 0x55 });
    appendBytes (b, { 0xff, 0xd9 });
    return b;
}

// A GIF with a 10 x 10 screen whose first frame (after a graphic control
// extension) claims w x h.
inline juce::MemoryBlock gifFrameClaiming (int w, int h)
{
    juce::MemoryBlock b;
    b.append ("GIF89a", 6);
    appendBytes (b, { 10, 0, 10, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255 }); // screen, a 2-colour palette
    appendBytes (b, { '!', 0xf9, 4, 1, 0, 0, 0, 0 });
    appendBytes (b, { ',', 0, 0, 0, 0, w & 0xff, (w >> 8) & 0xff, h & 0xff, (h >> 8) & 0xff, 0 });
    appendBytes (b, { 2, 2, 0x44, 0x01, 0, ';' });
    return b;
}

// The classic 1 x 1 GIF.
inline juce::MemoryBlock tinyGif()
{
    juce::MemoryBlock b;
    b.append ("GIF89a", 6);
    appendBytes (b, { 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, '!', 0xf9, 4, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,
                      2, 2, 0x44, 0x01, 0, ';' });
    return b;
}

inline juce::MemoryBlock encoded (juce::ImageFileFormat& format, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (juce::Colours::orange);
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock realPng (int w, int h)
{
    juce::PNGImageFormat png;
    return encoded (png, w, h);
}

// A PNG of another colour type, written by hand: 8-bit grey, a palette with
// one transparent entry, or 16-bit RGBA; each row a filter byte, then pixels.
inline juce::MemoryBlock pngOfType (int type, int depth, int w, int h)
{
    const int channels = type == 0 ? 1 : type == 3 ? 1 : 4;
    juce::MemoryBlock raw;
    for (int y = 0; y < h; ++y)
    {
        appendBytes (raw, { y % 5 }); // each filter kind in turn
        for (int x = 0; x < w * channels * (depth / 8); ++x)
            appendBytes (raw, { (x * 7 + y * 3) & (type == 3 ? 3 : 0xff) });
    }
    juce::MemoryOutputStream zipped;
    {
        juce::GZIPCompressorOutputStream z (zipped, 6);
        z.write (raw.getData(), raw.getSize());
    }
    juce::MemoryBlock b;
    appendBytes (b, { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a });
    juce::MemoryBlock ihdr;
    appendBE32 (ihdr, (juce::uint32) w);
    appendBE32 (ihdr, (juce::uint32) h);
    appendBytes (ihdr, { depth, type, 0, 0, 0 });
    pngChunk (b, "IHDR", ihdr);
    if (type == 3)
    {
        juce::MemoryBlock plte, trns;
        appendBytes (plte, { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 });
        appendBytes (trns, { 0 });
        pngChunk (b, "PLTE", plte);
        pngChunk (b, "tRNS", trns);
    }
    pngChunk (b, "IDAT", zipped.getMemoryBlock());
    pngChunk (b, "IEND", {});
    return b;
}

inline juce::MemoryBlock realJpeg (int w, int h)
{
    juce::JPEGImageFormat jpeg;
    return encoded (jpeg, w, h);
}

inline juce::MemoryBlock cut (const juce::MemoryBlock& b, size_t bytes)
{
    return juce::MemoryBlock (b.getData(), juce::jmin (bytes, b.getSize()));
}

struct ForgedImage
{
    const char* name;     // the file's name in the inbox
    juce::MemoryBlock bytes;
    int width = 0, height = 0; // of a file that decodes; 0: refused
};

// Every case: the pixel bombs of each format, headers and data cut short,
// files that are no image, and real images of each format.
inline std::vector<ForgedImage> forgedImages()
{
    return {
        { "bomb_100k.png", pngClaiming (100000, 100000) },
        { "bomb_20k.png", pngClaiming (20000, 20000) },
        { "bomb_wide.png", pngClaiming (2000000000, 1) },
        { "bomb_zero.png", pngClaiming (0, 50) },
        { "bomb.jpg", jpegClaiming (65000, 65000) },
        { "bomb_zero_height.jpeg", jpegClaiming (4000, 0) },
        { "bomb.gif", gifFrameClaiming (65535, 65535) },
        { "header_only.png", cut (pngClaiming (64, 64), 12) },
        { "cut_rows.png", cut (realPng (300, 200), 120) },
        { "cut.jpg", cut (realJpeg (80, 60), 5) },
        { "cut.gif", cut (tinyGif(), 9) },
        { "notes.png", juce::MemoryBlock ("not an image at all", 19) },
        { "empty.gif", juce::MemoryBlock() },
        { "photo.webp", juce::MemoryBlock ("RIFF\x10\0\0\0WEBPVP8 ", 16) },
        { "real.png", realPng (52, 13), 52, 13 },
        { "grey.png", pngOfType (0, 8, 33, 17), 33, 17 },
        { "palette.png", pngOfType (3, 8, 20, 9), 20, 9 },
        { "deep.png", pngOfType (6, 16, 7, 5), 7, 5 },
        { "real.JPG", realJpeg (100, 10), 100, 10 },
        { "real.gif", tinyGif(), 1, 1 },
    };
}
} // namespace mivodaw::test::forged
