/*
 * Judges an image file by its path, byte size and header before any decoder allocates pixels, then
 * decodes it. openImage runs the file checks, readImageHeader picks a format by signature and
 * hands the stream to that format's header walk, and the width and height found there go on to the
 * decoder. The helpers share one convention: an empty string means accepted, anything else is the
 * reason for refusal. A header walk leaves the stream wherever it stopped, so the stream must be
 * rewound before decoding.
 */
#include "base/ImageOpener.h"
#include "base/ImageDecoders.h"
#include <cstdio>
#include <cstring>

namespace mivodaw::base
{
// Named apart from the audio opener's helpers, which share a batch with these.
namespace imagefile
{
    constexpr int maxSegments = 4096; // a JPEG or GIF header walk ends here at the latest

    // A short read counts as failure, so the callers never look at bytes that were not filled in.
    bool readExactly (juce::InputStream& in, void* dest, int bytes) { return in.read (dest, bytes) == bytes; }

    // Widened to 64 bits so that a PNG size with the top bit set stays a large positive number and
    // is refused as too big, not as negative.
    juce::int64 be32 (const juce::uint8* p) { return (juce::int64) juce::ByteOrder::bigEndianInt (p); }
    int be16 (const juce::uint8* p) { return (int) juce::ByteOrder::bigEndianShort (p); }
    int le16 (const juce::uint8* p) { return (int) juce::ByteOrder::littleEndianShort (p); }

    juce::String sizeProblem (juce::int64 w, juce::int64 h)
    {
        if (w <= 0 || h <= 0)
            return "claims a size of " + juce::String (w) + " x " + juce::String (h) + " pixels";
        // Each side is compared on its own first. After that both are at most 40,000,000, so the
        // product is at most 1.6e15 and cannot overflow 64 bits.
        if (w > ImageLimits::maxPixels || h > ImageLimits::maxPixels || w * h > ImageLimits::maxPixels)
            return juce::String (w) + " x " + juce::String (h) + " pixels is over the limit of "
                   + juce::String (ImageLimits::maxPixels / 1000000) + " megapixels";
        return {};
    }

    juce::String pngHeader (juce::InputStream& in, ImageHeader& h)
    {
        // The signature, then the IHDR chunk first of all: length 13, the type, width and height.
        juce::uint8 b[24];
        if (! readExactly (in, b, 24))
            return "header cut short";
        if (std::memcmp (b + 12, "IHDR", 4) != 0 || be32 (b + 8) < 13)
            return "has no IHDR chunk first";
        h.format = "PNG";
        const auto w = be32 (b + 16), ht = be32 (b + 20);
        // Clamped only to fit the int fields; the size check below still gets the unclamped
        // values.
        h.width = (int) juce::jmin<juce::int64> (w, std::numeric_limits<int>::max());
        h.height = (int) juce::jmin<juce::int64> (ht, std::numeric_limits<int>::max());
        return sizeProblem (w, ht);
    }

    // 0xc4, 0xc8 and 0xcc lie in the same range but are not frame headers, so reading a size from
    // them would give nonsense.
    bool isFrameMarker (int m) { return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc; }

    // Hops from segment to segment by their stated lengths until a frame header gives the size.
    // Every round moves pos forward by at least one byte, and the round count is capped, so a
    // crafted or damaged chain still ends.
    juce::String jpegHeader (juce::InputStream& in, ImageHeader& h)
    {
        h.format = "JPEG";
        juce::int64 pos = 2;
        for (int n = 0; n < maxSegments; ++n)
        {
            juce::uint8 m[2];
            if (! in.setPosition (pos) || ! readExactly (in, m, 2))
                return "header cut short (no frame header)";
            if (m[0] != 0xff)
                return "a segment does not start with a marker";
            if (m[1] == 0xff) // fill byte
            {
                // Moves one byte, not two, because the second 0xff may itself be the start of the
                // real marker. Each fill byte uses up one of the maxSegments rounds.
                ++pos;
                continue;
            }
            // These markers stand alone with no length field, so reading one after them would
            // misplace every later step.
            if (m[1] == 0x01 || m[1] == 0xd8 || (m[1] >= 0xd0 && m[1] <= 0xd7))
            {
                pos += 2;
                continue;
            }
            if (m[1] == 0xd9 || m[1] == 0xda)
                return "has no frame header before its data";
            juce::uint8 len[2];
            if (! readExactly (in, len, 2) || be16 (len) < 2)
                return "header cut short";
            if (isFrameMarker (m[1]))
            {
                juce::uint8 f[5];
                // The length counts its own two bytes, so 7 covers those plus the five read here:
                // one byte of precision, two of height, two of width.
                if (be16 (len) < 7 || ! readExactly (in, f, 5))
                    return "header cut short (frame header)";
                h.height = be16 (f + 1);
                h.width = be16 (f + 3);
                return sizeProblem (h.width, h.height);
            }
            // Two marker bytes plus the length, which includes itself. A segment at 2 with length
            // 16 puts the next marker at 20.
            pos += 2 + be16 (len);
        }
        return "has too many segments before its frame header";
    }

    juce::String gifHeader (juce::InputStream& in, ImageHeader& h)
    {
        // The decoder makes its image the size of the first frame, so that
        // is the size that counts; the screen size has to be there too.
        h.format = "GIF";
        juce::uint8 screen[7];
        if (! in.setPosition (6) || ! readExactly (in, screen, 7))
            return "header cut short";
        if (le16 (screen) <= 0 || le16 (screen + 2) <= 0)
            return sizeProblem (le16 (screen), le16 (screen + 2));
        juce::int64 pos = 13;
        // The low three bits give the colour table's size: 2 << 7 is 256 entries of three bytes,
        // so 768 bytes are skipped and the blocks begin at 781.
        if ((screen[4] & 0x80) != 0)
            pos += 3 * (2 << (screen[4] & 7));

        // The block walk reads single bytes, so it goes through a buffer. That reads ahead on the
        // underlying stream, whose position means nothing afterwards.
        juce::BufferedInputStream buffered (in, 4096);
        if (! buffered.setPosition (pos))
            return "header cut short";
        for (juce::int64 n = 0; n < ImageLimits::maxBytes; ++n)
        {
            juce::uint8 b = 0;
            if (! readExactly (buffered, &b, 1) || b == ';')
                return "has no image frame";
            if (b == '!')
            {
                juce::uint8 label = 0, size = 0;
                if (! readExactly (buffered, &label, 1))
                    return "header cut short (extension)";
                // An extension is a chain of blocks, each led by its size, and a size of 0 ends
                // it. The cap of 65,536 blocks bounds the walk through one extension.
                for (int blocks = 0;; ++blocks)
                {
                    if (blocks > maxSegments * 16 || ! readExactly (buffered, &size, 1))
                        return "header cut short (extension)";
                    if (size == 0)
                        break;
                    buffered.skipNextBytes (size); // a block cut short fails the next read
                }
                continue;
            }
            if (b != ',')
                continue; // the decoder passes over stray bytes too
            juce::uint8 d[9];
            if (! readExactly (buffered, d, 9))
                return "header cut short (frame)";
            // The nine bytes are left, top, width, height and flags, so the width starts at byte 4
            // and the height at byte 6.
            h.width = le16 (d + 4);
            h.height = le16 (d + 6);
            return sizeProblem (h.width, h.height);
        }
        return "has no image frame";
    }

    void printRefusal (const juce::File& file, const juce::String& reason)
    {
        std::fprintf (stderr, "[image] REFUSED %s: %s\n", file.getFullPathName().toRawUTF8(), reason.toRawUTF8());
        std::fflush (stderr);
    }

    // Expects a header that readImageHeader accepted: the format is then one of three, so whatever
    // is not PNG or JPEG is GIF.
    juce::Image decode (juce::InputStream& in, const ImageHeader& h, juce::String& why)
    {
        if (h.format == "PNG")
            return imagedecode::png (in, h.width, h.height, why);
        if (h.format == "JPEG")
            return imagedecode::jpeg (in, h.width, h.height, why);
        return imagedecode::gif (in, h.width, h.height, why);
    }
} // namespace imagefile


juce::String readImageHeader (juce::InputStream& in, ImageHeader& header)
{
    // Cleared first, so a reused header keeps nothing from an earlier file. After a refusal it may
    // be partly filled, and only the returned reason tells whether it counts.
    header = {};
    juce::uint8 sig[8] {};
    if (! in.setPosition (0) || ! imagefile::readExactly (in, sig, 8))
        return "header cut short";
    static const juce::uint8 png[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    // The PNG walk reads the signature again as part of its 24 bytes and therefore needs the
    // stream back at 0. The other two seek for themselves.
    if (std::memcmp (sig, png, 8) == 0)
        return (in.setPosition (0), imagefile::pngHeader (in, header));
    if (sig[0] == 0xff && sig[1] == 0xd8)
        return imagefile::jpegHeader (in, header);
    if (std::memcmp (sig, "GIF87a", 6) == 0 || std::memcmp (sig, "GIF89a", 6) == 0)
        return imagefile::gifHeader (in, header);
    return "is no PNG, JPEG or GIF image";
}

juce::Image openImage (const juce::File& file, juce::String* whyRefused)
{
    // Every refusal below goes through here, so the printed line, the caller's reason and the
    // invalid image stay in step.
    auto refuse = [&] (const juce::String& reason)
    {
        imagefile::printRefusal (file, reason);
        if (whyRefused != nullptr)
            *whyRefused = reason;
        return juce::Image();
    };
    if (whyRefused != nullptr)
        whyRefused->clear();

    if (file.isDirectory())
        return refuse ("is a folder");
    if (! file.existsAsFile())
        return refuse ("no such file");
    const auto size = file.getSize();
    if (size <= 0)
        return refuse ("the file is empty");
    if (size > ImageLimits::maxBytes)
        return refuse (juce::String (size) + " bytes is over the limit of " + juce::String (ImageLimits::maxBytes / (1024 * 1024))
                       + " MiB");

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return refuse ("cannot open the file");
    ImageHeader header;
    if (auto reason = readImageHeader (in, header); reason.isNotEmpty())
        return refuse (reason);

    if (! in.setPosition (0))
        return refuse ("cannot read it again");
    juce::String why;
    auto image = imagefile::decode (in, header, why);
    // The decoder's own reason wins; the general one covers a decoder that left it empty.
    if (! image.isValid())
        return refuse (why.isNotEmpty() ? why : "the " + header.format + " data could not be read");
    return image;
}
} // namespace mivodaw::base
