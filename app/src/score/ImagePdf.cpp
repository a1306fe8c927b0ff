/*
 * Writes a PDF by hand, one full-page image per page, and builds its cross-reference table from
 * offsets noted on the way. Object 1 is the catalogue, 2 the page tree, and each page adds three
 * more. The numbers are computed in several places and must agree, and objects must be begun in
 * ascending order, because the table lists the offsets in the order they were recorded.
 */
#include "score/ImagePdf.h"
#include "base/WholeFile.h"

namespace mivodaw
{
namespace
{
class PdfOut
{
public:
    explicit PdfOut (juce::OutputStream& s) : out (s) {}

    void text (const juce::String& t)
    {
        // strlen stops at the first zero byte, so compressed data has to go through bytes()
        // instead.
        const auto utf8 = t.toRawUTF8();
        out.write (utf8, std::strlen (utf8));
    }
    void bytes (const void* data, size_t n) { out.write (data, n); }

    // Records the offset of the object about to start and writes its first line.
    void beginObject (int number)
    {
        // Taken before the first byte of the object, as the table must point at its number.
        offsets.push_back (out.getPosition());
        text (juce::String (number) + " 0 obj\n");
    }

    juce::OutputStream& out;
    std::vector<juce::int64> offsets;
};

// Writes page k, its content stream k + 1 and its image k + 2; the first page has 3, 4 and 5, the
// second 6, 7 and 8.
void pageObjects (PdfOut& pdf, int k, const juce::Image& image, const juce::MemoryBlock& data)
{
    pdf.beginObject (k);
    pdf.text ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im0 " + juce::String (k + 2)
              + " 0 R >> >> /Contents " + juce::String (k + 1) + " 0 R >>\nendobj\n");
    // An image fills a unit square in PDF, so this matrix stretches it over the whole page
    // whatever its proportions.
    const juce::String content = "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q";
    pdf.beginObject (k + 1);
    // The length counts characters, which equals bytes only while the content stays plain ASCII.
    pdf.text ("<< /Length " + juce::String (content.length()) + " >>\nstream\n" + content + "\nendstream\nendobj\n");
    pdf.beginObject (k + 2);
    pdf.text ("<< /Type /XObject /Subtype /Image /Width " + juce::String (image.getWidth()) + " /Height " + juce::String (image.getHeight())
              + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " + juce::String ((juce::int64) data.getSize())
              + " >>\nstream\n");
    pdf.bytes (data.getData(), data.getSize());
    pdf.text ("\nendstream\nendobj\n");
}
} // namespace

juce::MemoryBlock compressedRgbRows (const juce::Image& image)
{
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zlib (compressed, 6); // windowBits 0: the zlib wrapper
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Rows are packed without padding, as the PDF image expects, whatever the line stride in
        // memory.
        std::vector<juce::uint8> row ((size_t) pixels.width * 3);
        for (int y = 0; y < pixels.height; ++y)
        {
            auto* p = row.data();
            if (image.getFormat() == juce::Image::RGB)
                for (int x = 0; x < pixels.width; ++x)
                {
                    const auto* px = reinterpret_cast<const juce::PixelRGB*> (pixels.getPixelPointer (x, y));
                    *p++ = px->getRed(), *p++ = px->getGreen(), *p++ = px->getBlue();
                }
            else
                for (int x = 0; x < pixels.width; ++x)
                {
                    // Slower path for the other pixel formats; alpha is dropped.
                    const auto c = pixels.getPixelColour (x, y);
                    *p++ = c.getRed(), *p++ = c.getGreen(), *p++ = c.getBlue();
                }
            zlib.write (row.data(), row.size());
        }
        // Flushing finishes the zlib stream, so nothing may be written after it; the result is
        // read once the compressor is gone.
        zlib.flush();
    }
    return compressed.getMemoryBlock();
}

bool writeImagePdf (int pageCount, const std::function<juce::Image (int)>& render, const juce::File& target)
{
    if (pageCount < 1 || ! render)
        return false;
    base::WholeFileWriter writer (target);
    auto* stream = writer.getStream();
    if (stream == nullptr)
        return false;
    PdfOut pdf (*stream);
    pdf.text ("%PDF-1.4\n%");
    // Bytes above 127 in a comment near the top tell tools to treat the file as binary; the
    // newline ends that comment.
    const juce::uint8 binary[] { 0xE2, 0xE3, 0xCF, 0xD3, '\n' };
    pdf.bytes (binary, sizeof (binary));
    pdf.beginObject (1);
    pdf.text ("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf.beginObject (2);
    // Must match the numbers given to pageObjects: three pages list 3, 6 and 9.
    juce::String kids;
    for (int p = 0; p < pageCount; ++p)
        kids << (3 * p + 3) << " 0 R ";
    pdf.text ("<< /Type /Pages /Kids [ " + kids + "] /Count " + juce::String (pageCount) + " >>\nendobj\n");

    for (int p = 0; p < pageCount; ++p)
    {
        const auto image = render (p);
        if (! image.isValid())
            return false; // the writer removes its temporary file; the old PDF stays
        pageObjects (pdf, 3 * p + 3, image, compressedRgbRows (image));
    }

    const auto xref = stream->getPosition();
    // Two pages make 8 objects, and the table size is 9 because it also counts the free entry 0.
    const int objects = 3 * pageCount + 2;
    pdf.text ("xref\n0 " + juce::String (objects + 1) + "\n0000000000 65535 f \n");
    // Each entry has to be exactly 20 bytes, hence the ten padded digits and the blank before the
    // newline.
    for (auto offset : pdf.offsets)
        pdf.text (juce::String (offset).paddedLeft ('0', 10) + " 00000 n \n");
    pdf.text ("trailer\n<< /Size " + juce::String (objects + 1) + " /Root 1 0 R >>\nstartxref\n" + juce::String (xref) + "\n%%EOF\n");
    // Only the commit replaces the target, so its result decides the return value.
    return writer.commit().wasOk();
}
} // namespace mivodaw
