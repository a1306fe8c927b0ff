/*
 * Decodes PNG, JPEG and the first frame of a GIF into ARGB images of a size the caller already
 * knows. Each decoder checks that size against the stream before it allocates the image, and
 * answers a null image with a reason in `why` on failure. PNG and JPEG go through their libraries
 * in two guarded steps, header then rows, writing straight into the image's memory. GIF is parsed
 * here: the frame's blocks are joined, unpacked to palette indexes, then coloured row by row.
 */
#include "base/ImageDecoders.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace mivodaw::base::imagedecode
{
// The setjmp frames below hold only plain values: a decoder's error handler
// jumps back into them, never across an object that has to be destroyed.
namespace
{
    constexpr int messageChars = 200;

    // The software type keeps the pixels in ordinary memory, which the decoders fill through row
    // pointers; the `true` clears them to transparent first.
    juce::Image blankImage (int width, int height) { return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()); }

    //==============================================================================
    struct PngRead
    {
        juce::InputStream* in = nullptr;
        std::jmp_buf jump;
        char message[messageChars] = {};
        png_structp png = nullptr;
        png_infop info = nullptr;
    };

    void pngReadBytes (png_structp p, png_bytep data, size_t n)
    {
        auto* r = static_cast<PngRead*> (png_get_io_ptr (p));
        // png_error does not return, so libpng never goes on with a partly filled buffer. The
        // first test keeps the cast to int from overflowing.
        if (n > (size_t) std::numeric_limits<int>::max() || r->in->read (data, (int) n) != (int) n)
            png_error (p, "the file is cut short");
    }

    void pngFail (png_structp p, png_const_charp message)
    {
        auto* r = static_cast<PngRead*> (png_get_error_ptr (p));
        std::snprintf (r->message, sizeof (r->message), "%s", message != nullptr ? message : "?");
        // libpng requires that its error handler never returns. The text is copied into the struct
        // first, since it has to outlive the jump.
        std::longjmp (r->jump, 1);
    }

    void pngQuiet (png_structp, png_const_charp) {}

    // The header and the transforms to 8-bit RGBA rows.
    bool pngStart (PngRead& r, png_uint_32 width, png_uint_32 height)
    {
        // The jump target is set anew in every step that calls libpng, because jumping into a
        // function that has already returned is undefined. An error raised further down lands here
        // with a nonzero value.
        if (setjmp (r.jump) != 0)
            return false;
        png_set_read_fn (r.png, &r, pngReadBytes);
        png_set_user_limits (r.png, width, height); // what the opener checked, and no more
        // 8 << 20 is 8 MiB, the most memory a single ancillary chunk may take.
        png_set_chunk_malloc_max (r.png, 8 << 20);
        png_read_info (r.png, r.info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, type = 0, interlace = 0;
        png_get_IHDR (r.png, r.info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
        if (w != width || h != height)
            png_error (r.png, "its size changed between two reads");
        // From here each kind of pixel is brought to the same four bytes: palette entries and grey
        // become RGB, packed grey is widened to 8 bits, 16-bit samples are cut to 8, and
        // transparency chunks become alpha.
        if (type == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (r.png);
        if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8 (r.png);
        if (png_get_valid (r.png, r.info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha (r.png);
        if (depth == 16)
            png_set_strip_16 (r.png);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (r.png);
        // Adds an opaque alpha byte after the colour where the pixel has none; images that already
        // carry alpha are left as they are.
        png_set_add_alpha (r.png, 0xff, PNG_FILLER_AFTER);
        png_set_interlace_handling (r.png);
        png_read_update_info (r.png, r.info);
        // The row pointers lead into an image with 4 bytes a pixel, so any other row length would
        // write past a row or leave it part empty. A width of 10 must give 40 bytes.
        if (png_get_rowbytes (r.png, r.info) != (size_t) width * 4)
            png_error (r.png, "its rows do not turn into RGBA");
        return true;
    }

    bool pngRows (PngRead& r, png_bytep* rows)
    {
        if (setjmp (r.jump) != 0)
            return false;
        png_read_image (r.png, rows);
        return true;
    }

    //==============================================================================
    struct JpegRead
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        jpeg_progress_mgr progress;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX] = {};
        bool created = false;
    };

    void jpegFail (j_common_ptr info)
    {
        // client_data leads back to the JpegRead whose jump target the running step has set. The
        // library's default handler would end the process instead.
        auto* r = static_cast<JpegRead*> (info->client_data);
        (*info->err->format_message) (info, r->message);
        std::longjmp (r->jump, 1);
    }

    // Without this the library would print its messages to standard error.
    void jpegQuiet (j_common_ptr) {}

    // A progressive JPEG can hold thousands of scans, each a pass over the
    // whole image; no real one needs more than a few dozen.
    void jpegScanLimit (j_common_ptr info)
    {
        if (info->is_decompressor && reinterpret_cast<j_decompress_ptr> (info)->input_scan_number > 500)
        {
            auto* r = static_cast<JpegRead*> (info->client_data);
            std::snprintf (r->message, sizeof (r->message), "more than 500 scans");
            std::longjmp (r->jump, 1);
        }
    }

    bool jpegStart (JpegRead& r, const unsigned char* data, unsigned long size, int width, int height)
    {
        if (setjmp (r.jump) != 0)
            return false;
        jpeg_create_decompress (&r.info);
        // Tells jpegEnd that there is something to destroy; an error during creation jumps past
        // this line.
        r.created = true;
        r.info.mem->max_memory_to_use = 512L << 20;
        r.progress.progress_monitor = jpegScanLimit;
        // Set after creation, because jpeg_create_decompress clears the struct and keeps only the
        // error manager and client_data.
        r.info.progress = &r.progress;
        jpeg_mem_src (&r.info, data, size);
        jpeg_read_header (&r.info, TRUE);
        if ((int) r.info.image_width != width || (int) r.info.image_height != height)
        {
            std::snprintf (r.message, sizeof (r.message), "its size changed between two reads");
            // No jump is involved here, so the decoder stays alive until the caller runs jpegEnd.
            return false;
        }
        r.info.out_color_space = JCS_EXT_BGRA; // the framework's pixel order, opaque
        jpeg_start_decompress (&r.info);
        return (int) r.info.output_width == width && (int) r.info.output_height == height && r.info.output_components == 4;
    }

    bool jpegRows (JpegRead& r, JSAMPROW* rows, int height)
    {
        if (setjmp (r.jump) != 0)
            return false;
        // One call may deliver fewer rows than asked for. output_scanline counts those done, so
        // each turn passes the row pointers and the count that remain.
        while ((int) r.info.output_scanline < height)
            if (jpeg_read_scanlines (&r.info, rows + r.info.output_scanline, (JDIMENSION) (height - (int) r.info.output_scanline)) == 0)
                break;
        return true;
    }

    void jpegEnd (JpegRead& r)
    {
        if (r.created)
            jpeg_destroy_decompress (&r.info);
    }

    //==============================================================================
    // GIF: the first frame, LZW-decoded into palette indexes.
    struct GifFrame
    {
        std::vector<juce::uint8> palette; // RGB triples
        int transparent = -1;
        int width = 0, height = 0;
        bool interlaced = false;
        int minCodeSize = 0;
        std::vector<juce::uint8> data; // the frame's LZW bytes, sub-blocks joined
    };

    bool readByte (juce::InputStream& in, juce::uint8& b) { return in.read (&b, 1) == 1; }

    // A chain of blocks is a length byte followed by that many bytes, repeated until a length of
    // 0. With `out` null the bytes are skipped; otherwise they are appended, and the chain fails
    // once it would exceed `limit`.
    bool readSubBlocks (juce::InputStream& in, std::vector<juce::uint8>* out, size_t limit)
    {
        for (;;)
        {
            juce::uint8 size = 0;
            if (! readByte (in, size))
                return false;
            if (size == 0)
                return true;
            if (out == nullptr)
            {
                in.skipNextBytes (size); // a block cut short fails the next read
                continue;
            }
            const auto at = out->size();
            if (at + size > limit)
                return false;
            out->resize (at + size);
            if (in.read (out->data() + at, size) != size)
                return false;
        }
    }

    // Answers an empty string once a frame has been read, else the reason. It walks the blocks up
    // to the first frame and stops there, so later frames are never looked at.
    juce::String readGifFrame (juce::InputStream& in, GifFrame& f)
    {
        juce::uint8 head[13];
        if (in.read (head, 13) != 13)
            return "header cut short";
        if ((head[10] & 0x80) != 0)
        {
            // The low three bits give the palette size: 0 means 2 colours (6 bytes), 7 means 2 <<
            // 7 = 256 colours (768 bytes).
            f.palette.resize ((size_t) 3 * (size_t) (2 << (head[10] & 7)));
            if (in.read (f.palette.data(), (int) f.palette.size()) != (int) f.palette.size())
                return "palette cut short";
        }
        // The joined data of a frame cannot be longer than the whole stream, which bounds what a
        // long chain of blocks can allocate.
        const auto limit = (size_t) juce::jmax<juce::int64> (0, in.getTotalLength());
        for (;;)
        {
            juce::uint8 b = 0;
            if (! readByte (in, b) || b == ';')
                return "has no image frame";
            if (b == '!')
            {
                juce::uint8 label = 0;
                if (! readByte (in, label))
                    return "extension cut short";
                std::vector<juce::uint8> body;
                if (! readSubBlocks (in, label == 0xf9 ? &body : nullptr, 4096))
                    return "extension cut short";
                // Only the graphic control extension (0xf9) is kept. Bit 0 of its first byte says
                // whether the fourth byte names a transparent index.
                if (label == 0xf9 && body.size() >= 4 && (body[0] & 1) != 0)
                    f.transparent = body[3];
                continue;
            }
            if (b != ',')
                continue;
            juce::uint8 d[9];
            if (in.read (d, 9) != 9)
                return "frame cut short";
            f.width = juce::ByteOrder::littleEndianShort (d + 4);
            f.height = juce::ByteOrder::littleEndianShort (d + 6);
            f.interlaced = (d[8] & 0x40) != 0;
            if ((d[8] & 0x80) != 0)
            {
                // The frame's own palette takes the place of the global one in the same vector, in
                // size as well as content.
                f.palette.resize ((size_t) 3 * (size_t) (2 << (d[8] & 7)));
                if (in.read (f.palette.data(), (int) f.palette.size()) != (int) f.palette.size())
                    return "palette cut short";
            }
            juce::uint8 code = 0;
            if (! readByte (in, code))
                return "frame cut short";
            // The first codes are one bit wider than this value, and codes stop at 12 bits, so 11
            // is the largest start the table can hold.
            if (code < 1 || code > 11)
                return "claims LZW codes of " + juce::String (code + 1) + " bits";
            f.minCodeSize = code;
            if (! readSubBlocks (in, &f.data, limit))
                return "frame data cut short";
            return {};
        }
    }

    // Palette indexes of every pixel in stream order; false for a code the
    // table cannot hold. Pixels the data never reaches stay 0xffff (none).
    bool decodeLzw (const GifFrame& f, std::vector<juce::uint16>& out)
    {
        // Codes below `clear` stand for themselves, then come the two control codes, then the
        // table entries. With a minimum size of 8, clear is 256, end is 257 and the first entry is
        // 258.
        const int clear = 1 << f.minCodeSize, end = clear + 1;
        static constexpr int maxCodes = 4096;
        std::vector<juce::uint16> prefix (maxCodes), stack;
        std::vector<juce::uint8> suffix (maxCodes);
        for (int i = 0; i < clear; ++i)
            suffix[(size_t) i] = (juce::uint8) i;
        stack.reserve (maxCodes + 1);

        int codeSize = f.minCodeSize + 1, next = clear + 2, old = -1;
        juce::uint8 first = 0;
        size_t written = 0, bitPos = 0;
        const size_t totalBits = f.data.size() * 8;
        // Stops when every pixel is written or when fewer bits remain than one code needs, so data
        // that ends early is not an error and surplus data is ignored.
        while (written < out.size() && bitPos + (size_t) codeSize <= totalBits)
        {
            int code = 0;
            // Codes are packed lowest bit first and may cross bytes. With 3-bit codes the byte
            // 0x44 (01000100) gives 4 from bits 0 to 2, then 0 from bits 3 to 5.
            for (int i = 0; i < codeSize; ++i, ++bitPos)
                code |= ((f.data[bitPos >> 3] >> (bitPos & 7)) & 1) << i;

            if (code == clear)
            {
                codeSize = f.minCodeSize + 1;
                next = clear + 2;
                old = -1;
                continue;
            }
            if (code == end)
                break;
            // The first code after a clear has no predecessor, so it must stand for itself and
            // adds no table entry.
            if (old < 0)
            {
                if (code >= clear)
                    return false;
                out[written++] = (juce::uint16) code;
                old = code;
                first = (juce::uint8) code;
                continue;
            }
            // A code may name at most the entry about to be made, and not even that once the table
            // is full.
            if (code > next || (code == next && next >= maxCodes))
                return false;
            const int in = code;
            stack.clear();
            // The code names the entry this very step will add: the previous string plus its own
            // first value. If the previous string was just 1, the result is 1 1.
            if (code == next)
            {
                stack.push_back (first);
                code = old;
            }
            // Follows the entry back to its first value, collecting the values last to first. A
            // prefix is always smaller than the entry that holds it, so the walk ends.
            while (code >= clear)
            {
                if (stack.size() > maxCodes)
                    return false;
                stack.push_back (suffix[(size_t) code]);
                code = prefix[(size_t) code];
            }
            first = (juce::uint8) code;
            stack.push_back (first);
            // Popping restores the reading order; a string that runs past the last pixel is cut
            // off.
            while (! stack.empty() && written < out.size())
            {
                out[written++] = stack.back();
                stack.pop_back();
            }
            // The new entry is the previous string plus the first value of this one. A full table
            // takes no more entries until a clear code.
            if (next < maxCodes)
            {
                prefix[(size_t) next] = (juce::uint16) old;
                suffix[(size_t) next] = first;
                ++next;
                // Codes widen as soon as the next entry no longer fits. With a minimum size of 2,
                // entries start at 6 in 3-bit codes; after entry 7, next is 8 and codes take 4
                // bits.
                if (next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }
            old = in;
        }
        return true;
    }

    // The row of the frame that the n-th row of the stream fills.
    int streamRowToFrameRow (int n, int height, bool interlaced)
    {
        if (! interlaced)
            return n;
        // Each pass is a first row and a step. For height 10 the passes hold 2, 1, 2 and 5 rows: 0
        // 8, then 4, then 2 6, then the odd ones. Stream row 3 passes over the first three rows
        // and lands on row 2.
        const int passes[4][2] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };
        for (const auto& p : passes)
        {
            const int count = height > p[0] ? (height - p[0] + p[1] - 1) / p[1] : 0;
            if (n < count)
                return p[0] + n * p[1];
            n -= count;
        }
        return -1;
    }
} // namespace

juce::Image png (juce::InputStream& in, int width, int height, juce::String& why)
{
    PngRead r;
    r.in = &in;
    r.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &r, pngFail, pngQuiet);
    r.info = r.png != nullptr ? png_create_info_struct (r.png) : nullptr;
    // Covers both failures, as info is also null when the reader itself could not be made; the
    // destroy call accepts null pointers.
    if (r.info == nullptr)
    {
        png_destroy_read_struct (&r.png, nullptr, nullptr);
        why = "the PNG reader could not start";
        return {};
    }

    juce::Image image;
    // The owning objects below live in this function, not in the steps that may be jumped out of,
    // so their destructors run normally after an error.
    bool ok = pngStart (r, (png_uint_32) width, (png_uint_32) height);
    if (ok)
    {
        image = blankImage (width, height);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        std::vector<png_bytep> rows ((size_t) height);
        for (int y = 0; y < height; ++y)
            rows[(size_t) y] = pixels.getLinePointer (y);
        ok = pngRows (r, rows.data());
        // RGBA as read, to the framework's premultiplied ARGB in place.
        for (int y = 0; ok && y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                auto* p = rows[(size_t) y] + 4 * x;
                // The constructor takes alpha first. Both layouts fill four bytes, so each pixel
                // can be rewritten where it stands, once its old bytes have been copied out.
                juce::PixelARGB argb (p[3], p[0], p[1], p[2]);
                argb.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (p) = argb;
            }
    }
    // Runs after success and failure alike. The message lives in `r`, not in the reader, so it can
    // still be quoted below.
    png_destroy_read_struct (&r.png, &r.info, nullptr);
    if (! ok)
    {
        why = "the PNG data is damaged (" + juce::String (r.message) + ")";
        return {};
    }
    return image;
}

juce::Image jpeg (juce::InputStream& in, int width, int height, juce::String& why)
{
    // The decoder reads from this block without copying it, so the block has to stay alive until
    // jpegEnd.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data);

    JpegRead r;
    std::memset (&r.info, 0, sizeof (r.info));
    std::memset (&r.progress, 0, sizeof (r.progress));
    r.info.err = jpeg_std_error (&r.errors);
    r.errors.error_exit = jpegFail;
    r.errors.output_message = jpegQuiet;
    // Both the error manager and this pointer must be in place before jpegStart, since creating
    // the decoder can already report an error.
    r.info.client_data = &r;

    juce::Image image;
    bool ok = jpegStart (r, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize(), width, height);
    if (ok)
    {
        image = blankImage (width, height);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        std::vector<JSAMPROW> rows ((size_t) height);
        for (int y = 0; y < height; ++y)
            rows[(size_t) y] = pixels.getLinePointer (y);
        // The rows arrive in the image's own order with full alpha, so no conversion or
        // premultiplying follows.
        ok = jpegRows (r, rows.data(), height);
    }
    jpegEnd (r);
    if (! ok)
    {
        why = "the JPEG data is damaged (" + juce::String (r.message[0] != 0 ? r.message : "?") + ")";
        return {};
    }
    return image;
}

juce::Image gif (juce::InputStream& in, int width, int height, juce::String& why)
{
    GifFrame f;
    if (auto reason = readGifFrame (in, f); reason.isNotEmpty())
    {
        why = reason;
        return {};
    }
    // The frame itself must have the expected size; its offset within the GIF's canvas is not
    // used.
    if (f.width != width || f.height != height)
    {
        why = "its size changed between two reads";
        return {};
    }
    // 0xffff marks a pixel no code has reached. Decoded values stay below 2048, so none can be
    // mistaken for it.
    std::vector<juce::uint16> indexes ((size_t) width * (size_t) height, 0xffff);
    if (! decodeLzw (f, indexes))
    {
        why = "the GIF data is damaged (a code outside its table)";
        return {};
    }

    auto image = blankImage (width, height);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    // Three bytes a colour; with no palette at all this is 0 and every pixel turns out
    // transparent.
    const int colours = (int) f.palette.size() / 3;
    for (int n = 0; n < height; ++n)
    {
        // The indexes lie in stream order, so `n` picks the source row and `y` the row to paint;
        // the two differ only for interlaced frames.
        const int y = streamRowToFrameRow (n, height, f.interlaced);
        if (y < 0 || y >= height)
            continue;
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = 0; x < width; ++x)
        {
            const int i = indexes[(size_t) n * (size_t) width + (size_t) x];
            // Pixels never reached, the transparent index and indexes beyond the palette all
            // become fully transparent. The last test also keeps the palette reads in bounds.
            if (i == 0xffff || i == f.transparent || i >= colours)
                line[x] = juce::PixelARGB (0, 0, 0, 0);
            else
                line[x] = juce::PixelARGB (0xff, f.palette[(size_t) (3 * i)], f.palette[(size_t) (3 * i + 1)], f.palette[(size_t) (3 * i + 2)]);
        }
    }
    return image;
}
} // namespace mivodaw::base::imagedecode
